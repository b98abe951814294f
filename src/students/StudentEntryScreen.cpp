/*
 * Supplies what student entry screens share: it builds their named widgets, fills their lists,
 * asks the rights and turns the fee boxes into an instalment chart. The makers line(), text(),
 * combo() and date() file each widget in a map under its object name, and clearNamedFields() and
 * fields() work from those maps. The builders come first: setEntering(), isEntering() and the
 * Escape key use the buttons kept by buildToolbar() and the group made by buildTabbedEntry(),
 * while the fee methods use the boxes and the style kept by buildFeeFrame(). Fills of dependent
 * lists block the list's signals, so a screen has to start any follow-up itself.
 */
#include "students/StudentEntryScreen.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/NumberTaken.h"
#include "students/ChartGrid.h"
#include "students/ProvisionalAdmission.h"
#include "students/StudentFields.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace telvo::students {

QString formNumberTakenMessage(const QString& taken, const QString& given) {
    return ui::numberTakenMessage(QStringLiteral("Form No"), QStringLiteral("student"),
                                  QStringLiteral("admission"), taken, given);
}

// The inner join leaves out a class whose firm has no row in UNIVERSITY_MASTER. COURSE_ID comes
// last so that classes of the same name keep a fixed order. It returns the two columns that the
// COURSE source reads, so it can stand in for that source's query in fillFromSource().
const char* const kClassesByFirmAndName =
    "SELECT COURSE_MASTER.COURSE_ID, COURSE_MASTER.COURSE_NAME FROM COURSE_MASTER INNER JOIN "
    "UNIVERSITY_MASTER ON COURSE_MASTER.UNIVERSITY_ID = UNIVERSITY_MASTER.UNIVERSITY_ID WHERE "
    "COURSE_MASTER.UNIVERSITY_ID = :firm ORDER BY UNIVERSITY_MASTER.UNIVERSITY_INI NULLS FIRST, "
    "COURSE_MASTER.COURSE_NAME NULLS FIRST, COURSE_MASTER.COURSE_ID";

namespace {

// Each row gives the list's name, the combo it belongs to, the query, the column shown, the key
// column and the table. The text and key columns must appear in the query under exactly those
// names, which is why CENTER gives its joined text the alias NC: a name North with code 12 is
// shown as "North (12)". Mind the pair CATEGORY and CAST: CATEGORY fills cboCaste from
// CAST_MASTER, and CAST fills cboCategory from RELIGION_MASTER.
const ListSource kSources[] = {
    {"COURSE", "cboCourse",
     "SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm ORDER BY COURSE_ID",
     "COURSE_NAME", "COURSE_ID", "COURSE_MASTER"},
    {"SESSION", "cboSession", "SELECT SESSION_ID, SESSION_NAME FROM SESSION_MASTER ORDER BY SESSION_ID DESC",
     "SESSION_NAME", "SESSION_ID", "SESSION_MASTER"},
    {"AREA", "cboArea", "SELECT AREA_ID, AREA_NAME FROM AREA_MASTER ORDER BY AREA_NAME NULLS FIRST, AREA_ID",
     "AREA_NAME", "AREA_ID", "AREA_MASTER"},
    {"HOUSE", "cboHouse",
     "SELECT HOUSE_ID, HOUSE_NAME FROM HOUSE_MASTER ORDER BY HOUSE_NAME NULLS FIRST, HOUSE_ID", "HOUSE_NAME",
     "HOUSE_ID", "HOUSE_MASTER"},
    {"HOSTEL", "cboHostel",
     "SELECT HOSTEL_ID, HOSTEL_NAME FROM HOSTEL_MASTER ORDER BY HOSTEL_NAME NULLS FIRST, HOSTEL_ID",
     "HOSTEL_NAME", "HOSTEL_ID", "HOSTEL_MASTER"},
    {"BUSIN", "cboBusFrom",
     "SELECT VEHICLE_ID, VEHICLE_NO FROM VEHICLE_MASTER ORDER BY VEHICLE_NO, VEHICLE_ID", "VEHICLE_NO",
     "VEHICLE_ID", "VEHICLE_MASTER"},
    {"BUSOUT", "cboBusTo",
     "SELECT VEHICLE_ID, VEHICLE_NO FROM VEHICLE_MASTER ORDER BY VEHICLE_NO, VEHICLE_ID", "VEHICLE_NO",
     "VEHICLE_ID", "VEHICLE_MASTER"},
    {"CITY", "cboCity", "SELECT CITY_ID, CITY_NAME FROM CITY_MASTER ORDER BY CITY_NAME NULLS FIRST, CITY_ID",
     "CITY_NAME", "CITY_ID", "CITY_MASTER"},
    {"STATE", "cboState",
     "SELECT STATE_ID, STATE_NAME FROM STATE_MASTER ORDER BY STATE_NAME NULLS FIRST, STATE_ID", "STATE_NAME",
     "STATE_ID", "STATE_MASTER"},
    {"NATIONALITY", "cboNationality",
     "SELECT NATIONALITY_ID, NATIONALITY_NAME FROM NATIONALITY_MASTER ORDER BY NATIONALITY_NAME NULLS FIRST, "
     "NATIONALITY_ID",
     "NATIONALITY_NAME", "NATIONALITY_ID", "NATIONALITY_MASTER"},
    {"LANGUAGE", "cboTongue",
     "SELECT LANGUAGE_ID, LANGUAGE_NAME FROM LANGUAGE_MASTER ORDER BY LANGUAGE_NAME NULLS FIRST, LANGUAGE_ID",
     "LANGUAGE_NAME", "LANGUAGE_ID", "LANGUAGE_MASTER"},
    {"TYPE", "cboAdmissionType", "SELECT TYPE_ID, TYPE_NAME FROM STUDENT_TYPE ORDER BY TYPE_NAME, TYPE_ID",
     "TYPE_NAME", "TYPE_ID", "STUDENT_TYPE"},
    {"CATEGORY", "cboCaste",
     "SELECT CAST_ID, CAST_NAME FROM CAST_MASTER ORDER BY CAST_NAME NULLS FIRST, CAST_ID", "CAST_NAME",
     "CAST_ID", "CAST_MASTER"},
    {"CAST", "cboCategory",
     "SELECT RELIGION_ID, RELIGION_NAME FROM RELIGION_MASTER ORDER BY RELIGION_NAME NULLS FIRST, RELIGION_ID",
     "RELIGION_NAME", "RELIGION_ID", "RELIGION_MASTER"},
    {"BATCH", "cboBatch",
     "SELECT BATCH_ID, BATCH_NAME FROM BATCH_MASTER ORDER BY BATCH_NAME NULLS FIRST, BATCH_ID", "BATCH_NAME",
     "BATCH_ID", "BATCH_MASTER"},
    {"CENTER", "cboCenter",
     "SELECT CENTER_ID, CENTER_NAME || ' (' || CENTER_CODE || ')' AS NC FROM CENTER_MASTER "
     "ORDER BY CENTER_CODE_NUM NULLS FIRST, CENTER_ID",
     "NC", "CENTER_ID", "CENTER_MASTER"},
};

// The same red as the style sheet text in fieldCaption(); change the two together.
const QColor kRed(255, 0, 0);

} // namespace

// The span points into a static array, so a caller may keep it for the life of the program.
std::span<const ListSource> studentListSources() {
    return kSources;
}

// Names are compared exactly, case included. An unknown name is a programming error and ends the
// program through qFatal, so a caller needs no check of the result.
const ListSource& StudentEntryScreen::sourceOf(const char* list) {
    for (const ListSource& s : kSources)
        if (qstrcmp(s.list, list) == 0)
            return s;
    qFatal("no source for the list %s", list);
}

// Makes no widgets. The style has to be in place before the first field is made, because text(),
// combo() and fieldCaption() read it as they build.
StudentEntryScreen::StudentEntryScreen(QWidget* parent, FieldStyle style) : QWidget(parent), m_style(style) {}

// Needs no StudentEntryScreen, only a parent widget. The frame belongs to that parent and the
// buttons to the frame, so the returned pointers are valid only as long as the frame lives.
StudentActions buildStudentActions(QWidget* parent) {
    auto* frame = new QGroupBox(QStringLiteral("Actions..."), parent);
    frame->setObjectName(QStringLiteral("fratoolbar"));
    auto* row = new QHBoxLayout(frame);
    auto button = [frame, row](const char* name, const char* text) {
        auto* b = new QPushButton(QLatin1String(text), frame);
        b->setObjectName(QLatin1String(name));
        // In a dialog, an auto-default button could be pressed by Enter typed in a field.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    // A braced list is evaluated from left to right, so the buttons enter the row in the order
    // written here. The order must also match the members of StudentActions, since nothing else
    // ties a button to its member.
    StudentActions a{frame,
                     button("cmdadd", "&Add"),
                     button("cmdedit", "&Edit"),
                     button("cmddelete", "&Delete"),
                     button("cmdclose", "&Close"),
                     button("cmdLoad", "&Load")};
    row->addStretch(1);
    return a;
}

// Keeps the buttons as members for the methods that switch or click them; call it before any of
// those.
QGroupBox* StudentEntryScreen::buildToolbar() {
    const StudentActions a = buildStudentActions(this);
    m_add = a.add;
    m_edit = a.edit;
    m_delete = a.remove;
    m_close = a.close;
    m_load = a.load;
    return a.frame;
}

// Returns the tabs without pages; the caller adds them. The group around them is what
// setEntering() enables and disables, so whatever is put on a page follows the entry mode.
QTabWidget* StudentEntryScreen::buildTabbedEntry() {
    m_entry = new QGroupBox(QStringLiteral("Student Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraentry"));
    auto* tabs = new QTabWidget(m_entry);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto* entryLayout = new QVBoxLayout(m_entry);
    entryLayout->addWidget(tabs);
    return tabs;
}

// Empties the fields made by line(), text() and combo(). Dates are left as they are, so a screen
// that wants them reset has to do so itself.
void StudentEntryScreen::clearNamedFields() {
    for (QLineEdit* e : m_lines)
        e->clear();
    for (QPlainTextEdit* t : m_texts)
        t->clear();
    for (QComboBox* c : m_combos) {
        removeShownTexts(c);
        // Without the block, dropping the choice would run whatever is connected to the list, such
        // as a query for a dependent list, in the middle of clearing.
        QSignalBlocker block(c);
        c->setCurrentIndex(-1);
        // An editable list can hold typed text that matches no entry, so its text is emptied as
        // well as its choice.
        if (c->isEditable())
            c->clearEditText();
    }
}

// Load is available only outside entry, so a record cannot be loaded over one being typed.
void StudentEntryScreen::setEntering(bool entering) {
    ui::setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    m_load->setEnabled(!entering);
    ui::setToolbarState(this, true);
}

// The mode is not held in a flag: it is read from the caption of the Add button. Changing or
// translating "&Save" without changing this test would make the screen appear never to be
// entering.
bool StudentEntryScreen::isEntering() const {
    return m_add->text() == QLatin1String("&Save");
}

namespace {
// What the rights questions of a record name: the student's name, "-" and the class.
QString recordNamed(const QWidget* screen) {
    // The screen must own both txtStudentName and cboCourse, as it does after addPersonRows(). A
    // name typed as " Asha " with the class "Five" gives "Asha-Five".
    return screen->findChild<QLineEdit*>(QStringLiteral("txtStudentName"))->text().trimmed() +
           QLatin1Char('-') + ui::comboText(screen->findChild<QComboBox*>(QStringLiteral("cboCourse")));
}
} // namespace

// The Add right is asked on every save, and a refusal ends the matter before Edit is asked.
bool StudentEntryScreen::saveAllowed(const QString& module, bool askEdit) {
    const QString named = recordNamed(this);
    if (!rights::allowed(module, rights::Add, named))
        return false;
    // With askEdit false the Add right alone is enough; otherwise both are needed.
    return !askEdit || rights::allowed(module, rights::Edit, named);
}

bool StudentEntryScreen::deleteAllowed(const QString& module) {
    return rights::allowed(module, rights::Delete, recordNamed(this));
}

// A maxLength of zero or less leaves Qt's own limit. Names must be unique within a screen: a
// second field of the same name would replace the first in the map, and the first would no longer
// be cleared or read.
QLineEdit* StudentEntryScreen::line(const char* name, QWidget* parent, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    m_lines[QLatin1String(name)] = e;
    return e;
}

QPlainTextEdit* StudentEntryScreen::text(const char* name, QWidget* parent) {
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Tab moves to the next field instead of being typed into the text.
    e->setTabChangesFocus(true);
    e->setMaximumHeight(m_style.textHeight);
    m_texts[QLatin1String(name)] = e;
    return e;
}

// A value given for `editable` wins over the style; without one the style decides.
QComboBox* StudentEntryScreen::combo(const char* name, QWidget* parent, std::optional<bool> editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable.value_or(m_style.editableLists));
    // By default Qt adds text typed into an editable list as a new entry when Enter is pressed;
    // NoInsert keeps the list to the entries it was filled with.
    if (m_style.editableLists)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(m_style.listMinWidth);
    m_combos[QLatin1String(name)] = c;
    return c;
}

ui::DateEdit* StudentEntryScreen::date(const char* name, QWidget* parent, bool allowEmpty) {
    auto* d = new ui::DateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setAllowEmpty(allowEmpty);
    m_dates[QLatin1String(name)] = d;
    return d;
}

// The caption turns red only if the field is required and the style marks required fields. The
// style also decides whether the colour is set by style sheet or by palette.
QLabel* StudentEntryScreen::fieldCaption(const QString& text, QWidget* parent, bool required) {
    auto* l = new QLabel(text, parent);
    if (required && m_style.redRequired && m_style.redBySheet) {
        l->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
    } else if (required && m_style.redRequired) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, kRed);
        l->setPalette(pal);
    }
    return l;
}

// Lays the fields out in four columns, captions in 0 and 2 and fields in 1 and 3, with wide fields
// spanning 1 to 3. The row counter moves on with the last widget of each row, so a new field must
// go in before that `r++`. Returns the next free row: the rows here are 0 to 14, so the caller
// goes on at 15. Widgets are made in reading order, which gives the Tab order.
int StudentEntryScreen::addPersonRows(QGridLayout* g, QWidget* p, const PersonCaptions& captions) {
    auto label = [this, p](const QString& t, bool required = false) { return fieldCaption(t, p, required); };
    // Hides the member of the same name, so that each line edit here gets the style's length
    // limit. The second parameter is ignored; the parent is `p` in every case.
    auto line = [this, p](const char* name, QWidget*) {
        return StudentEntryScreen::line(name, p, m_style.lineMaxLength);
    };
    int r = 0;
    auto* lblCourse = label(captions.course, true);
    lblCourse->setObjectName(QStringLiteral("lblCourse"));
    auto* lblSem = label(captions.semester, true);
    lblSem->setObjectName(QStringLiteral("lblSem"));
    g->addWidget(lblCourse, r, 0);
    g->addWidget(combo("cboCourse", p), r, 1);
    g->addWidget(lblSem, r, 2);
    g->addWidget(combo("cboSemester", p), r++, 3);
    g->addWidget(label(QStringLiteral("Form No :"), true), r, 0);
    g->addWidget(line("txtFormNo", p), r, 1);
    g->addWidget(label(QStringLiteral("Session :"), true), r, 2);
    auto* sessionBox = new QHBoxLayout;
    sessionBox->addWidget(combo("cboSession", p), 1);
    auto* year = date("dtpSession", p, false);
    // Only the year is shown, but the widget still holds a whole date.
    year->setDisplayFormat(QStringLiteral("yyyy"));
    sessionBox->addWidget(year);
    g->addLayout(sessionBox, r++, 3);
    g->addWidget(label(QStringLiteral("Admission Date :"), true), r, 0);
    g->addWidget(date("dtpAdmissionDate", p, false), r++, 1);
    g->addWidget(label(QStringLiteral("Student Name :"), true), r, 0);
    g->addWidget(line("txtStudentName", p), r++, 1, 1, 3);
    g->addWidget(label(captions.hindi), r, 0);
    auto* hindi = line("txtStudentNameHindi", p);
    QFont devanagari(QStringLiteral("Noto Sans Devanagari"));
    devanagari.setPointSizeF(15.75);
    devanagari.setBold(true);
    hindi->setFont(devanagari);
    g->addWidget(hindi, r++, 1, 1, 3);
    g->addWidget(label(captions.father, true), r, 0);
    g->addWidget(line("txtFatherName", p), r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Mother's Name :"), true), r, 0);
    g->addWidget(line("txtMotherName", p), r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Date of Birth  :")), r, 0);
    auto* birth = new QHBoxLayout;
    birth->addWidget(date("dtpBirthDate", p, true));
    // Read-only and without focus, so Tab passes from the birth date straight to the next field.
    for (const char* n : {"txtYr", "txtMonth"}) {
        QLineEdit* e = line(n, p);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(40);
        birth->addWidget(e);
    }
    g->addLayout(birth, r, 1);
    g->addWidget(label(QStringLiteral("Sex :"), true), r, 2);
    g->addWidget(combo("cboSex", p), r++, 3);
    g->addWidget(label(QStringLiteral("Monthly Income :")), r, 0);
    QLineEdit* income = line("txtMonthlyIncome", p);
    ui::refuseAmountPastBound(income);
    g->addWidget(income, r, 1);
    g->addWidget(label(QStringLiteral("Occupation :")), r, 2);
    g->addWidget(line("txtOccupation", p), r++, 3);
    g->addWidget(label(QStringLiteral("Permanent Add :"), true), r, 0);
    g->addWidget(text("txtAddress1", p), r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Local Address :")), r, 0);
    g->addWidget(text("txtAddress2", p), r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Phone :")), r, 0);
    g->addWidget(line("txtphone", p), r, 1);
    g->addWidget(label(QStringLiteral("Phone :")), r, 2);
    g->addWidget(line("txtPhone2", p), r++, 3);
    g->addWidget(label(QStringLiteral("E Mail ID :")), r, 0);
    g->addWidget(line("txtMailID", p), r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Native State :"), true), r, 0);
    g->addWidget(combo("cboState", p), r, 1);
    g->addWidget(label(QStringLiteral("City :"), true), r, 2);
    g->addWidget(combo("cboCity", p), r++, 3);
    g->addWidget(label(QStringLiteral("Nationality :"), true), r, 0);
    g->addWidget(combo("cboNationality", p), r++, 1);
    return r;
}

StudentFields StudentEntryScreen::fields() const {
    return {m_lines, m_texts, m_combos, m_dates};
}

// The age is reckoned to today's date at the moment of the call, so it has to be called again when
// the birth date changes.
void StudentEntryScreen::showAge() {
    showAgeBeside(fields(), QDate::currentDate());
}

// `sql` replaces only the query: the text and key columns still come from the source, so the
// replacement must return them under the same names. The firm is bound for every source, including
// those whose query does not mention :firm.
int StudentEntryScreen::fillFromSource(QComboBox* c, const ListSource& s, const char* sql) {
    QSignalBlocker block(c); // a fill chooses nothing and runs no dependent query meanwhile
    return ui::fillCombo(c, QLatin1String(sql ? sql : s.sql),
                         {{QStringLiteral(":firm"), session().currentFirmId}}, QLatin1String(s.text),
                         QLatin1String(s.key));
}

// Lists the sections of one class. Without a class the list is left empty, so sections of the
// class chosen before cannot remain.
void StudentEntryScreen::fillSectionsOf(QComboBox* sections, std::optional<qint64> course) {
    QSignalBlocker block(sections);
    sections->clear();
    if (course)
        ui::fillCombo(
            sections,
            QStringLiteral("SELECT SEMESTER_ID, SEMESTER_NAME FROM SEMESTER_MASTER WHERE COURSE_ID = :c "
                           "ORDER BY SEMESTER_NAME NULLS FIRST, SEMESTER_ID"),
            {{QStringLiteral(":c"), db::bigint(*course)}}, QStringLiteral("SEMESTER_NAME"),
            QStringLiteral("SEMESTER_ID"));
    // Qt selects the first entry added to an empty list, so the choice is taken back: the user has
    // to pick a section. The signals are still blocked here, so nothing connected to the list
    // hears of the change.
    sections->setCurrentIndex(-1);
}

// Lists the cities of one state and chooses none; without a state the list is empty. `quiet`
// decides only how a failed query is treated, the rows and their order being the same.
void StudentEntryScreen::fillCitiesOf(QComboBox* city, std::optional<qint64> state, bool quiet) {
    QSignalBlocker block(city);
    city->clear();
    const QString sql = QStringLiteral("SELECT CITY_ID, CITY_NAME FROM CITY_MASTER WHERE STATE_ID = :s ORDER "
                                       "BY CITY_NAME NULLS FIRST, CITY_ID");
    if (state && !quiet) {
        ui::fillCombo(city, sql, {{QStringLiteral(":s"), db::bigint(*state)}}, QStringLiteral("CITY_NAME"),
                      QStringLiteral("CITY_ID"));
    } else if (state) {
        // The quiet way reads the rows here so that a database error can be dropped without a
        // message. The list then keeps the cities read before the failure, possibly none.
        try {
            db::SqlQuery q(sql);
            q.bind(QStringLiteral(":s"), db::bigint(*state)).exec();
            while (q.next())
                city->addItem(q.text(QStringLiteral("CITY_NAME")),
                              db::bigint(q.integer(QStringLiteral("CITY_ID"))));
        } catch (const db::DbError&) {
        }
    }
    city->setCurrentIndex(-1);
}

// Unlike the fills, this lets the signals through, so that whatever depends on the class is
// brought up to date.
void StudentEntryScreen::chooseFirstClass(QComboBox* course) {
    if (course->count() == 0) {
        messages().show(QStringLiteral("Please Update Courses for this Organizations"),
                        QStringLiteral("Courses not Updated..."), MessageService::Icon::Information,
                        MessageService::Buttons::Ok);
        return;
    }
    // After a fill, entry 0 may already be the current one, and choosing it again would emit no
    // change. Going through -1 makes the second call a real change; connected code therefore has
    // to cope with -1 as well.
    course->setCurrentIndex(-1);
    course->setCurrentIndex(0);
}

// Builds the chart in three steps: check the amounts, read the exam dates, then let `input` turn
// them into the chart's input. A result without a value means that one of the steps failed.
// `refused` is called only when the chart itself turns the input down, not for an amount past the
// bound or a database error, and it may be empty.
std::optional<QVector<ChartRow>>
StudentEntryScreen::feePlan(std::optional<qint64> course, std::optional<qint64> section,
                            const std::function<ChartInput(const std::optional<ExamDates>&)>& input,
                            const std::function<void()>& refused) {
    // The chart is worked out of the fee boxes: one past the bound is refused
    // first (Ok clicked without leaving the box), never read.
    if (!ui::amountBoxesWithinBound({m_fee.registration, m_fee.tuition, m_fee.exam}))
        return std::nullopt;
    std::optional<ExamDates> exam;
    try {
        // Without a class and section there is no structure to read: no exam rows.
        if (course && section)
            exam = examDatesOf(db::Db::main(), *course, *section);
    } catch (const db::DbError& e) {
        // A failed read stops here, since going on with no exam dates would look the same as
        // having no class and section, and would give a plan without exam rows.
        handleError(e.toAppError(windowTitle()));
        return std::nullopt;
    }
    const InstalmentChart::Result chart = InstalmentChart::build(input(exam));
    if (!chart.ok()) {
        messages().show(chart.refusal, QStringLiteral("Student Master"), MessageService::Icon::Warning,
                        MessageService::Buttons::Ok);
        if (refused)
            refused();
        return std::nullopt;
    }
    return chart.rows;
}

// The flag is set before the base class handles the event, so that code run during the close can
// already see it.
void StudentEntryScreen::closeEvent(QCloseEvent* e) {
    m_closing = true;
    QWidget::closeEvent(e);
}

// Escape goes through the Close button, so it does what a click does, and nothing while that
// button is disabled.
void StudentEntryScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        m_close->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Keeps the style, because removeChartRow() and feeLookUpDropsEntry() read it later. Call it once
// per screen: the box maker reuses any box that already exists, so a second frame would take over
// those of the first.
QGroupBox* StudentEntryScreen::buildFeeFrame(QWidget* parent, const FeeFrameStyle& style) {
    m_feeStyle = style;
    auto* fees = new QGroupBox(QStringLiteral("Fee Details..."), parent);
    fees->setObjectName(QStringLiteral("Frame2"));
    auto* fg = new QGridLayout(fees);
    // A fee box is made once, up front or as its row is laid out.
    auto box = [this, fees](QLineEdit*& e, const char* name) {
        // A box made up front is only handed back when its row is laid out, so the layout code
        // below is the same for both styles.
        if (!e)
            e = line(name, fees, 15);
        return e;
    };
    // The order of creation sets the Tab order. Made up front, the boxes alternate with the date
    // and the tick as they appear on screen; made beside their captions, they come after the date,
    // the tick, Ok and the grid.
    const bool upFront = !style.boxesBesideCaptions;
    if (upFront)
        box(m_fee.registration, "txtCourseAmt");
    m_fee.first = date("dtpInstDate", fees, false);
    if (upFront)
        box(m_fee.tuition, "txtAmtToPay");
    m_fee.merge = new QCheckBox(QStringLiteral("Merge Reg Fee in Tution Fees"), fees);
    m_fee.merge->setObjectName(QStringLiteral("chkMergeRegFee"));
    if (upFront) {
        box(m_fee.instalments, "txtInstallment");
        box(m_fee.exam, "txtExamFee");
    }
    m_fee.ok = new QPushButton(QStringLiteral("&Ok"), fees);
    m_fee.ok->setObjectName(QStringLiteral("cmdOk"));
    m_fee.ok->setAutoDefault(false);
    m_fee.grid = new QTableWidget(fees);
    m_fee.grid->setObjectName(QStringLiteral("vsInstallments"));
    ui::makeListGrid(m_fee.grid);
    m_fee.grid->verticalHeader()->setVisible(false);
    // Tab then leaves the grid instead of walking through its cells.
    if (style.gridPassesTab)
        m_fee.grid->setTabKeyNavigation(false);
    // Lets eventFilter() see the Delete key before the grid does.
    m_fee.grid->installEventFilter(this);
    int f = 0;
    fg->addWidget(fieldCaption(QStringLiteral("Registration Fee :"), fees), f, 0);
    fg->addWidget(box(m_fee.registration, "txtCourseAmt"), f++, 1);
    fg->addWidget(fieldCaption(QStringLiteral("First Installment :"), fees, true), f, 0);
    fg->addWidget(m_fee.first, f++, 1);
    fg->addWidget(fieldCaption(QStringLiteral("Tution Fee :"), fees, true), f, 0);
    fg->addWidget(box(m_fee.tuition, "txtAmtToPay"), f++, 1);
    fg->addWidget(m_fee.merge, f++, 0, 1, 2);
    fg->addWidget(fieldCaption(QStringLiteral("Total Installments :"), fees), f, 0);
    fg->addWidget(box(m_fee.instalments, "txtInstallment"), f++, 1);
    fg->addWidget(fieldCaption(QStringLiteral("Exam Fee :"), fees), f, 0);
    fg->addWidget(box(m_fee.exam, "txtExamFee"), f++, 1);
    // The fee boxes never hold an amount past the program's bound.
    for (QLineEdit* e : {m_fee.registration, m_fee.tuition, m_fee.exam})
        ui::refuseAmountPastBound(e);
    fg->addWidget(m_fee.ok, f++, 1);
    if (style.spaceBelowOk)
        fg->setRowStretch(f++, 1);
    // The grid stands beside all the rows so far. Ok sits in row 6, so `f` is 7 here, or 8 when an
    // empty stretching row 7 was added to push the boxes up.
    fg->addWidget(m_fee.grid, 0, 2, f, 1);
    fg->setColumnStretch(2, 1);
    return fees;
}

// The amounts and the number of instalments are passed on as typed, without being converted to
// numbers here.
void StudentEntryScreen::readFeeBoxes(ProvisionalForm& f) const {
    f.registrationFee = m_fee.registration->text();
    f.tuitionFee = m_fee.tuition->text();
    f.instalments = m_fee.instalments->text();
    f.examFee = m_fee.exam->text();
    f.firstInstalment = m_fee.first->dateOrNull();
    f.merge = m_fee.merge->checkState() != Qt::Unchecked;
}

// True only when the fee look-up ends in Cancel. Without both a class and a section nothing is
// looked up and the entry stands. The schedule comes from the style kept by buildFeeFrame(), so
// the frame must have been built.
bool StudentEntryScreen::feeLookUpDropsEntry(const QComboBox* courseList, std::optional<qint64> course,
                                             const QComboBox* sectionList, std::optional<qint64> section) {
    if (!course || !section)
        return false;
    return lookUpFees(m_feeStyle.schedule, *course, *section, ui::comboText(courseList),
                      ui::comboText(sectionList), {m_fee.registration, m_fee.tuition, m_fee.exam},
                      windowTitle()) == FeeLookup::Cancel;
}

// Removes the current row of the plan after asking. With keepsPlan, m_chart is the master copy and
// the grid is drawn from it; otherwise the grid's own rows are the plan.
void StudentEntryScreen::removeChartRow() {
    const int row = m_fee.grid->currentRow();
    const int rows = m_feeStyle.keepsPlan ? int(m_chart.size()) : m_fee.grid->rowCount();
    if (row < 0 || row >= rows)
        return;
    // The row count is tested after the question, so the last remaining row stays even when the
    // answer is Yes.
    if (messages().show(QStringLiteral("Delete this Record!!!"), QString(), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes ||
        rows < 2)
        return;
    if (!m_feeStyle.keepsPlan) {
        m_fee.grid->removeRow(row);
        return;
    }
    // The grid row is used as the index into m_chart, so the two must keep the same order. The
    // grid is redrawn from the chart instead of losing a row of its own.
    m_chart.removeAt(row);
    m_chartBuilt = true;
    showChartGrid(m_fee.grid, m_chart);
    // Keeps the cursor at the same place, or on the new last row. Of four rows, removing row 1
    // leaves it on row 1, the one that moved up; removing row 3 gives min(3, 2), row 2.
    m_fee.grid->setCurrentCell(std::min(row, int(m_chart.size()) - 1), 1);
}

// Delete pressed in the fee grid is consumed even if no row is removed, so the grid does not act
// on it as well. Other events go to the base class.
bool StudentEntryScreen::eventFilter(QObject* obj, QEvent* ev) {
    if (m_fee.grid && obj == m_fee.grid && ev->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Delete) {
        removeChartRow();
        return true;
    }
    return QWidget::eventFilter(obj, ev);
}

} // namespace telvo::students
