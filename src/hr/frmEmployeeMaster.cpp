/*
 * Runs the employee entry screen: a search list, two groups of fields, a photo and a toolbar whose
 * Add button also saves. setState moves it between Idle, where an employee is picked and viewed,
 * and Adding or Editing, where the fields open and the list is locked. A pick loads a record
 * through EmployeeStore into the boxes; a save tidies and checks the boxes, then gathers them into
 * a record for the store. Widgets are reached by object name, mostly through maps filled in
 * build(), which therefore has to run first. A successful save or delete refills the list and
 * returns to Idle.
 */
#include "hr/frmEmployeeMaster.h"

#include "hr/EmployeeStore.h"
#include "hr/Screens.h"
#include "hr/payroll/PayrollStore.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/FailureText.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FocusWatch.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/Pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace telvo::hr {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;

namespace {

// The name under which clickAdd and clickDelete ask for rights.
const QString kModule = QStringLiteral("EMPLOYEE MASTER");

// The lists filled from the masters: query, shown column, key column.
struct ListSource {
    // Ties the row to its "+" button and, as a number, to its entry in kMasterWindows.
    frmEmployeeMaster::Refill refill;
    // Object name of the combo box, which is also its key in m_combos.
    const char* list;
    // build() cuts the table name out of this text, so it needs " FROM " in capitals with single
    // blanks around it, and a blank after the table name.
    const char* sql;
    // This column and the key column are passed to the filling by name, so both have to appear in
    // the SELECT.
    const char* text;
    const char* key;
};
// Each query ends its ORDER BY with the key, which gives rows of the same name a fixed order as
// they are read.
const ListSource kSources[] = {
    {frmEmployeeMaster::Refill::Designations, "cboDesignation",
     "SELECT DESIG_ID, DESIG_NAME FROM DESIGNATION_MASTER ORDER BY DESIG_NAME NULLS FIRST, DESIG_ID",
     "DESIG_NAME", "DESIG_ID"},
    {frmEmployeeMaster::Refill::Departments, "cboGroup",
     "SELECT EMP_GROUP_ID, EMP_GROUP_NAME FROM EMPLOYEE_GROUP_MASTER ORDER BY EMP_GROUP_NAME NULLS FIRST, "
     "EMP_GROUP_ID",
     "EMP_GROUP_NAME", "EMP_GROUP_ID"},
    {frmEmployeeMaster::Refill::PayAt, "cboBank",
     "SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID IN (1, 5) ORDER BY LEDGER_NAME, "
     "LEDGER_ID",
     "LEDGER_NAME", "LEDGER_ID"},
    {frmEmployeeMaster::Refill::Cities, "cboStation",
     "SELECT CITY_ID, CITY_NAME FROM CITY_MASTER ORDER BY CITY_NAME NULLS FIRST, CITY_ID", "CITY_NAME",
     "CITY_ID"},
    {frmEmployeeMaster::Refill::Recruitment, "CboType_requ",
     "SELECT RECR_ID, RECRUITEMENT_TYPE FROM RECRUITMENT_MASTER ORDER BY RECRUITEMENT_TYPE NULLS FIRST, "
     "RECR_ID",
     "RECRUITEMENT_TYPE", "RECR_ID"},
};

// The fields checked when left and on Save, in the order the Save checks them.
struct FieldCheck {
    // Object name as given in build(), capitals included; checkField and checkedFieldOf compare it
    // exactly.
    const char* field;
    const char* message;
    const char* title;
};
// validateAll stops at the first failure, so the order decides which message appears: with both
// department and name missing, the department is reported. The recruitment type is not listed
// here; OnSave checks it by itself, after these.
const FieldCheck kChecks[] = {
    {"cboGroup", " Choice is Must ", "SYS Error 1002"},
    {"cboSex", " Choice is Must ", "SYS Error 1002"},
    {"cboStatus", " Choice is Must ", "SYS Error 1002"},
    {"cboQuarter", " Choice is Must ", "SYS Error 1002"},
    {"cboUniform", " Choice is Must ", "SYS Error 1002"},
    {"cboStation", " Choice is Must ", "SYS Error 1002"},
    {"cboBank", " Choice is Must ", "SYS Error 1002"},
    {"TxtFather", "Please Enter Father's Name", "SYS Error 1005"},
    {"cboDesignation", " Choice is Must ", "SYS Error 1002"},
    {"txtEmployeeName", "Please Enter Employee Name", "SYS Error 1005"},
    {"txtAddress", "Please Enter Address", "SYS Error 1005"},
};

// An amount box holds a text well past the bound, so that a long figure is
// refused as typed, never cut to what the box can hold.
constexpr int kAmountLength = 32;

// Indexed by int(Refill), so the entries have to keep the order of that enum. An entry without a
// window name gets no MasterAdd in build().
const char* const kMasterWindows[] = {"", "frmDesignationMaster", "frmEmpGroupMaster",
                                      "", "frmCityMaster",        "frmRecruitementMaster"};

// Tells "nothing picked" (index -1, no value) apart from a picked row, whose key is kept as the
// item's data. A missing box counts as nothing picked.
std::optional<qint64> chosenKey(const QComboBox* c) {
    if (!c || c->currentIndex() < 0)
        return std::nullopt;
    return c->currentData().toLongLong();
}

// The number is padded so that the column beside it lines up. Employee 42 named RAM reads "RAM 42
// " namewise (number filled to 5 places) and "42        RAM" otherwise (filled to 10). A longer
// number is not cut.
QString entryText(const QString& name, qint64 empId, bool namewise) {
    return namewise ? name + QLatin1Char(' ') + QString::number(empId).leftJustified(5)
                    : QString::number(empId).leftJustified(10) + name;
}

} // namespace

// build() comes first because OnLoad and the list fillings look widgets up in the maps it fills.
// Focus is watched last, so the set-up itself does not run the field rules.
frmEmployeeMaster::frmEmployeeMaster(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmEmployeeMaster"));
    setWindowTitle(QStringLiteral("Employee Master..."));
    report::WaitCursor wait;
    build();
    OnLoad();
    m_namewise->setChecked(true);
    fillLists();
    FillEmployeeList();
    m_focusConn = ui::watchFocus(this, [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

// The focus handler uses the maps of this class, which are destroyed before the base class deletes
// the child widgets. Cutting the connection here keeps a focus change during that teardown from
// reaching them.
frmEmployeeMaster::~frmEmployeeMaster() {
    disconnect(m_focusConn);
}

// Creates the widgets, enters them in the maps under their object names and connects them. Those
// names are what the tables above and the lookups below go by, so renaming a widget means changing
// its name in each of these places.
void frmEmployeeMaster::build() {
    auto* outer = new QGridLayout(this);

    // --- General Details...
    m_general = new QGroupBox(QStringLiteral("General Details..."), this);
    m_general->setObjectName(QStringLiteral("fraGeneral"));
    auto* g = new QGridLayout(m_general);
    int row = 0;
    // A maxLength of 0 leaves the limit of QLineEdit as it is; the pay scale box is made that way
    // because its text is put together by the program.
    auto line = [this](QWidget* parentFrame, const char* name, int maxLength = 0) {
        auto* e = new QLineEdit(parentFrame);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        m_lines[QLatin1String(name)] = e;
        return e;
    };
    auto combo = [this](QWidget* parentFrame, const char* name, const QStringList& items = {}) {
        auto* c = new QComboBox(parentFrame);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        // Adding items to an empty combo box selects the first one. Going back to -1 keeps a field
        // nobody touched from passing the "Choice is Must" check.
        c->setCurrentIndex(-1);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
        m_combos[QLatin1String(name)] = c;
        return c;
    };
    // mayBeEmpty decides what showEmployee does with an absent date: such a box is cleared, while
    // the appointment and joining dates go through showStoredDate instead.
    auto date = [this](QWidget* parentFrame, const char* name, bool mayBeEmpty) {
        auto* d = new ui::DateEdit(QDate::currentDate(), parentFrame);
        d->setObjectName(QLatin1String(name));
        d->setAllowEmpty(mayBeEmpty);
        m_dates[QLatin1String(name)] = d;
        return d;
    };
    auto button = [](QWidget* parentFrame, const char* name, const char* tip) {
        auto* b = new QPushButton(QStringLiteral("+"), parentFrame);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(tip));
        // A click then leaves the focus in the field being filled, so opening a master does not
        // count as leaving that field.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(26);
        return b;
    };
    // Places a caption and its field in row r and moves r on, so the order of the calls is the
    // order on screen. With an extra widget, field and button share the second column and the
    // field takes the spare width.
    auto add = [](QGridLayout* grid, int& r, const char* label, QWidget* w, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(QLatin1String(label)), r, 0);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(w, 1);
            h->addWidget(extra);
            grid->addLayout(h, r, 1);
        } else {
            grid->addWidget(w, r, 1);
        }
        ++r;
    };

    add(g, row, "Employee Name :", line(m_general, "txtEmployeeName", 44));
    add(g, row, "Father/Husband :", line(m_general, "TxtFather", 44));
    QPushButton* desig = button(m_general, "cmdDesig", "Add new & Modi. Designation");
    add(g, row, "Designation :", combo(m_general, "cboDesignation"), desig);
    auto* address = new QPlainTextEdit(m_general);
    address->setObjectName(QStringLiteral("txtAddress"));
    address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would put a tab character into the address instead of moving on.
    address->setTabChangesFocus(true);
    address->setFixedHeight(52);
    m_texts[QStringLiteral("txtAddress")] = address;
    add(g, row, "Address :", address);
    auto* scale = new QHBoxLayout;
    // Allows digits, point, colon and blank as typed characters: "1200.50" can be typed, a minus
    // sign or a comma cannot.
    const auto amountKeys = QRegularExpression(QStringLiteral("[0-9.: ]*"));
    for (const char* n : {"txtMin", "txtMid", "txtMax"}) {
        QLineEdit* e = line(m_general, n, kAmountLength);
        e->setValidator(new QRegularExpressionValidator(amountKeys, e));
        ui::installAmountBox(e);
        scale->addWidget(e);
    }
    g->addWidget(new QLabel(QStringLiteral("Pay Scale :")), row, 0);
    // Three boxes share one row, so they are placed by hand instead of through add; row++ does the
    // step that add would have done.
    g->addLayout(scale, row++, 1);
    QLineEdit* payScale = line(m_general, "txtPayScale");
    // Filled by amountLeft from the three amounts, and saved as it stands by gatherRecord.
    payScale->setReadOnly(true);
    add(g, row, "", payScale);
    add(g, row, "Phone Number :", line(m_general, "txtphone", 60));
    add(g, row, "DOB :", date(m_general, "dtpBirthDate", true));
    add(g, row, "Appointment On :", date(m_general, "dtpAppDate", false));
    add(g, row, "Joining On :", date(m_general, "DTPJoinDate", false));
    add(g, row, "Leave Date :", date(m_general, "DTPRetireMent", true));
    add(g, row, "Bank A/C No :", line(m_general, "txtAccountNo", 60));
    add(g, row, "PF A/C No.:", line(m_general, "txtPAN_GIR", 60));
    g->setRowStretch(row, 1);

    // --- Other Details...
    m_other = new QGroupBox(QStringLiteral("Other Details..."), this);
    m_other->setObjectName(QStringLiteral("fraOther"));
    auto* o = new QGridLayout(m_other);
    // The second group has its own grid, so the shared row counter starts again at 0.
    row = 0;
    const QStringList yesNo{QStringLiteral("Yes"), QStringLiteral("No")};
    add(o, row, "Next Increment :", date(m_other, "dtpNextIncrement", true));
    QPushButton* group = button(m_other, "CmdGroup", "Add new & Modi. Group");
    add(o, row, "Department :", combo(m_other, "cboGroup"), group);
    add(o, row, "Sex :", combo(m_other, "cboSex", {QStringLiteral("Male"), QStringLiteral("Female")}));
    QPushButton* pay = button(m_other, "CmdPayment", "Add new & Modi. Payment");
    add(o, row, "Pay At :", combo(m_other, "cboBank"), pay);
    QPushButton* city = button(m_other, "CmdWorkPla", "Add new & Modi. Work Place");
    add(o, row, "City :", combo(m_other, "cboStation"), city);
    add(o, row, "Uniform :", combo(m_other, "cboUniform", yesNo));
    add(o, row, "Quarter :", combo(m_other, "cboQuarter", yesNo));
    add(o, row, "Qtr. No :", line(m_other, "txtQuarter", 30));
    add(o, row, "Conve Allowce :", combo(m_other, "CmbConvence", yesNo));
    QPushButton* recr = button(m_other, "CmdRequir", "Add new & Modi. Requirtment");
    add(o, row, "Type Of Recruit :", combo(m_other, "CboType_requ"), recr);
    for (const auto& [name, caption] :
         {std::pair{"TxtBasicAct", "Basic :"}, std::pair{"TxtTotal_Actual", "Total"}}) {
        QLineEdit* e = line(m_other, name, kAmountLength);
        ui::installAmountBox(e);
        add(o, row, caption, e);
    }
    add(o, row,
        "Status :", combo(m_other, "cboStatus", {QStringLiteral("Active"), QStringLiteral("Inactive")}));
    auto* remark = new QPlainTextEdit(m_other);
    remark->setObjectName(QStringLiteral("txtRemark"));
    remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    remark->setTabChangesFocus(true);
    remark->setFixedHeight(52);
    m_texts[QStringLiteral("txtRemark")] = remark;
    add(o, row, "Remark :", remark);
    o->setRowStretch(row, 1);

    // --- Search... and Photo...
    m_search = new QGroupBox(QStringLiteral("Search..."), this);
    m_search->setObjectName(QStringLiteral("fraSearch"));
    auto* s = new QVBoxLayout(m_search);
    m_namewise = new QCheckBox(QStringLiteral("Namewise"), m_search);
    m_namewise->setObjectName(QStringLiteral("chkName"));
    m_employees = new ui::EntryList(m_search);
    m_employees->setObjectName(QStringLiteral("CboEmployee"));
    s->addWidget(m_namewise);
    s->addWidget(m_employees, 1);

    m_photoFrame = new QGroupBox(QStringLiteral("Photo..."), this);
    m_photoFrame->setObjectName(QStringLiteral("fraPhoto"));
    auto* p = new QHBoxLayout(m_photoFrame);
    m_photoButton = new QPushButton(QStringLiteral("Click to Add Photo"), m_photoFrame);
    m_photoButton->setObjectName(QStringLiteral("cmdPhoto"));
    m_photoButton->setFocusPolicy(Qt::NoFocus);
    m_photo = new QLabel(m_photoFrame);
    m_photo->setObjectName(QStringLiteral("Image1"));
    m_photo->setFixedSize(120, 140);
    m_photo->setFrameShape(QFrame::Box);
    m_photo->setAlignment(Qt::AlignCenter);
    p->addWidget(m_photoButton);
    p->addWidget(m_photo);

    // --- Actions...
    m_toolbar = new QGroupBox(QStringLiteral("Actions..."), this);
    m_toolbar->setObjectName(QStringLiteral("fratoolbar"));
    auto* t = new QHBoxLayout(m_toolbar);
    auto* bar = new ui::EntryToolbar(m_toolbar);
    m_add = bar->addButton();
    m_edit = bar->editButton();
    m_delete = bar->deleteButton();
    m_close = bar->closeButton();
    m_add->setObjectName(QStringLiteral("cmdadd"));
    m_edit->setObjectName(QStringLiteral("cmdedit"));
    m_delete->setObjectName(QStringLiteral("cmddelete"));
    m_close->setObjectName(QStringLiteral("cmdclose"));
    t->addWidget(bar);
    t->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(m_search, 1);
    right->addWidget(m_photoFrame);
    outer->addWidget(m_general, 0, 0);
    outer->addWidget(m_other, 0, 1);
    outer->addLayout(right, 0, 2);
    // One row high and three columns wide, so the toolbar runs under both field groups and the
    // search column.
    outer->addWidget(m_toolbar, 1, 0, 1, 3);
    outer->setColumnStretch(0, 3);
    outer->setColumnStretch(1, 3);
    outer->setColumnStretch(2, 2);

    // Pink focus and Enter-to-next on the fields that have them.
    for (const char* n : {"txtEmployeeName", "txtAddress", "txtMin", "txtMid", "txtMax", "txtPayScale",
                          "txtphone", "txtAccountNo", "txtPAN_GIR", "txtQuarter", "txtRemark"}) {
        // The names in this list are spread over two maps, so the line edits are asked first and
        // the multi-line boxes next. contains is used because [] would add a null entry for an
        // absent name.
        QWidget* w = m_lines.contains(QLatin1String(n)) ? static_cast<QWidget*>(m_lines[QLatin1String(n)])
                                                        : m_texts.value(QLatin1String(n));
        ui::installFieldBehaviour(w);
    }
    for (auto it = m_combos.begin(); it != m_combos.end(); ++it)
        if (it.key() != QLatin1String("CmbConvence") && it.key() != QLatin1String("CboType_requ"))
            ui::installFieldBehaviour(it.value());
    for (ui::DateEdit* d : m_dates)
        ui::installFieldBehaviour(d);
    for (QLineEdit* e : m_lines)
        e->installEventFilter(this);
    for (QPlainTextEdit* e : m_texts)
        e->installEventFilter(this);

    connect(m_add, &QPushButton::clicked, this, &frmEmployeeMaster::clickAdd);
    connect(m_edit, &QPushButton::clicked, this, &frmEmployeeMaster::clickEdit);
    connect(m_delete, &QPushButton::clicked, this, &frmEmployeeMaster::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &frmEmployeeMaster::clickClose);
    // Each "+" opens its master; what the master saves is listed at once and chosen.
    for (const ListSource& s : kSources) {
        const char* window = kMasterWindows[int(s.refill)];
        if (!*window)
            continue;
        const QString sql = QLatin1String(s.sql);
        // Everything after " FROM ", then its first word: "SELECT DESIG_ID, DESIG_NAME FROM
        // DESIGNATION_MASTER ORDER BY ..." gives "DESIGNATION_MASTER".
        const QString table = sql.section(QStringLiteral(" FROM "), 1).section(QLatin1Char(' '), 0, 0);
        m_masterAdds[s.refill] = new ui::MasterAdd(
            m_combos[QLatin1String(s.list)], table,
            [this, which = s.refill] { fillMasterList(which, false); },
            [window] { openMasterUnguarded(QLatin1String(window)); });
    }
    connect(desig, &QPushButton::clicked, this, [this] { clickMasterButton(Refill::Designations); });
    connect(group, &QPushButton::clicked, this, [this] { clickMasterButton(Refill::Departments); });
    connect(pay, &QPushButton::clicked, this, [this] { clickMasterButton(Refill::PayAt); });
    connect(city, &QPushButton::clicked, this, [this] { clickMasterButton(Refill::Cities); });
    connect(recr, &QPushButton::clicked, this, [this] { clickMasterButton(Refill::Recruitment); });
    connect(m_photoButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Employee Photo"), QString(),
                                                          ui::pictureFileFilter());
        // A cancelled dialog returns an empty path; the photo chosen earlier then stays.
        if (!path.isEmpty())
            choosePhotoFile(path);
    });
    // The entries carry their name and number as one text, so a switch of order needs new texts
    // and a fresh read, not just another sort.
    connect(m_namewise, &QCheckBox::toggled, this, [this] { FillEmployeeList(); });
    connect(m_employees, &ui::EntryList::chosen, this, [this](qint64 sno) { showEmployee(sno); });
    connect(m_combos[QStringLiteral("cboQuarter")], &QComboBox::currentIndexChanged, this,
            [this] { quarterChanged(); });
    resize(1120, 640);
}

// --- lists ---------------------------------------------------------------------

void frmEmployeeMaster::fillMasterList(Refill which, bool keepChoice) {
    for (const ListSource& s : kSources) {
        if (s.refill != which)
            continue;
        QComboBox* c = m_combos[QLatin1String(s.list)];
        const std::optional<qint64> before = keepChoice ? chosenKey(c) : std::nullopt;
        // Filling, sorting and resetting change the index several times; blocking the signals
        // keeps those steps from reaching slots as if the user had chosen something.
        QSignalBlocker block(c);
        ui::fillCombo(c, QLatin1String(s.sql), {}, QLatin1String(s.text), QLatin1String(s.key));
        c->model()->sort(0); // the drop-down lists keep alphabetical order
        // Filling may leave a row selected; a list without an earlier choice has to end with none.
        c->setCurrentIndex(-1);
        if (before)
            ui::selectComboItem(c, *before);
    }
}

void frmEmployeeMaster::fillLists() {
    for (const ListSource& s : kSources)
        fillMasterList(s.refill, false);
}

// Reads the list anew, kept to the current firm in scope mode 1. The entry's key is SNO, which the
// loading, saving and deleting go by; EMP_ID is just the number shown.
void frmEmployeeMaster::FillEmployeeList() {
    m_employees->clear();
    const bool namewise = m_namewise->isChecked();
    const bool scoped = session().firmScopeMode == 1;
    QString sql = QStringLiteral("SELECT SNO, EMP_ID, NAME FROM EMPLOYEE_MASTER");
    if (scoped)
        sql += QStringLiteral(" WHERE UNIVERSITY_ID = :firm");
    sql +=
        namewise ? QStringLiteral(" ORDER BY NAME NULLS FIRST, EMP_ID") : QStringLiteral(" ORDER BY EMP_ID");
    try {
        db::SqlQuery q(sql);
        // The placeholder exists in the statement just in scope mode 1, so the value is bound
        // under the same condition.
        if (scoped)
            q.bind(QStringLiteral(":firm"), session().currentFirmId);
        q.exec();
        while (q.next())
            m_employees->addEntry(
                entryText(q.text(QStringLiteral("NAME")), q.integer(QStringLiteral("EMP_ID")), namewise),
                q.integer(QStringLiteral("SNO")));
    } catch (const db::DbError& e) {
        // As a list filling reports its failures: logged, and the description shown.
        appendErrorLog(e.number(), e.description(), QString());
        messages().show(e.description(), QString(), Icon::None);
    }
}

// Runs at each activation of the window once a "+" button has been used, since m_refill keeps the
// last list named. The choice is kept because the user may come back without having saved anything
// in the master.
void frmEmployeeMaster::refillNamedList() {
    if (m_refill != Refill::None)
        fillMasterList(m_refill, true);
}

void frmEmployeeMaster::clickMasterButton(Refill which) {
    // Noted before the master opens, and also where the list has no MasterAdd, so the next
    // activation of this window reads that list again.
    m_refill = which;
    if (ui::MasterAdd* add = m_masterAdds.value(which))
        add->add();
}

// --- states --------------------------------------------------------------------

void frmEmployeeMaster::setState(State s) {
    m_state = s;
    const bool entering = s != State::Idle;
    ui::setEntryCaptions(this, entering);
    m_general->setEnabled(entering);
    m_other->setEnabled(entering);
    // The photo stays visible when idle; only its button waits for Add or Edit.
    m_photoButton->setEnabled(entering);
    m_search->setEnabled(!entering);
    ui::setToolbarState(this, true);
}

// Clears the screen and goes to Idle: after a save or delete, on leaving an entry, and when the
// employee turns out to be gone. The choices in the combo boxes are left as they are.
void frmEmployeeMaster::OnLoad() {
    for (QLineEdit* e : m_lines)
        e->clear();
    for (QPlainTextEdit* e : m_texts)
        e->clear();
    m_employees->setText(QString());
    setState(State::Idle);
    // A widget disabled by itself stays disabled when its group is enabled again, so the quarter
    // number waits for quarterChanged to open it.
    m_lines[QStringLiteral("txtQuarter")]->setEnabled(false);
    // The constructor calls this before the window is shown, when there is no focus to set.
    if (isVisible())
        m_add->setFocus();
    // Forgotten here so that a file picked for one employee is not saved with the next.
    m_photoPath.clear();
    showPicture({});
    m_dates[QStringLiteral("DTPJoinDate")]->showStoredDate(QDate::currentDate());
    m_dates[QStringLiteral("dtpAppDate")]->showStoredDate(QDate::currentDate());
    m_dates[QStringLiteral("dtpBirthDate")]->clearDate();
    m_dates[QStringLiteral("DTPRetireMent")]->clearDate();
    m_dates[QStringLiteral("dtpNextIncrement")]->clearDate();
}

void frmEmployeeMaster::OnAdd() {
    // The dates and the drop-down choices of the employee last shown stay.
    for (QLineEdit* e : m_lines)
        e->clear();
    for (QPlainTextEdit* e : m_texts)
        e->clear();
    // Drops the text of the employee viewed before, whose data the new entry does not continue.
    m_employees->setText(QString());
    setState(State::Adding);
    // Makes OnSave insert a new employee instead of looking for the one picked in the list.
    m_addMode = true;
    m_photoPath.clear();
    showPicture({});
    // A new employee has both dates: an empty box left by one stored without is today.
    for (const char* picker : {"dtpAppDate", "DTPJoinDate"}) {
        ui::DateEdit* p = m_dates[QLatin1String(picker)];
        // A box that has a date is given the same date again; an empty one gets today's.
        p->showStoredDate(p->isEmpty() ? QDate::currentDate() : p->date());
    }
    if (isVisible())
        m_lines[QStringLiteral("txtEmployeeName")]->setFocus();
}

// Opens the entry on the employee shown, without clearing anything. Whether one is picked is not
// asked here: OnSave looks it up and refuses with a message if there is none.
void frmEmployeeMaster::OnEdit() {
    setState(State::Editing);
    m_addMode = false;
    if (isVisible())
        m_lines[QStringLiteral("txtEmployeeName")]->setFocus();
}

// Takes two steps out of an entry: the first call drops what was typed and returns to Idle, the
// second closes the window.
void frmEmployeeMaster::OnClose() {
    if (m_state != State::Idle) {
        OnLoad();
        return;
    }
    close();
}

// The same button starts an entry and saves it. Starting asks no right here; saving asks the Add
// right in both modes and the Edit right as well when an existing employee is changed. A refused
// right leaves the entry open with its texts.
void frmEmployeeMaster::clickAdd() {
    if (m_state == State::Idle) {
        OnAdd();
        return;
    }
    if (!rights::allowed(kModule, rights::Add))
        return;
    if (!m_addMode && !rights::allowed(kModule, rights::Edit))
        return;
    OnSave();
}

// Does nothing during an entry. The rights for a change are asked by clickAdd when it is saved.
void frmEmployeeMaster::clickEdit() {
    if (m_state == State::Idle)
        OnEdit();
}

void frmEmployeeMaster::clickDelete() {
    if (m_state != State::Idle || !rights::allowed(kModule, rights::Delete))
        return;
    OnDelete();
}

void frmEmployeeMaster::clickClose() {
    OnClose();
}

// Ties the quarter number to the "Quarter" choice: anything but "Yes", no choice included, empties
// the number and locks its box, so no number is saved for an employee without a quarter.
void frmEmployeeMaster::quarterChanged() {
    QLineEdit* number = m_lines[QStringLiteral("txtQuarter")];
    const bool yes = ui::comboText(m_combos[QStringLiteral("cboQuarter")]) == QLatin1String("Yes");
    if (!yes)
        number->clear();
    number->setEnabled(yes);
}

// --- showing an employee ---------------------------------------------------------

std::optional<qint64> frmEmployeeMaster::chosenEmployee() const {
    return m_employees->chosenKey();
}

// Picking is for Idle; during an entry this returns false before the list is touched, as another
// pick would redirect the save.
bool frmEmployeeMaster::chooseEmployee(qint64 sno) {
    return m_state == State::Idle && m_employees->choose(sno);
}

// Loads the picked employee and spreads the record over the boxes. If the read fails, the boxes
// keep what they showed; if the row no longer exists, the list is renewed and the screen cleared.
void frmEmployeeMaster::showEmployee(qint64 sno) {
    ui::setButtonsEnabled(this, true);
    std::optional<StoredEmployee> e;
    try {
        e = EmployeeStore().load(sno);
    } catch (const db::DbError& err) {
        handleError(err.toAppError(caption()));
        return;
    }
    if (!e) {
        backToIdleAfterGone(EmployeeGone().description());
        return;
    }
    const EmployeeRecord& r = e->record;
    // Empty texts show as one blank, as the stored record is read back.
    auto text = [this](const char* box, const QString& v) {
        m_lines[QLatin1String(box)]->setText(v.isEmpty() ? QStringLiteral(" ") : v);
    };
    text("txtEmployeeName", r.name);
    text("TxtFather", r.fatherName);
    m_texts[QStringLiteral("txtAddress")]->setPlainText(r.address.isEmpty() ? QStringLiteral(" ")
                                                                            : r.address);
    text("txtMin", r.minScale.toString());
    text("txtMid", r.midScale.toString());
    text("txtMax", r.maxScale.toString());
    text("txtPayScale", r.payScale);
    text("txtphone", r.phone);
    text("txtPAN_GIR", r.panGir);
    text("txtAccountNo", r.bankAccount);
    text("TxtBasicAct", r.basic.toString());
    text("TxtTotal_Actual", r.total.toString());
    m_texts[QStringLiteral("txtRemark")]->setPlainText(r.remark.isEmpty() ? QStringLiteral(" ") : r.remark);
    ui::selectComboItem(m_combos[QStringLiteral("cboDesignation")], r.desigId);
    ui::selectComboItem(m_combos[QStringLiteral("cboGroup")], r.groupId);
    ui::selectComboItem(m_combos[QStringLiteral("cboStation")], r.cityId);
    ui::selectComboItem(m_combos[QStringLiteral("cboBank")], r.ledgerId);
    if (r.recrId)
        ui::selectComboItem(m_combos[QStringLiteral("CboType_requ")], *r.recrId);
    auto setDate = [this](const char* picker, const QDate& d) {
        ui::DateEdit* p = m_dates[QLatin1String(picker)];
        if (d.isValid())
            p->setDate(d);
        else if (p->allowEmpty())
            p->clearDate();
    };
    setDate("dtpBirthDate", r.birth);
    // The appointment and joining dates take no empty choice of their own; an
    // employee stored without one (an older version, an import) shows an
    // empty box and keeps it absent.
    m_dates[QStringLiteral("dtpAppDate")]->showStoredDate(r.appointment);
    m_dates[QStringLiteral("DTPJoinDate")]->showStoredDate(r.joining);
    setDate("DTPRetireMent", r.retirement);
    setDate("dtpNextIncrement", r.nextIncrement);
    // Selects a listed text, with whenEmpty standing in for an empty stored value: an employee
    // stored without a sex shows "Male".
    auto fixed = [this](const char* list, const QString& v, const QString& whenEmpty) {
        QComboBox* c = m_combos[QLatin1String(list)];
        const int at = c->findText(v.isEmpty() ? whenEmpty : v);
        if (at >= 0)
            c->setCurrentIndex(at);
    };
    fixed("cboSex", r.sex, QStringLiteral("Male"));
    fixed("cboUniform", r.uniform, QStringLiteral("No"));
    fixed("CmbConvence", r.convence, QStringLiteral("No"));
    // The quarter number first, so the quarter's rule has the last word.
    text("txtQuarter", r.quarterNo);
    fixed("cboQuarter", r.quarter, QStringLiteral("No"));
    // Called outright because the combo box signals just a change: if the last employee had the
    // same quarter choice, no signal comes and the number box would keep its old state.
    quarterChanged();
    // On a list that cannot be typed into, setCurrentText selects the item with exactly that text,
    // so shownStatus has to answer with one of the captions listed in build().
    m_combos[QStringLiteral("cboStatus")]->setCurrentText(shownStatus(r.status));
    showPicture(e->photo);
}

void frmEmployeeMaster::showPicture(const QByteArray& bytes) {
    showDecoded(ui::decodeForBox(bytes, ui::boxPixels(m_photo, QSize(2, 2)), ui::BoxFit::Stretch));
}

void frmEmployeeMaster::showDecoded(QImage img) {
    m_hasPhoto = !img.isNull();
    if (img.isNull())
        img = ui::noImagePicture();
    // The 120 by 140 label less 2 by 2 leaves 118 by 138 inside its one-pixel frame. The
    // proportions are given up so that the picture fills the box.
    m_photo->setPixmap(QPixmap::fromImage(img).scaled(m_photo->size() - QSize(2, 2), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation));
}

// Checks a picked file and keeps its path for OnSave, which reads the bytes. Picture and path
// change together when the file is a good one; until the save, nothing is written.
void frmEmployeeMaster::choosePhotoFile(const QString& path) {
    const ui::PictureFile file = ui::checkPictureFile(path);
    if (file.status == ui::PictureFile::Status::Ok) {
        m_photoPath = path;
        showDecoded(file.image); // decoded once, as it was checked
        return;
    }
    QFile f(path);
    if (f.exists() && f.size() == 0) {
        // Kept: the save says the file is empty and goes on without a photo.
        m_photoPath = path;
        return;
    }
    // Not a picture (or gone): the picture and the chosen file stay as they were.
    messages().show(file.message, caption(), Icon::Warning, Buttons::Ok);
}

// --- field rules -----------------------------------------------------------------

void frmEmployeeMaster::amountLeft(QLineEdit* box) {
    box->setText(amountText(box->text()));
    m_lines[QStringLiteral("txtPayScale")]->setText(payScaleText(m_lines[QStringLiteral("txtMin")]->text(),
                                                                 m_lines[QStringLiteral("txtMid")]->text(),
                                                                 m_lines[QStringLiteral("txtMax")]->text()));
}

bool frmEmployeeMaster::event(QEvent* e) {
    // Coming back to the screen (from a master opened by a picture button)
    // fills the list that button named again.
    if (e->type() == QEvent::WindowActivate)
        refillNamedList();
    return QWidget::event(e);
}

// Escape acts as a click on Close, so it leaves an open entry first and closes the window on the
// next press. It is not passed on to the base class.
void frmEmployeeMaster::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        m_close->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmEmployeeMaster::closeEvent(QCloseEvent* e) {
    // Focus may still move while the window goes away; in Idle, onFocusChanged does not check the
    // field being left and so shows no message.
    m_state = State::Idle;
    e->accept();
}

// The focus may sit on an inner part of a field, such as the list of a combo box, so descendants
// count as the field itself. Returns nullptr for a widget outside the table.
QWidget* frmEmployeeMaster::checkedFieldOf(QWidget* w) const {
    for (const FieldCheck& c : kChecks) {
        QWidget* f = findChild<QWidget*>(QLatin1String(c.field));
        if (f && (w == f || f->isAncestorOf(w)))
            return f;
    }
    return nullptr;
}

// Tests one field against its row in kChecks: a combo box needs a picked item, a text box
// something other than blanks. With report set, a failure shows the row's message and takes the
// focus back. A field without a row passes.
bool frmEmployeeMaster::checkField(QWidget* field, bool report) {
    const QString name = field->objectName();
    for (const FieldCheck& c : kChecks) {
        if (name != QLatin1String(c.field))
            continue;
        bool ok = true;
        if (auto* combo = qobject_cast<QComboBox*>(field))
            ok = combo->currentIndex() >= 0;
        else if (auto* e = qobject_cast<QLineEdit*>(field))
            ok = !e->text().trimmed().isEmpty();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(field))
            ok = !t->toPlainText().trimmed().isEmpty() || t->toPlainText().contains(QLatin1Char('\n'));
        if (!ok && report) {
            messages().show(QLatin1String(c.message), QLatin1String(c.title), Icon::Warning, Buttons::Ok);
            if (isVisible())
                field->setFocus(Qt::OtherFocusReason);
        }
        return ok;
    }
    return true;
}

void frmEmployeeMaster::onFocusChanged(QWidget* old, QWidget* now) {
    // Leaving a field tidies it; leaving a checked field for another field of
    // the entry checks it (the toolbar and the picture buttons check nothing).
    if (!old || !isAncestorOf(old) || m_checking)
        return;
    const QString n = old->objectName();
    if (auto* e = qobject_cast<QLineEdit*>(old)) {
        if (n == QLatin1String("txtEmployeeName"))
            e->setText(e->text().trimmed().toUpper());
        else if (n == QLatin1String("txtMin") || n == QLatin1String("txtMid") || n == QLatin1String("txtMax"))
            amountLeft(e);
        else if (n == QLatin1String("txtphone") || n == QLatin1String("txtAccountNo") ||
                 n == QLatin1String("txtPAN_GIR") || n == QLatin1String("txtQuarter"))
            e->setText(e->text().trimmed());
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(old); t && n == QLatin1String("txtAddress")) {
        const QString tidy = t->toPlainText().trimmed().toUpper();
        // Replaced just when something changed, since setPlainText also resets the cursor and the
        // undo history. A text that would become empty stays as typed.
        if (tidy != t->toPlainText() && !tidy.isEmpty())
            t->setPlainText(tidy);
    }
    // A null now means that the focus left the program; the field is not checked then, nor when
    // the focus goes to another window.
    if (m_state == State::Idle || !now || !isAncestorOf(now))
        return;
    if (!m_general->isAncestorOf(now) && !m_other->isAncestorOf(now))
        return;
    QWidget* field = checkedFieldOf(old);
    // Moving between parts of the same field is not leaving it.
    if (!field || field == checkedFieldOf(now))
        return;
    m_checking = true;
    checkField(field, true);
    m_checking = false;
}

// Brings the boxes to the state they would have after being left one by one, then checks them in
// table order. Needed because a click on Save, or its shortcut, can come while the cursor is still
// in a changed field.
bool frmEmployeeMaster::validateAll() {
    // Every field's tidy-up runs first, as the sweep through the fields does.
    for (const char* n : {"txtMin", "txtMid", "txtMax"})
        amountLeft(m_lines[QLatin1String(n)]);
    QLineEdit* name = m_lines[QStringLiteral("txtEmployeeName")];
    name->setText(name->text().trimmed().toUpper());
    for (const char* n : {"txtphone", "txtAccountNo", "txtPAN_GIR", "txtQuarter"})
        m_lines[QLatin1String(n)]->setText(m_lines[QLatin1String(n)]->text().trimmed());
    QPlainTextEdit* address = m_texts[QStringLiteral("txtAddress")];
    const QString tidy = address->toPlainText().trimmed().toUpper();
    if (!tidy.isEmpty())
        address->setPlainText(tidy);
    // A failed check sets the focus, which would otherwise set off onFocusChanged in the middle of
    // the sweep.
    m_checking = true;
    bool ok = true;
    for (const FieldCheck& c : kChecks) {
        QWidget* f = findChild<QWidget*>(QLatin1String(c.field));
        // A disabled field is passed over, as the user could not fill it. The sweep ends at the
        // first failure, so one message appears per save.
        if (f && f->isEnabled() && !checkField(f, true)) {
            ok = false;
            break;
        }
    }
    m_checking = false;
    return ok;
}

// Turns the boxes into a record, trimming the texts. It checks nothing itself: OnSave calls it
// after the validation, when the city, pay ledger, designation and department have a choice.
EmployeeRecord frmEmployeeMaster::gatherRecord() const {
    EmployeeRecord r;
    r.firmId = session().currentFirmId;
    // A list without a choice gives key 0. The recruitment type does not go through this helper,
    // because its field can be absent.
    auto key = [this](const char* list) { return chosenKey(m_combos[QLatin1String(list)]).value_or(0); };
    auto text = [this](const char* box) { return m_lines[QLatin1String(box)]->text().trimmed(); };
    r.cityId = key("cboStation");
    r.ledgerId = key("cboBank");
    r.desigId = key("cboDesignation");
    r.groupId = key("cboGroup");
    r.recrId = chosenKey(m_combos[QStringLiteral("CboType_requ")]);
    r.name = text("txtEmployeeName");
    r.address = m_texts[QStringLiteral("txtAddress")]->toPlainText().trimmed();
    r.minScale = Money::leading(text("txtMin"));
    r.midScale = Money::leading(text("txtMid"));
    r.maxScale = Money::leading(text("txtMax"));
    r.payScale = text("txtPayScale");
    r.phone = text("txtphone");
    r.birth = m_dates[QStringLiteral("dtpBirthDate")]->dateOrNull();
    r.appointment = m_dates[QStringLiteral("dtpAppDate")]->dateOrNull();
    r.joining = m_dates[QStringLiteral("DTPJoinDate")]->dateOrNull();
    r.retirement = m_dates[QStringLiteral("DTPRetireMent")]->dateOrNull();
    r.nextIncrement = m_dates[QStringLiteral("dtpNextIncrement")]->dateOrNull();
    r.quarterNo = text("txtQuarter");
    // The department's name is stored beside its key, so it is taken from the text shown in the
    // list.
    r.groupName = ui::comboText(m_combos[QStringLiteral("cboGroup")]).trimmed();
    r.sex = ui::comboText(m_combos[QStringLiteral("cboSex")]);
    r.bankAccount = text("txtAccountNo");
    r.panGir = text("txtPAN_GIR");
    r.quarter = ui::comboText(m_combos[QStringLiteral("cboQuarter")]);
    r.fatherName = text("TxtFather");
    r.basic = Money::leading(text("TxtBasicAct"));
    r.total = Money::leading(text("TxtTotal_Actual"));
    r.convence = ui::comboText(m_combos[QStringLiteral("CmbConvence")]);
    r.uniform = ui::comboText(m_combos[QStringLiteral("cboUniform")]);
    r.remark = m_texts[QStringLiteral("txtRemark")]->toPlainText().trimmed();
    r.status = statusValue(ui::comboText(m_combos[QStringLiteral("cboStatus")]));
    return r;
}

// --- save and delete ---------------------------------------------------------------

void frmEmployeeMaster::backToIdleAfterGone(const QString& message) {
    messages().show(message, caption(), Icon::Warning, Buttons::Ok);
    FillEmployeeList();
    OnLoad();
}

// The checks run from the boxes inwards: required fields, recruitment type, amounts, total pay,
// then the employee picked and the photo. The store is called after they pass. Returns true when
// the employee was written; on false the entry stays open, except when the employee is gone.
bool frmEmployeeMaster::OnSave() {
    if (m_state == State::Idle)
        return false;
    report::WaitCursor wait;
    if (!validateAll())
        return false;
    if (!chosenKey(m_combos[QStringLiteral("CboType_requ")])) {
        // No recruitment type: refused before anything is written.
        messages().show(QStringLiteral(" Choice is Must "), QStringLiteral("SYS Error 1002"), Icon::Warning,
                        Buttons::Ok);
        if (isVisible())
            m_combos[QStringLiteral("CboType_requ")]->setFocus();
        return false;
    }
    // An amount past the program's bound, typed and not left (Save clicked
    // at once): the one message, the focus on it.
    if (!ui::amountBoxesWithinBound({m_lines[QStringLiteral("txtMin")], m_lines[QStringLiteral("txtMid")],
                                     m_lines[QStringLiteral("txtMax")],
                                     m_lines[QStringLiteral("TxtBasicAct")],
                                     m_lines[QStringLiteral("TxtTotal_Actual")]}))
        return false;
    // A total pay below basic + HRA would leave the salary sheet a negative allowance.
    if (const QString refusal = totalPayRefusal(
            Money::leading(m_lines[QStringLiteral("TxtBasicAct")]->text()),
            Money::leading(m_lines[QStringLiteral("TxtTotal_Actual")]->text()),
            PayrollStore(db::Db::main()).hraPercent(*chosenKey(m_combos[QStringLiteral("CboType_requ")])));
        !refusal.isEmpty()) {
        messages().show(refusal, QStringLiteral("SYS Error 1005"), Icon::Warning, Buttons::Ok);
        if (isVisible())
            m_lines[QStringLiteral("TxtTotal_Actual")]->setFocus();
        return false;
    }
    std::optional<qint64> sno;
    // A change needs the SNO of the row to update. A new employee has none yet, and sno stays
    // empty.
    if (!m_addMode) {
        sno = chosenEmployee();
        if (!sno) {
            messages().show(QStringLiteral("No work saved due to Improper selection of Employee..."),
                            QString(), Icon::None, Buttons::Ok);
            return false;
        }
    }
    // Stays empty when no file was picked, which tells the store apart from a photo that was read.
    std::optional<QByteArray> photo;
    if (!m_photoPath.isEmpty()) {
        QString error;
        photo = ui::readPictureFile(m_photoPath, &error);
        if (!photo) // the employee is saved without a new photo
            messages().show(error, QString(), Icon::None, Buttons::Ok);
    }
    const EmployeeRecord r = gatherRecord();
    try {
        if (m_addMode)
            EmployeeStore().add(r, photo);
        else
            EmployeeStore().update(*sno, r, photo);
    } catch (const EmployeeGone& e) {
        backToIdleAfterGone(e.description());
        return false;
    } catch (const db::DbError& e) {
        // Rolled back whole; the entry stays open with what was typed.
        appendErrorLog(e.number(), e.description(), caption());
        // Two styles of message: numbers with a text of their own show it as a warning under the
        // screen's caption; others show as critical with the number in the title, for instance
        // "Error Prompt= 7" for number 7.
        if (!db::DbError::userMessage(e.number()).isEmpty() || e.number() == err::InvalidProperty)
            // Busy, too long, disk full ...: a clear message of its own.
            messages().show(e.description(), caption(), Icon::Warning, Buttons::Ok);
        else
            messages().show(e.description(), QStringLiteral("Error Prompt= ") + QString::number(e.number()),
                            Icon::Critical, Buttons::Ok);
        return false;
    }
    // Names and numbers may have changed, so the list is read again before the screen is cleared.
    FillEmployeeList();
    OnLoad();
    return true;
}

// Asks for confirmation first, then looks up the employee. The rights and the Idle state are
// tested by clickDelete, so a direct call goes without them. Returns true when the row was
// removed.
bool frmEmployeeMaster::OnDelete() {
    if (messages().show(QStringLiteral("Are you sure to Delete this Employee"),
                        QStringLiteral("Delete Prompt"), Icon::Question,
                        Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    const std::optional<qint64> sno = chosenEmployee();
    auto refused = [this](const QString& text) {
        messages().show(text, QStringLiteral("SYS Error 1003"), Icon::Critical, Buttons::Ok);
    };
    if (!sno) {
        refused(QStringLiteral("Shared Information Must not be Deleted"));
        return false;
    }
    try {
        EmployeeStore().remove(*sno);
    } catch (const EmployeeGone& e) {
        backToIdleAfterGone(e.description());
        return false;
    } catch (const db::DbError& e) {
        // The log gets the database's own description, while the user sees the text chosen by
        // fixedTextOrConnection. The employee stays on screen, as nothing was removed.
        appendErrorLog(e.number(), e.description(), caption());
        refused(db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted")));
        return false;
    }
    FillEmployeeList();
    OnLoad();
    return true;
}

} // namespace telvo::hr
