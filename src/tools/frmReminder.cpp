/*
 * Shows and edits one diary day in a dialog with two states, told apart by m_editing. onLoad sets
 * the viewing state for m_today and onEdit opens the fields; the two buttons change caption and
 * meaning with the state, so clickAdd and clickClose choose the action from m_editing. While
 * editing, a new date loads that day's texts through dateChanged. A successful save and a cancel
 * both end in onLoad, which reads today again from m_diary.
 */
#include "tools/frmReminder.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::tools {

frmReminder::frmReminder(QWidget* parent, const QDate& today) : QDialog(parent), m_today(today) {
    setObjectName(QStringLiteral("frmReminder"));
    setWindowTitle(QStringLiteral("Appointments..."));

    m_entry = new QGroupBox(this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    auto* grid = new QGridLayout(m_entry);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Appointment for Date :"), m_entry));
    m_date = new ui::DateEdit(m_today, m_entry);
    m_date->setObjectName(QStringLiteral("dtpToday"));
    m_date->setDisplayFormat(QStringLiteral("dd-MMMM-yyyy"));
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    grid->addLayout(dateRow, 0, 0, 1, 2);
    m_reminder1 = new QPlainTextEdit(m_entry);
    m_reminder1->setObjectName(QStringLiteral("txtReminder1"));
    m_reminder2 = new QPlainTextEdit(m_entry);
    m_reminder2->setObjectName(QStringLiteral("txtReminder2"));
    m_remark1 = new QLineEdit(m_entry);
    m_remark1->setObjectName(QStringLiteral("txtRemark1"));
    // Typing stops at 255 characters here, while the two larger boxes get no limit.
    m_remark1->setMaxLength(255);
    m_remark2 = new QLineEdit(m_entry);
    m_remark2->setObjectName(QStringLiteral("txtRemark2"));
    m_remark2->setMaxLength(255);
    grid->addWidget(m_reminder1, 1, 0);
    grid->addWidget(m_reminder2, 1, 1);
    grid->addWidget(m_remark1, 2, 0);
    grid->addWidget(m_remark2, 2, 1);

    auto* toolbar = new QGroupBox(QStringLiteral("Toolbar"), this);
    toolbar->setObjectName(QStringLiteral("fraToolbar"));
    auto* buttons = new QHBoxLayout(toolbar);
    m_add = new QPushButton(QStringLiteral("&Edit"), toolbar);
    m_add->setObjectName(QStringLiteral("cmdAdd"));
    m_close = new QPushButton(QStringLiteral("&Close"), toolbar);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_entry);
    layout->addWidget(toolbar);
    resize(760, 480);

    for (QWidget* w : {static_cast<QWidget*>(m_reminder1), static_cast<QWidget*>(m_reminder2),
                       static_cast<QWidget*>(m_remark1), static_cast<QWidget*>(m_remark2)})
        ui::installFieldBehaviour(w);

    connect(m_add, &QPushButton::clicked, this, &frmReminder::clickAdd);
    connect(m_close, &QPushButton::clicked, this, &frmReminder::clickClose);
    // Reacts to date changes only while editing.
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        if (m_editing)
            dateChanged();
    });
    // Comes last because it uses the widgets and buttons created above.
    onLoad();
}

// Without a day the four fields are emptied, so no text from an earlier day remains.
void frmReminder::showDay(const std::optional<DiaryDay>& day) {
    m_reminder1->setPlainText(day ? day->reminder1 : QString());
    m_reminder2->setPlainText(day ? day->reminder2 : QString());
    m_remark1->setText(day ? day->remark1 : QString());
    m_remark2->setText(day ? day->remark2 : QString());
}

void frmReminder::onLoad() {
    m_editing = false;
    // Blank the fields before the read: if the read fails, they stay empty instead of showing old
    // text.
    showDay(std::nullopt);
    m_add->setText(QStringLiteral("&Edit"));
    m_close->setText(QStringLiteral("&Close"));
    {
        const QSignalBlocker quiet(m_date);
        m_date->setDate(m_today);
    }
    // The date field lies inside this frame, so it is locked together with the four texts.
    m_entry->setEnabled(false);
    if (isVisible())
        m_add->setFocus();
    try {
        const std::optional<DiaryDay> day = m_diary.day(m_today);
        // Runs after each save or cancel too, so the message appears again whenever today has an
        // entry.
        if (day) {
            showDay(day);
            messages().show(QStringLiteral("You have Appointments today"),
                            QCoreApplication::applicationName(), MessageService::Icon::None,
                            MessageService::Buttons::Ok);
        }
    } catch (const db::DbError& e) {
        handleError(AppError{e.number(), e.description(), QStringLiteral("Appointments...")});
    }
}

// Keeps the date and texts already shown, so without picking another date the user edits today's
// entry.
void frmReminder::onEdit() {
    m_editing = true;
    m_add->setText(QStringLiteral("&Save"));
    m_close->setText(QStringLiteral("&Cancel"));
    // The frame must be enabled first, as a disabled date field cannot take the focus.
    m_entry->setEnabled(true);
    m_date->setFocus();
}

// The picked day's texts replace what is in the fields, including typing not yet saved.
void frmReminder::dateChanged() {
    try {
        const std::optional<DiaryDay> day = m_diary.day(m_date->date());
        showDay(day);
        if (!day)
            m_date->setFocus();
    } catch (const db::DbError& e) {
        handleError(AppError{e.number(), e.description(), QStringLiteral("Appointments...")});
    }
}

// Returns false and stays in the editing state when the date is invalid or the write fails.
bool frmReminder::onSave() {
    const QDate date = m_date->date();
    if (!date.isValid()) {
        messages().show(QStringLiteral("Please Select a Date"), QStringLiteral("Error Prompt"),
                        MessageService::Icon::Warning);
        return false;
    }
    try {
        // The values are matched by position: both reminders, then both remarks. Swapping two
        // would still compile and store them in the wrong fields.
        m_diary.save(date, DiaryDay{m_reminder1->toPlainText(), m_reminder2->toPlainText(), m_remark1->text(),
                                    m_remark2->text()});
    } catch (const db::DbError& e) {
        // The day is left as it was; the typed texts stay for another try.
        appendErrorLog(e.number(), e.description(), QStringLiteral("Appointments..."));
        messages().show(e.description(), QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
        return false;
    }
    // Goes back to today even when another day was saved.
    onLoad();
    return true;
}

void frmReminder::clickAdd() {
    if (m_editing)
        onSave();
    else
        onEdit();
}

// Cancelling drops the typed texts by loading today again.
void frmReminder::clickClose() {
    if (m_editing)
        onLoad();
    else
        QDialog::reject(); // hides and, for a window that deletes itself, closes it
}

// Sends Esc and the window's close button through clickClose, so during an edit the first Esc
// cancels and the next one closes. clickClose must call QDialog::reject by its full name, or the
// two methods would call each other without end.
void frmReminder::reject() {
    clickClose();
}

} // namespace telvo::tools
