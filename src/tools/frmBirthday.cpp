/*
 * Shows the students born on a day beside the details of the one picked. fill() loads the list and
 * stores each student's id in its item; pickRow() takes that id and reads the details afresh. The
 * date picker alone changes nothing: its date takes effect in clickRefresh(). Database errors are
 * caught and reported in fill() and pickRow(), so they do not escape into Qt's signal handling.
 */
#include "tools/frmBirthday.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/db/DbError.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ScreenRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace telvo::tools {

namespace {
QLineEdit* display(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}
} // namespace

// `today` sets both the picker and the first list, so a caller can open the dialog on another day.
frmBirthday::frmBirthday(QWidget* parent, const QDate& today) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBirthday"));
    setWindowTitle(QStringLiteral("Happy Birthday To You..."));

    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("lstNames"));
    m_date = new ui::DateEdit(today, this);
    m_date->setObjectName(QStringLiteral("dtpMonth"));
    // The year is not shown because it plays no part in the match.
    m_date->setDisplayFormat(QStringLiteral("dd-MMMM"));
    auto* refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    refresh->setObjectName(QStringLiteral("cmdRefresh"));
    auto* print = new QPushButton(this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    print->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    print->setToolTip(QStringLiteral("Print"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    m_name = display(this, "txtName");
    m_class = display(this, "txtClass");
    m_phone = display(this, "txtBday");
    m_address = new QPlainTextEdit(this);
    m_address->setObjectName(QStringLiteral("txtAddress"));
    m_address->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Select Date :"), m_date);
    form->addRow(QStringLiteral("Name : "), m_name);
    form->addRow(ui::classCaption(), m_class);
    form->addRow(QStringLiteral("Phone : "), m_phone);
    form->addRow(QStringLiteral("Address : "), m_address);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_names, 1);
    layout->addLayout(right, 1);
    resize(720, 420);

    connect(refresh, &QPushButton::clicked, this, &frmBirthday::clickRefresh);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The report gets this dialog's parent rather than the dialog, which is null when the dialog
    // was made without one.
    connect(print, &QPushButton::clicked, this, [this] {
        ui::ScreenRegistry::instance().open(QStringLiteral("rptStudentBday"), parentWidget());
    });
    // Both signals are needed: the arrow keys change the current row without a click, and a click
    // on the row already current does not change it. A click on another row runs pickRow() twice
    // with the same outcome.
    connect(m_names, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pickRow(m_names->row(item)); });
    connect(m_names, &QListWidget::currentRowChanged, this, &frmBirthday::pickRow);
    fill(today);
}

void frmBirthday::fill(const QDate& date) {
    // Keeps currentRowChanged from running pickRow() while the list is emptied and refilled. The
    // model's own signals are not blocked, so the view still updates.
    const QSignalBlocker quiet(m_names);
    m_names->clear();
    try {
        // forDay() returns the whole list before the first item is added, so a failed read leaves
        // the list empty, not half filled.
        for (const BirthdayEntry& e : m_birthdays.forDay(date)) {
            auto* item = new QListWidgetItem(e.text, m_names);
            item->setData(Qt::UserRole, e.studentId);
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError(QStringLiteral("Happy Birthday To You...")));
    }
}

// Moves the picker only; call clickRefresh() afterwards to load the list.
void frmBirthday::setDate(const QDate& date) {
    m_date->setDate(date);
}

void frmBirthday::clickRefresh() {
    fill(m_date->date());
    // The refill leaves no row picked, so the details of the earlier student are replaced.
    for (QLineEdit* e : {m_name, m_phone, m_class})
        e->setText(QStringLiteral("*"));
    m_address->setPlainText(QStringLiteral("*"));
}

void frmBirthday::pickRow(int row) {
    // item() gives null for a row outside the list, such as the -1 sent when no row is current.
    QListWidgetItem* item = m_names->item(row);
    if (!item)
        return;
    try {
        const std::optional<BirthdayDetails> d = m_birthdays.details(item->data(Qt::UserRole).toLongLong());
        if (!d)
            return;
        // The details are complete before the first box changes, so a failed read never mixes two
        // students.
        m_name->setText(d->name);
        m_phone->setText(d->phone);
        m_address->setPlainText(d->address);
        // A student without a "FRESH" enrolment shows "*" rather than the
        // class of the previous pick.
        m_class->setText(d->classText ? *d->classText : QStringLiteral("*"));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(QStringLiteral("Happy Birthday To You...")));
    }
}

} // namespace telvo::tools
