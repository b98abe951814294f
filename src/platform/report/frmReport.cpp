/*
 * Builds a modal report window whose own buttons drive an embedded viewer: the constructor lays
 * out a button row above the view and wires the clicks straight to it. A caller binds a document
 * through getReport and shows the window itself; showing it maximizes it. The view and buttons
 * belong to Qt's parent-child tree, so nothing here deletes them.
 */
#include "platform/report/frmReport.h"

#include "platform/report/ReportView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace telvo::report {

frmReport::frmReport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Report..."));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);

    m_print = new QPushButton(QStringLiteral("    &Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_pdf = new QPushButton(QStringLiteral("Save as P&DF"), this);
    m_pdf->setObjectName(QStringLiteral("cmdPdf"));
    m_close = new QPushButton(QStringLiteral("     &Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    // Print and Close where the window has always had them (7080 and 8520
    // twips from the left, 1335 x 495 twips); Save as PDF follows Close.
    for (QPushButton* b : {m_print, m_pdf, m_close}) {
        // Push buttons in a QDialog are auto-default, so Enter would press one of them; switching
        // that off leaves Enter without a button.
        b->setAutoDefault(false);
        b->setFixedSize(89, 33);
    }
    m_view = new ReportView(this);
    m_view->setObjectName(QStringLiteral("CRViewer1"));
    m_view->setOutputButtonsVisible(false); // the window's own buttons print and save

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // At 15 twips to the pixel 7080 gives 472, and Close starts at 472 + 89 + 7 = 568, which is
    // 8520 / 15; the zero margin and spacing keep these sums exact.
    buttons->addSpacing(472);
    buttons->addWidget(m_print);
    buttons->addSpacing(7);
    buttons->addWidget(m_close);
    buttons->addSpacing(7);
    buttons->addWidget(m_pdf);
    buttons->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 2, 0, 3);
    lay->setSpacing(2);
    lay->addLayout(buttons);
    lay->addWidget(m_view, 1);

    connect(m_print, &QPushButton::clicked, m_view, &ReportView::printWithDialog);
    connect(m_pdf, &QPushButton::clicked, m_view, &ReportView::savePdfWithDialog);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

void frmReport::getReport(std::shared_ptr<const Document> doc) {
    m_view->setDocument(std::move(doc));
    m_view->setZoom(100);
}

void frmReport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Added to the present state, so other state flags survive.
    setWindowState(windowState() | Qt::WindowMaximized);
}

} // namespace telvo::report
