/*
 * Builds the search group and the five-column grid, and turns mouse and key events into signals
 * that carry a row number. showRows writes each enquiry's key as text into column 0, and
 * currentKey reads it back from there, so the grid itself is the only store of keys.
 */
#include "frontoffice/EnquiryListPanel.h"

#include "frontoffice/Enquiry.h"
#include "platform/ui/Grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::frontoffice {

EnquiryListPanel::EnquiryListPanel(QWidget* parent, QWidget* extra)
    : QGroupBox(QStringLiteral("Existing Entries..."), parent) {
    setObjectName(QStringLiteral("fraexisting"));
    auto* ev = new QVBoxLayout(this);
    auto* find = new QGroupBox(QStringLiteral("Search By NAME, ENQUIRY No or RECEIPT No...."), this);
    find->setObjectName(QStringLiteral("Frame1"));
    auto* fl = new QHBoxLayout(find);
    m_search = new QLineEdit(find);
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_find = new QPushButton(QStringLiteral("Search"), find);
    m_find->setObjectName(QStringLiteral("cmdSearch"));
    fl->addWidget(m_search, 1);
    // The search box alone has a stretch factor, so it takes the spare width beside the extra
    // widget and the button.
    if (extra) {
        extra->setParent(find);
        fl->addWidget(extra);
    }
    fl->addWidget(m_find);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("vsCombo"));
    m_grid->setColumnCount(5);
    ui::setGridHeaders(m_grid,
                       {QString(), QStringLiteral("ENQ NO"), QStringLiteral("NAME"), QStringLiteral("VNO"),
                        QStringLiteral("DATE")},
                       {0, 3, 40, 11, 11});
    m_grid->setColumnWidth(0, 30);
    ui::makeListGrid(m_grid);
    m_grid->verticalHeader()->hide();
    ev->addWidget(find);
    ev->addWidget(m_grid, 1);

    // Setting the text from code does not emit editingFinished, so the trim cannot trigger itself.
    connect(m_search, &QLineEdit::editingFinished, m_search,
            [this] { m_search->setText(m_search->text().trimmed()); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { emit rowChosen(row); });
    m_grid->installEventFilter(this);
    m_search->installEventFilter(this);
}

void EnquiryListPanel::showRows(const QList<EnquiryListRow>& rows) {
    // Dropping to zero rows first discards the old cells and the current row; otherwise old text
    // could remain in the empty last row. Three enquiries give four rows, with row 3 blank.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const EnquiryListRow& r = rows[i];
        ui::setGridText(m_grid, i, 0, QString::number(r.enquiryId));
        ui::setGridText(m_grid, i, 1, r.ecNo);
        ui::setGridText(m_grid, i, 2, r.name);
        ui::setGridText(m_grid, i, 3, r.vno);
        ui::setGridText(m_grid, i, 4, r.date);
    }
}

qint64 EnquiryListPanel::currentKey() const {
    const int row = m_grid->currentRow();
    return row < 0 ? 0 : ui::gridText(m_grid, row, 0).toLongLong();
}

bool EnquiryListPanel::eventFilter(QObject* watched, QEvent* event) {
    // Down is consumed here, but its release goes to the grid, which has the focus by then, and is
    // reported below as a grid key.
    if (watched == m_search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        m_grid->setFocus();
        return true;
    }
    // Reported on release, after the press has moved the current row; the row is -1 when none is
    // current.
    if (watched == m_grid && event->type() == QEvent::KeyRelease)
        emit gridKeyReleased(m_grid->currentRow(), static_cast<QKeyEvent*>(event)->key());
    return QGroupBox::eventFilter(watched, event);
}

} // namespace telvo::frontoffice
