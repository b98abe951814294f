#include "frontoffice/frmStudentFollowUp.h"

#include "frontoffice/Edition.h"
#include "frontoffice/FollowUps.h"
#include "frontoffice/LeaveChecks.h"
#include "frontoffice/Rows.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::frontoffice {

using ui::named;

namespace {
const QString kCaption = QStringLiteral("Enquiry follow up...");

} // namespace

frmStudentFollowUp::frmStudentFollowUp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStudentFollowUp"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
    onLoad();
    m_category->addItems(followCategoryList());
    m_newCategory->addItems(followCategoryList());
    m_finalStatus->addItems(finalStatusList());
    m_category->setCurrentIndex(-1);
    m_newCategory->setCurrentIndex(-1);
    m_finalStatus->setCurrentIndex(-1);
    fillLists();
}

void frmStudentFollowUp::buildUi() {
    m_filters = named(new QGroupBox(this), "fraControls");
    auto* f = new QGridLayout(m_filters);
    m_day = named(new ui::DateEdit(QDate::currentDate(), m_filters), "dtpFollowUp");
    m_byCourse = named(new QCheckBox(ui::classWord(), m_filters), "chkCourse");
    m_course = named(new QComboBox(m_filters), "cboCourse");
    m_byAttended = named(new QCheckBox(QStringLiteral("Attended By"), m_filters), "chkAttendedBy");
    m_attended = named(new QComboBox(m_filters), "cboAttendedBy");
    m_attended->setEditable(true);
    m_attended->setMinimumWidth(160);
    m_byCategory = named(new QCheckBox(QStringLiteral("Category"), m_filters), "chkCategory");
    m_category = named(new QComboBox(m_filters), "cboCategory");
    m_category->setEditable(true);
    m_fill = named(new QPushButton(QStringLiteral("Fill Data"), m_filters), "cmdFill");
    auto* closeButton = named(new QPushButton(QStringLiteral("&Close"), m_filters), "cmdClose");
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    f->addWidget(named(new QLabel(QStringLiteral("FollowUp Date :"), m_filters), "Label1"), 0, 0);
    f->addWidget(m_day, 0, 1);
    f->addWidget(m_byCourse, 0, 2);
    f->addWidget(m_course, 0, 3);
    f->addWidget(m_fill, 0, 4);
    f->addWidget(closeButton, 1, 4);
    f->addWidget(m_byAttended, 1, 0);
    f->addWidget(m_attended, 1, 1);
    f->addWidget(m_byCategory, 1, 2);
    f->addWidget(m_category, 1, 3);
    f->addWidget(
        named(new QLabel(QStringLiteral("Select an Enquiry and press <Enter> to Update Follow Up..."),
                         m_filters),
              "Label7"),
        2, 0, 1, 5);
    f->setColumnStretch(3, 1);

    m_grid = named(new QTableWidget(this), "vsEnquiry");
    m_grid->setColumnCount(11);
    ui::setGridHeaders(m_grid,
                       {QString(), QString(), QStringLiteral("SNO"), QStringLiteral("NAME OF ENQUIRY"),
                        QStringLiteral("CONTACT NO"), QStringLiteral("ENQ DATE"), QStringLiteral("COURSE"),
                        QStringLiteral("ATTENDED BY"), QStringLiteral("CATEGORY"), QStringLiteral("RESPONSE"),
                        QStringLiteral("REMARK")},
                       {0, 0, 0, 40, 0, 0, 0, 0, 0, 10, 10});
    m_grid->setColumnWidth(0, 30);
    m_grid->setColumnWidth(1, 30);
    ui::makeListGrid(m_grid);
    m_grid->verticalHeader()->hide();
    m_grid->installEventFilter(this);

    m_update = named(new QGroupBox(QStringLiteral("Update Follow Up Details..."), this), "fraUpdate");
    auto* u = new QGridLayout(m_update);
    m_newDate = named(new ui::DateEdit(QDate::currentDate(), m_update), "dtpNewDate");
    m_response = named(new QLineEdit(m_update), "txtNewResponse");
    m_response->setMaxLength(255);
    m_remark = named(new QLineEdit(m_update), "txtNewRemark");
    m_remark->setMaxLength(255);
    m_newCategory = named(new QComboBox(m_update), "cboNewCategory");
    m_newCategory->setEditable(true);
    m_finalStatus = named(new QComboBox(m_update), "cboFinalStatus");
    m_finalStatus->setEditable(true);
    m_updateButton = named(new QPushButton(QStringLiteral("&Update"), m_update), "cmdUpdate");
    m_cancel = named(new QPushButton(QStringLiteral("&Cancel"), m_update), "cmdCancel");
    u->addWidget(named(new QLabel(QStringLiteral("New Date :"), m_update), "Label2"), 0, 0);
    u->addWidget(m_newDate, 0, 1);
    u->addWidget(named(new QLabel(QStringLiteral("New Response :"), m_update), "Label3"), 1, 0);
    u->addWidget(m_response, 1, 1, 1, 3);
    u->addWidget(named(new QLabel(QStringLiteral("New Remark :"), m_update), "Label4"), 2, 0);
    u->addWidget(m_remark, 2, 1, 1, 3);
    u->addWidget(named(new QLabel(QStringLiteral("New Category :"), m_update), "Label5"), 3, 0);
    u->addWidget(m_newCategory, 3, 1);
    u->addWidget(named(new QLabel(QStringLiteral("Final Status :"), m_update), "Label6"), 3, 2);
    u->addWidget(m_finalStatus, 3, 3);
    u->addWidget(m_updateButton, 4, 2);
    u->addWidget(m_cancel, 4, 3);

    auto* v = new QVBoxLayout(this);
    v->addWidget(m_filters);
    v->addWidget(m_grid, 1);
    v->addWidget(m_update);
    resize(1060, 600);

    ui::installEntryBehaviour(this);
    connect(m_category->lineEdit(), &QLineEdit::editingFinished, m_category,
            [this] { m_category->setEditText(ui::comboText(m_category).trimmed()); });
    // The class box is never left without a class, whether or not the class
    // filter is ticked.
    addFieldCheck(
        this, m_course,
        [this] {
            if (ui::comboHasSelection(m_course))
                return true;
            messages().show(QStringLiteral("Can't be blank..."), QStringLiteral("Enquiry Form"),
                            MessageService::Icon::Warning, MessageService::Buttons::Ok);
            return false;
        },
        [this] { return !updating(); });
    connect(m_fill, &QPushButton::clicked, this, &frmStudentFollowUp::fillData);
    connect(m_updateButton, &QPushButton::clicked, this, &frmStudentFollowUp::clickUpdate);
    connect(m_cancel, &QPushButton::clicked, this, &frmStudentFollowUp::clickCancel);
    // Esc cancels an open update, otherwise closes the screen.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (updating())
            clickCancel();
        else
            close();
    });
}

void frmStudentFollowUp::fillLists() {
    const bool firmOnly = session().firmScopeMode == 1;
    const QVariantMap firm{{QStringLiteral(":firm"), session().currentFirmId}};
    ui::fillCombo(
        m_course,
        QStringLiteral(
            "SELECT UNIVERSITY_MASTER.UNIVERSITY_INI || ' - ' || COURSE_MASTER.COURSE_NAME AS U_C, "
            "COURSE_MASTER.COURSE_ID, COURSE_MASTER.COURSE_NAME, UNIVERSITY_MASTER.UNIVERSITY_INI "
            "FROM COURSE_MASTER INNER JOIN UNIVERSITY_MASTER ON COURSE_MASTER.UNIVERSITY_ID = "
            "UNIVERSITY_MASTER.UNIVERSITY_ID WHERE COURSE_MASTER.COURSE_ID IN (SELECT COURSE_ID "
            "FROM STUDENT_ENQUIRY_FOLLOW WHERE STUDENT_ENQUIRY_FOLLOW.UNIVERSITY_ID = "
            "UNIVERSITY_MASTER.UNIVERSITY_ID)") +
            (firmOnly ? QStringLiteral(" AND UNIVERSITY_MASTER.UNIVERSITY_ID = :firm") : QString()) +
            QStringLiteral(" ORDER BY UNIVERSITY_MASTER.UNIVERSITY_INI NULLS FIRST, "
                           "COURSE_MASTER.COURSE_NAME NULLS FIRST"),
        firmOnly ? firm : QVariantMap{}, QStringLiteral("U_C"), QStringLiteral("COURSE_ID"));
    m_course->setCurrentIndex(-1);
    try {
        db::SqlQuery q(QStringLiteral("SELECT CONSULTED_BY FROM STUDENT_ENQUIRY_FOLLOW") +
                       (firmOnly ? QStringLiteral(" WHERE UNIVERSITY_ID = :firm") : QString()) +
                       QStringLiteral(" GROUP BY CONSULTED_BY ORDER BY CONSULTED_BY NULLS FIRST"));
        if (firmOnly)
            q.bind(QStringLiteral(":firm"), session().currentFirmId);
        q.exec();
        while (q.next())
            m_attended->addItem(q.text(QStringLiteral("CONSULTED_BY")));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
    }
    m_attended->setEditText(QString());
}

void frmStudentFollowUp::clearGrid() {
    m_grid->setRowCount(0);
}

void frmStudentFollowUp::onLoad() {
    m_response->clear();
    m_remark->clear();
    m_attended->setEditText(QString());
    m_category->setEditText(QString());
    m_newCategory->setEditText(QString());
    m_finalStatus->setEditText(QString());
    m_update->hide();
    m_filters->setEnabled(true);
    m_grid->setEnabled(true);
    m_day->setDate(QDate::currentDate());
    m_newDate->setDate(QDate::currentDate());
    clearGrid();
}

bool frmStudentFollowUp::updating() const {
    return m_update->isVisibleTo(const_cast<frmStudentFollowUp*>(this));
}

void frmStudentFollowUp::fillData() {
    FollowUpFilter filter;
    filter.day = m_day->date();
    if (m_byCourse->isChecked()) {
        if (!ui::comboHasSelection(m_course)) {
            messages().show(QStringLiteral("Can't be blank..."), QStringLiteral("Enquiry Form"),
                            MessageService::Icon::Warning, MessageService::Buttons::Ok);
            m_course->setFocus();
            return;
        }
        filter.courseId = ui::comboKey(m_course);
    }
    if (m_byAttended->isChecked())
        filter.attendedBy = ui::comboText(m_attended);
    if (m_byCategory->isChecked())
        filter.category = ui::comboText(m_category);
    clearGrid();
    try {
        const QList<CallDue> calls = FollowUps().due(filter);
        m_grid->setRowCount(int(calls.size()));
        for (int i = 0; i < calls.size(); ++i) {
            const CallDue& c = calls[i];
            const QStringList cells{QString::number(c.followId),
                                    QString::number(c.enquiryId),
                                    QString::number(i + 1),
                                    c.name,
                                    c.phone,
                                    c.nextCall,
                                    c.course,
                                    c.attendedBy,
                                    c.category,
                                    c.response,
                                    c.remark};
            for (int col = 0; col < cells.size(); ++col)
                ui::setGridText(m_grid, i, col, cells[col]);
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
    }
}

void frmStudentFollowUp::chooseRow(int row) {
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setCurrentCell(row, 3);
    const qint64 followId = ui::gridText(m_grid, row, 0).toLongLong();
    if (followId < 1)
        return;
    m_followId = followId;
    m_enquiryId = ui::gridText(m_grid, row, 1).toLongLong();
    m_filters->setEnabled(false);
    m_grid->setEnabled(false);
    m_update->setTitle(QStringLiteral("Followup Details for : ") + ui::gridText(m_grid, row, 3));
    m_update->show();
    m_newDate->setFocus();
}

void frmStudentFollowUp::clickUpdate() {
    if (!rights::allowed(QStringLiteral("FOLLOW UP"), rights::Add, QStringLiteral("ENQUIRY FOLLOW UP")))
        return;
    if (!onSave()) {
        clickCancel();
        return;
    }
}

void frmStudentFollowUp::clickCancel() {
    m_update->hide();
    m_filters->setEnabled(true);
    m_grid->setEnabled(true);
}

bool frmStudentFollowUp::onSave() {
    FollowUpInput in;
    in.listDay = m_day->date();
    in.nextCall = m_newDate->date();
    in.response = m_response->text();
    in.remark = m_remark->text();
    in.category = ui::comboText(m_newCategory);
    in.finalStatus = ui::comboText(m_finalStatus);
    try {
        FollowUps().record(m_followId, m_enquiryId, in);
    } catch (const Refusal& r) {
        messages().show(r.message(), r.title(), MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return false;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(kCaption));
        return false;
    }
    onLoad();
    return true;
}

bool frmStudentFollowUp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseRow(m_grid->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace telvo::frontoffice
