/*
 * Looks up students by one typed text and lists the matches in a grid. The Search button calls
 * fillSearch, which reads the box, empties the grid and fills it from searchStudents; database
 * errors go to handleError. An event filter on the box trims the text when the focus leaves and
 * lets the Down key move into the list.
 */
#include "app/frmSearchAll.h"

#include "app/StudentLookups.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace telvo::app {

frmSearchAll::frmSearchAll(QWidget* parent) : QWidget(parent) {
    // The main window compares class and object name to find a copy that is already open, and
    // brings that one forward instead of showing a second.
    setObjectName(QStringLiteral("frmSearchAll"));
    setWindowTitle(QStringLiteral("Search Student..."));
    auto* lay = new QVBoxLayout(this);
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Frame1"));
    auto* top = new QHBoxLayout(strip);
    top->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Type Your Text Here"), strip);
    label->setObjectName(QStringLiteral("Label1"));
    m_text = new QLineEdit(strip);
    m_text->setObjectName(QStringLiteral("txtSearch"));
    m_search = new QPushButton(QStringLiteral("Search"), strip);
    m_search->setObjectName(QStringLiteral("cmdSearch"));
    m_close = new QPushButton(QStringLiteral("&X"), strip);
    // The main window's frame looks for a button of this name, ignoring case, and clicks it on
    // Alt+C.
    m_close->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {m_search, m_close})
        b->setAutoDefault(false);
    top->addWidget(label);
    top->addWidget(m_text, 1);
    top->addWidget(m_search);
    top->addWidget(m_close);
    m_list = new QTableWidget(this);
    m_list->setObjectName(QStringLiteral("vsCombo"));
    ui::makeListGrid(m_list);
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lay->addWidget(strip);
    lay->addWidget(m_list, 1);
    // The chain is built link by link: text, Search, list, close. Each call puts its second widget
    // right after its first, so the order of the calls matters.
    setTabOrder(m_text, m_search);
    setTabOrder(m_search, m_list);
    setTabOrder(m_list, m_close);

    // Pink while typing, Enter moves on as Tab does.
    ui::installFieldBehaviour(m_text);
    m_text->installEventFilter(this);
    connect(m_search, &QPushButton::clicked, this, [this] { fillSearch(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // An explicit resize marks the widget as sized, so the main window opens it at this size,
    // limited to its work area, and not at the size hint.
    resize(900, 420);
}

// Trimming on FocusOut turns " ram " into "ram" and still lets the box handle the event. Down is
// used up here, so the box does not see it.
bool frmSearchAll::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_text) {
        if (e->type() == QEvent::FocusOut)
            m_text->setText(m_text->text().trimmed());
        else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down) {
            m_list->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

void frmSearchAll::fillSearch() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool school = session().institutionKind == QLatin1String("SCHOOL");
    // Old matches go before the search starts, so a search that fails leaves an empty list and not
    // the results of an earlier text.
    m_list->setRowCount(0);
    // Headings and widths are parallel lists of eleven entries; a new column needs one in each.
    // Only the exact text "SCHOOL" gives CLASS and SEC, any other kind gives COURSE and SEM.
    ui::setGridHeaders(m_list,
                       {QStringLiteral("SNO"), QStringLiteral("NAME"), QStringLiteral("REG NO"),
                        school ? QStringLiteral("CLASS") : QStringLiteral("COURSE"),
                        school ? QStringLiteral("SEC") : QStringLiteral("SEM"), QStringLiteral("DATE"),
                        QStringLiteral("FATHER"), QStringLiteral("PHONE"), QStringLiteral("ORGANIZATION"),
                        QString(), QString()},
                       {5, 55, 15, 20, 20, 15, 15, 15, 0, 0, 0});
    try {
        const QList<QStringList> rows = searchStudents(m_text->text());
        m_list->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            ui::setGridText(m_list, r, 0, QString::number(r + 1));
            // Column 0 holds the running number, so field c lands in column c + 1: field 0 under
            // NAME, field 7 under ORGANIZATION. The field order of searchStudents must therefore
            // match the headings.
            for (int c = 0; c < rows[r].size(); ++c)
                ui::setGridText(m_list, r, c + 1, rows[r][c]);
        }
    } catch (const db::DbError& e) {
        // Override cursors stack, so each path restores exactly once. Here it happens before the
        // error is reported, so that the wait cursor is gone by then, and the return skips the
        // restore below.
        QApplication::restoreOverrideCursor();
        handleError(e.toAppError(QStringLiteral("frmSearchAll")));
        return;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace telvo::app
