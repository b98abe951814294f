/*
 * Runs a contact dialog with two states held in m_detail: browsing a list, or editing one contact
 * in three tabs. The list is filled by fillRows from the full set, a search or a day view, and the
 * id stored on each row is what opening and deleting work from. Field widgets are kept by name in
 * m_lines and m_boxes, so showEntry and entry can copy a Contact in and out by those names.
 * enterDetail and backToList switch the state and enable one side while disabling the other.
 * m_adding and m_selected tell clickSave whether to add a contact or update one.
 */
#include "tools/frmPhoneBook.h"

#include "platform/core/Dates.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

#include <QApplication>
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
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::tools {

namespace {

// Heading for log entries and message boxes; as the window title it lasts until fillGrid puts the
// day's counts there.
const QString kCaption = QStringLiteral("Phone Book...");

// A contact without the date carries an invalid QDate, which gives an empty cell.
QString dateCell(const QDate& d) {
    return d.isValid() ? formatDate(d) : QString();
}

// The wait cursor while a list fills.
struct BusyCursor {
    // Qt stacks override cursors, so this set must be matched by one restore; the destructor does
    // that on early exits and exceptions too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// buildUi must come first, because the three calls after it use the widgets it creates. fillGrid
// also reads the day from m_date, which buildUi sets to the given today.
frmPhoneBook::frmPhoneBook(QWidget* parent, const QDate& today) : QDialog(parent), m_today(today) {
    setObjectName(QStringLiteral("frmPhoneBook"));
    setWindowTitle(kCaption);
    buildUi();
    clearEntry();
    backToList();
    fillGrid();
}

// Adds a label and a line edit as one pair and files the edit under its name. A pair takes two
// grid columns, so col 0 uses columns 0 and 1, and col 1 uses columns 2 and 3. The layout must
// already belong to a widget, since that widget becomes the parent of both.
QLineEdit* frmPhoneBook::addLine(QGridLayout* g, int row, int col, const QString& label,
                                 const QString& name) {
    auto* e = new QLineEdit(g->parentWidget());
    e->setObjectName(name);
    g->addWidget(new QLabel(label, g->parentWidget()), row, col * 2);
    g->addWidget(e, row, col * 2 + 1);
    // The name is the key for text(), showEntry and entry; a second field with the same name would
    // replace the first in the map.
    m_lines.insert(name, e);
    return e;
}

// The multi-line counterpart of addLine, with the same column pairing, filed in m_boxes instead of
// m_lines. A lookup must therefore use the map that matches the kind of field.
QPlainTextEdit* frmPhoneBook::addBox(QGridLayout* g, int row, int col, const QString& label,
                                     const QString& name) {
    auto* e = new QPlainTextEdit(g->parentWidget());
    e->setObjectName(name);
    e->setTabChangesFocus(false);
    e->setFixedHeight(54);
    g->addWidget(new QLabel(label, g->parentWidget()), row, col * 2, Qt::AlignTop);
    g->addWidget(e, row, col * 2 + 1);
    m_boxes.insert(name, e);
    return e;
}

QWidget* frmPhoneBook::buildNameTab() {
    // Created without a parent; the tab widget takes ownership when buildUi adds the page.
    auto* tab = new QWidget;
    auto* g = new QGridLayout(tab);
    g->addWidget(new QLabel(QStringLiteral("Title :"), tab), 0, 0);
    m_title = new QComboBox(tab);
    m_title->setObjectName(QStringLiteral("cboTitle"));
    // Editable, so a title outside the list can be typed, and showEntry can display a stored one
    // that is not listed.
    m_title->setEditable(true);
    m_title->addItems({QStringLiteral("Mr"), QStringLiteral("Mrs"), QStringLiteral("Miss"),
                       QStringLiteral("Ms"), QStringLiteral("Shri"), QStringLiteral("Smt"),
                       QStringLiteral("Ku")});
    g->addWidget(m_title, 0, 1);
    // Entry order runs down the left column, then down the right one.
    addLine(g, 1, 0, QStringLiteral("First :"), QStringLiteral("txtFname"));
    addLine(g, 2, 0, QStringLiteral("Middle :"), QStringLiteral("txtMname"));
    addLine(g, 3, 0, QStringLiteral("Last :"), QStringLiteral("txtLname"));
    addLine(g, 4, 0, QStringLiteral("Nick Name :"), QStringLiteral("txtNickName"));
    addLine(g, 5, 0, QStringLiteral("Phone :"), QStringLiteral("txtPhone1"));
    addLine(g, 6, 0, QStringLiteral("Mobile :"), QStringLiteral("txtMobile1"));
    addLine(g, 7, 0, QStringLiteral("Fax :"), QStringLiteral("txtFax1"));
    addLine(g, 0, 1, QStringLiteral("Mail :"), QStringLiteral("txtMail1"));
    addLine(g, 1, 1, QStringLiteral("Web :"), QStringLiteral("txtURL1"));
    addBox(g, 2, 1, QStringLiteral("Address :"), QStringLiteral("txtHaddress"));
    // Row 2 also holds the single-line Middle field, so the minimum matches the fixed height of
    // the address box beside it.
    g->setRowMinimumHeight(2, 54);
    addLine(g, 3, 1, QStringLiteral("City :"), QStringLiteral("txtHcity"));
    addLine(g, 4, 1, QStringLiteral("State :"), QStringLiteral("txtHstate"));
    addLine(g, 5, 1, QStringLiteral("Zip :"), QStringLiteral("txtHzip"));
    addLine(g, 6, 1, QStringLiteral("Country :"), QStringLiteral("txtHcountry"));
    return tab;
}

QWidget* frmPhoneBook::buildBusinessTab() {
    auto* tab = new QWidget;
    auto* g = new QGridLayout(tab);
    addLine(g, 0, 0, QStringLiteral("Company :"), QStringLiteral("txtCompany"));
    addLine(g, 1, 0, QStringLiteral("Job Title :"), QStringLiteral("txtJobTitle"));
    addLine(g, 2, 0, QStringLiteral("Dept :"), QStringLiteral("txtDepartment"));
    addLine(g, 3, 0, QStringLiteral("Phone :"), QStringLiteral("txtPhone2"));
    addLine(g, 4, 0, QStringLiteral("Fax :"), QStringLiteral("txtFax2"));
    addLine(g, 5, 0, QStringLiteral("Mobile :"), QStringLiteral("txtMobile2"));
    addLine(g, 6, 0, QStringLiteral("Web :"), QStringLiteral("txtURL2"));
    addLine(g, 0, 1, QStringLiteral("Mail :"), QStringLiteral("txtMail2"));
    addBox(g, 1, 1, QStringLiteral("Address :"), QStringLiteral("txtCaddress"));
    addLine(g, 2, 1, QStringLiteral("City :"), QStringLiteral("txtCcity"));
    addLine(g, 3, 1, QStringLiteral("State :"), QStringLiteral("txtCstate"));
    addLine(g, 4, 1, QStringLiteral("Zip :"), QStringLiteral("txtCzip"));
    addLine(g, 5, 1, QStringLiteral("Country :"), QStringLiteral("txtCcountry"));
    return tab;
}

QWidget* frmPhoneBook::buildPersonalTab() {
    auto* tab = new QWidget;
    auto* g = new QGridLayout(tab);
    addLine(g, 0, 0, QStringLiteral("Spouse :"), QStringLiteral("txtSpouse"));
    addBox(g, 1, 0, QStringLiteral("Children :"), QStringLiteral("txtChildren"));
    // Builds a labelled date field that may stay empty, since a contact need not have either date.
    // The two fields are held in members, not in the name maps, so clearEntry, showEntry and entry
    // treat them separately.
    auto dateField = [&](int row, const QString& label, const QString& name) {
        auto* d = new ui::DateEdit(tab);
        d->setObjectName(name);
        d->setAllowEmpty(true);
        d->setDisplayFormat(QStringLiteral("   dd / MMMM / yyyy"));
        g->addWidget(new QLabel(label, tab), row, 0);
        g->addWidget(d, row, 1);
        return d;
    };
    m_bday = dateField(2, QStringLiteral("Birth Day :"), QStringLiteral("dtpBday"));
    m_anniversary = dateField(3, QStringLiteral("Anniversary :"), QStringLiteral("dtpAnniversary"));
    // Rows 0 to 3 are used; the empty row 4 takes the spare height and keeps the fields together
    // at the top.
    g->setRowStretch(4, 1);
    return tab;
}

// Builds the three frames, then installs field behaviour and connects the signals. The connections
// come last, so nothing set during construction can start a query.
void frmPhoneBook::buildUi() {
    // The tools: list toolbar, search, day views and their reference date.
    m_tools = new QGroupBox(this);
    m_tools->setObjectName(QStringLiteral("fraTools"));
    auto* tl = new QHBoxLayout(m_tools);
    auto button = [this](QWidget* parent, const QString& caption, const QString& key, const QString& tip) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(key);
        b->setToolTip(tip);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field
        // such as the search line would then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    auto* bNew =
        button(m_tools, QStringLiteral("&New"), QStringLiteral("a1"), QStringLiteral("Add New Detail..."));
    auto* bProps = button(m_tools, QStringLiteral("&Properties"), QStringLiteral("a2"),
                          QStringLiteral("Change Details..."));
    auto* bDelete = button(m_tools, QStringLiteral("&Delete"), QStringLiteral("a3"),
                           QStringLiteral("Delete Selected Detail..."));
    auto* bRefresh = button(m_tools, QStringLiteral("&Refresh"), QStringLiteral("a4"),
                            QStringLiteral("Refresh Details..."));
    for (QPushButton* b : {bNew, bProps, bDelete, bRefresh})
        tl->addWidget(b);
    tl->addSpacing(16);
    auto* searchBox = new QVBoxLayout;
    searchBox->addWidget(new QLabel(QStringLiteral("Type Name or Select from List"), m_tools));
    m_search = new QLineEdit(m_tools);
    m_search->setObjectName(QStringLiteral("txtSearch"));
    searchBox->addWidget(m_search);
    tl->addLayout(searchBox, 1);
    m_optBday = new QRadioButton(QStringLiteral("Birthdays"), m_tools);
    m_optBday->setObjectName(QStringLiteral("optBday"));
    m_optAnniversary = new QRadioButton(QStringLiteral("Anniversaries"), m_tools);
    m_optAnniversary->setObjectName(QStringLiteral("optAnniversary"));
    tl->addWidget(m_optBday);
    tl->addWidget(m_optAnniversary);
    // Supplies the day for the title counts and both day views. No signal of it is connected, so
    // picking another date takes effect at the next refresh, day view or other reload.
    m_date = new ui::DateEdit(m_today, m_tools);
    m_date->setObjectName(QStringLiteral("dtpDate"));
    m_date->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    tl->addWidget(m_date);

    // The entry frame: three tabs and the detail toolbar.
    m_properties = new QGroupBox(this);
    m_properties->setObjectName(QStringLiteral("fraProperties"));
    auto* pl = new QVBoxLayout(m_properties);
    m_tabs = new QTabWidget(m_properties);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    // The page order matters: enterDetail opens index 0, and eventFilter moves on to indexes 1 and
    // 2.
    m_tabs->addTab(buildNameTab(), QStringLiteral("Name"));
    m_tabs->addTab(buildBusinessTab(), QStringLiteral("Business"));
    m_tabs->addTab(buildPersonalTab(), QStringLiteral("Personal"));
    pl->addWidget(m_tabs);
    auto* tb2 = new QHBoxLayout;
    auto* bSave = button(m_properties, QStringLiteral("&Save Details"), QStringLiteral("b1"),
                         QStringLiteral("Save Details..."));
    auto* bCancel = button(m_properties, QStringLiteral("&Cancel and Return"), QStringLiteral("b2"),
                           QStringLiteral("Cancel Changes..."));
    tb2->addStretch();
    tb2->addWidget(bSave);
    tb2->addWidget(bCancel);
    pl->addLayout(tb2);

    // The list of contacts.
    m_addBook = new QGroupBox(this);
    m_addBook->setObjectName(QStringLiteral("fraAddBook"));
    auto* al = new QVBoxLayout(m_addBook);
    m_list = new QTableWidget(m_addBook);
    m_list->setObjectName(QStringLiteral("msfDetails"));
    ui::makeListGrid(m_list);
    // The column order here must match the indexes written in fillRows: business phone goes to
    // column 2 and home phone to column 3.
    m_list->setColumnCount(8);
    ui::setGridHeaders(m_list,
                       {QString(), QStringLiteral("Name"), QStringLiteral("Busines Phone"),
                        QStringLiteral("Home Phone"), QStringLiteral("E-mail ID"), QStringLiteral("Company"),
                        QStringLiteral("B'Day"), QStringLiteral("An'sary")},
                       {0, 50, 8, 8, 30, 25, 11, 11});
    // Column 0 holds the contact id as text and stays hidden, which is why the current cell is set
    // in column 1 elsewhere.
    m_list->setColumnHidden(0, true);
    // Lets eventFilter turn the Delete key on the list into clickDelete.
    m_list->installEventFilter(this);
    al->addWidget(m_list);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tools);
    layout->addWidget(m_properties);
    // The stretch gives the list the spare height; the entry frame takes no room while it is
    // hidden.
    layout->addWidget(m_addBook, 1);
    resize(1000, 640);

    // The maps are complete only after the three tabs are built, so these loops must follow them.
    // m_search is not in m_lines, so neither this loop nor clearEntry touches it.
    for (QLineEdit* e : m_lines)
        ui::installFieldBehaviour(e);
    for (QPlainTextEdit* e : m_boxes)
        ui::installFieldBehaviour(e);
    for (QWidget* w : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_bday),
                       static_cast<QWidget*>(m_anniversary)})
        ui::installFieldBehaviour(w);
    // The last field of "Name" and of "Business" leads on to the next tab.
    m_lines.value(QStringLiteral("txtHcountry"))->installEventFilter(this);
    m_lines.value(QStringLiteral("txtCcountry"))->installEventFilter(this);

    connect(bNew, &QPushButton::clicked, this, &frmPhoneBook::clickNew);
    connect(bProps, &QPushButton::clicked, this, &frmPhoneBook::clickProperties);
    connect(bDelete, &QPushButton::clicked, this, &frmPhoneBook::clickDelete);
    connect(bRefresh, &QPushButton::clicked, this, &frmPhoneBook::clickRefresh);
    connect(bSave, &QPushButton::clicked, this, &frmPhoneBook::clickSave);
    connect(bCancel, &QPushButton::clicked, this, &frmPhoneBook::clickCancel);
    // clicked fires again when an already chosen radio button is pressed, so the user can change
    // the date and press the same button to reload. toggled would stay silent then.
    connect(m_optBday, &QRadioButton::clicked, this, &frmPhoneBook::showBirthdays);
    connect(m_optAnniversary, &QRadioButton::clicked, this, &frmPhoneBook::showAnniversaries);
    // textChanged also fires when code changes the text, so methods that clear the search line
    // block its signals first.
    connect(m_search, &QLineEdit::textChanged, this, &frmPhoneBook::runSearch);
    // The double-click has already made the cell current, and clickProperties takes the contact
    // from the current row.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { clickProperties(); });
}

// Returns null for a name that addLine never registered, so a caller with an uncertain name must
// test the result.
QLineEdit* frmPhoneBook::text(const QString& name) const {
    return m_lines.value(name);
}

QPlainTextEdit* frmPhoneBook::box(const QString& name) const {
    return m_boxes.value(name);
}

// Covers the two date fields of the entry tabs and the reference date of the toolbar; another name
// gives null.
ui::DateEdit* frmPhoneBook::dateField(const QString& name) const {
    if (name == QLatin1String("dtpBday"))
        return m_bday;
    if (name == QLatin1String("dtpAnniversary"))
        return m_anniversary;
    if (name == QLatin1String("dtpDate"))
        return m_date;
    return nullptr;
}

// The common end of the DbError handlers in this dialog: it writes to the error log under the
// generic database code, then shows the same text to the user.
void frmPhoneBook::reportDbError(const QString& text) {
    appendErrorLog(db::kGenericDbError, text, kCaption);
    messages().show(text, QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
}

// Replaces the whole list. Row i shows rows[i] and also carries its id as row data, which
// currentId and selectContact read back.
void frmPhoneBook::fillRows(const QList<ContactRow>& rows) {
    // Dropping to zero rows first discards the old cells and the old current row, so nothing of a
    // longer earlier list remains.
    m_list->setRowCount(0);
    m_list->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ContactRow& r = rows[i];
        ui::setGridText(m_list, i, 0, QString::number(r.id));
        ui::setGridRowData(m_list, i, r.id);
        ui::setGridText(m_list, i, 1, r.name);
        ui::setGridText(m_list, i, 2, r.businessPhone);
        ui::setGridText(m_list, i, 3, r.homePhone);
        ui::setGridText(m_list, i, 4, r.mail);
        ui::setGridText(m_list, i, 5, r.company);
        ui::setGridText(m_list, i, 6, dateCell(r.birthday));
        ui::setGridText(m_list, i, 7, dateCell(r.anniversary));
    }
    // Making the first row current lets Properties and Delete work at once. With no rows there is
    // no current row, and currentId returns 0.
    if (!rows.isEmpty())
        m_list->setCurrentCell(0, 1);
}

// Shows the full list and puts the counts for the day in m_date into the title. The queries run
// before the widgets change: if a count fails, title and list both stay; if all() fails, the title
// is new but the old rows remain.
void frmPhoneBook::fillGrid() {
    try {
        const QDate day = m_date->date();
        setWindowTitle(
            QStringLiteral("Phone Book.... Total Birthdays Today = %1. Total Anniversaries Today = %2")
                .arg(m_book.countBirthdays(day))
                .arg(m_book.countAnniversaries(day)));
        fillRows(m_book.all());
    } catch (const db::DbError& e) {
        reportDbError(e.description());
    }
}

// Runs on each change of the search text. search() finishes before fillRows clears the table, so a
// failed query leaves the previous rows in place.
void frmPhoneBook::runSearch() {
    // The object needs a name: an unnamed temporary would be destroyed at the end of this line and
    // the cursor would be restored before the query ran.
    const BusyCursor busy;
    try {
        fillRows(m_book.search(m_search->text()));
    } catch (const db::DbError& e) {
        reportDbError(e.description());
    }
}

// Fills the list for the day in m_date, not necessarily today. The window title keeps the counts
// from the last fillGrid.
void frmPhoneBook::showBirthdays() {
    const BusyCursor busy;
    try {
        fillRows(m_book.birthdaysOn(m_date->date()));
    } catch (const db::DbError& e) {
        reportDbError(e.description());
    }
}

void frmPhoneBook::showAnniversaries() {
    const BusyCursor busy;
    try {
        fillRows(m_book.anniversariesOn(m_date->date()));
    } catch (const db::DbError& e) {
        reportDbError(e.description());
    }
}

// Empties the entry tabs only; the search text and the toolbar date are left alone. The title goes
// back to the first item, "Mr".
void frmPhoneBook::clearEntry() {
    for (QLineEdit* e : m_lines)
        e->clear();
    for (QPlainTextEdit* e : m_boxes)
        e->clear();
    m_title->setCurrentIndex(0);
    m_bday->clearDate();
    m_anniversary->clearDate();
}

// Copies a contact into the fields, the reverse of entry(). A field added to Contact needs a line
// in both methods, or it is not shown or not saved.
void frmPhoneBook::showEntry(const Contact& c) {
    const QString title = c.title.isEmpty() ? QStringLiteral("Mr") : c.title;
    // findText matches exact text and case here. "Mrs" is found at index 1 and selected, while a
    // stored "Dr" gives -1 and is written into the edit line as it is.
    const int at = m_title->findText(title);
    if (at >= 0)
        m_title->setCurrentIndex(at);
    else
        m_title->setEditText(title);
    // The name must be one passed to addLine, because a missing key yields a null pointer that is
    // used straight away.
    auto set = [this](const char* name, const QString& v) { m_lines.value(QLatin1String(name))->setText(v); };
    set("txtFname", c.firstName);
    set("txtMname", c.middleName);
    set("txtLname", c.lastName);
    set("txtNickName", c.nickName);
    set("txtMail1", c.mail1);
    set("txtMail2", c.mail2);
    set("txtPhone1", c.phone1);
    set("txtPhone2", c.phone2);
    set("txtMobile1", c.mobile1);
    set("txtMobile2", c.mobile2);
    set("txtFax1", c.fax1);
    set("txtFax2", c.fax2);
    set("txtURL1", c.url1);
    set("txtURL2", c.url2);
    set("txtHcity", c.homeCity);
    set("txtHstate", c.homeState);
    set("txtHzip", c.homeZip);
    set("txtHcountry", c.homeCountry);
    set("txtCompany", c.company);
    set("txtCcity", c.businessCity);
    set("txtCstate", c.businessState);
    set("txtCzip", c.businessZip);
    set("txtCcountry", c.businessCountry);
    set("txtJobTitle", c.jobTitle);
    set("txtDepartment", c.department);
    set("txtSpouse", c.spouse);
    m_boxes.value(QStringLiteral("txtHaddress"))->setPlainText(c.homeAddress);
    m_boxes.value(QStringLiteral("txtCaddress"))->setPlainText(c.businessAddress);
    m_boxes.value(QStringLiteral("txtChildren"))->setPlainText(c.children);
    // An invalid date means the contact has none; clearing the field keeps a date from an earlier
    // contact from staying there.
    if (c.birthday.isValid())
        m_bday->setDate(c.birthday);
    else
        m_bday->clearDate();
    if (c.anniversary.isValid())
        m_anniversary->setDate(c.anniversary);
    else
        m_anniversary->clearDate();
}

// Collects the fields into a new Contact without an id. For an edit, clickSave supplies the id
// from m_selected.
Contact frmPhoneBook::entry() const {
    auto t = [this](const char* name) { return m_lines.value(QLatin1String(name))->text(); };
    Contact c;
    c.title = ui::comboText(m_title);
    c.firstName = t("txtFname");
    c.middleName = t("txtMname");
    c.lastName = t("txtLname");
    c.nickName = t("txtNickName");
    c.mail1 = t("txtMail1");
    c.mail2 = t("txtMail2");
    c.phone1 = t("txtPhone1");
    c.phone2 = t("txtPhone2");
    c.mobile1 = t("txtMobile1");
    c.mobile2 = t("txtMobile2");
    c.fax1 = t("txtFax1");
    c.fax2 = t("txtFax2");
    c.url1 = t("txtURL1");
    c.url2 = t("txtURL2");
    c.homeAddress = m_boxes.value(QStringLiteral("txtHaddress"))->toPlainText();
    c.homeCity = t("txtHcity");
    c.homeState = t("txtHstate");
    c.homeZip = t("txtHzip");
    c.homeCountry = t("txtHcountry");
    c.company = t("txtCompany");
    c.businessAddress = m_boxes.value(QStringLiteral("txtCaddress"))->toPlainText();
    c.businessCity = t("txtCcity");
    c.businessState = t("txtCstate");
    c.businessZip = t("txtCzip");
    c.businessCountry = t("txtCcountry");
    c.jobTitle = t("txtJobTitle");
    c.department = t("txtDepartment");
    c.spouse = t("txtSpouse");
    c.children = m_boxes.value(QStringLiteral("txtChildren"))->toPlainText();
    c.birthday = m_bday->dateOrNull();
    c.anniversary = m_anniversary->dateOrNull();
    return c;
}

// Opens the entry frame and disables the toolbar and list, so the user cannot search, delete or
// pick another row while m_selected is being edited. The frame must be enabled and the first tab
// current before m_title can take the focus.
void frmPhoneBook::enterDetail(bool adding) {
    m_detail = true;
    m_adding = adding;
    m_tools->setEnabled(false);
    m_addBook->setEnabled(false);
    m_properties->setTitle(adding ? QStringLiteral("Add New Name...") : QStringLiteral("Edit Details..."));
    m_properties->setVisible(true);
    m_properties->setEnabled(true);
    m_tabs->setCurrentIndex(0);
    m_title->setFocus();
}

void frmPhoneBook::backToList() {
    // Cleared before the frame is hidden: hiding a focused country field sends FocusOut, and
    // eventFilter would otherwise treat that as moving on to the next tab.
    m_detail = false;
    m_properties->setVisible(false);
    m_properties->setEnabled(false);
    m_tools->setEnabled(true);
    m_addBook->setEnabled(true);
}

// Returns 0 when no row is current, such as in an empty list; callers treat ids of 0 or less as
// nothing chosen.
qint64 frmPhoneBook::currentId() const {
    const int row = m_list->currentRow();
    return row >= 0 && row < m_list->rowCount() ? ui::gridRowData(m_list, row) : 0;
}

// Compares the stored row ids from the top and stops at the first match. When the id is not
// listed, the current row stays as it was.
bool frmPhoneBook::selectContact(qint64 id) {
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (ui::gridRowData(m_list, r) == id) {
            m_list->setCurrentCell(r, 1);
            return true;
        }
    return false;
}

void frmPhoneBook::clickNew() {
    // A new contact starts from empty fields, never from the last one shown.
    clearEntry();
    m_selected = 0;
    enterDetail(true);
}

// Reads the contact from the database again instead of using the row, which holds only some of its
// fields and may be out of date.
void frmPhoneBook::clickProperties() {
    // The list is disabled during an edit, but this method is public, so a direct call must not
    // replace the contact being edited.
    if (m_detail)
        return;
    const qint64 id = currentId();
    if (id <= 0)
        return; // an empty list: nothing to open
    try {
        const std::optional<Contact> c = m_book.contact(id);
        if (!c) {
            messages().show(
                QStringLiteral("This contact is no longer there: another workstation deleted it."), kCaption,
                MessageService::Icon::Information);
            // Reloading removes the row of the deleted contact from the list.
            fillGrid();
            return;
        }
        // Kept for clickSave, which updates this id whatever row is current by then.
        m_selected = id;
        clearEntry();
        showEntry(*c);
        enterDetail(false);
    } catch (const db::DbError& e) {
        reportDbError(e.description());
    }
}

// Returns true only after the contact is written. On each false return during an edit, the dialog
// stays in the entry tabs with the typed values.
bool frmPhoneBook::clickSave() {
    if (!m_detail)
        return false;
    if (!ui::validateForm(m_properties))
        return false;
    try {
        if (m_adding)
            m_book.add(entry());
        else
            m_book.update(m_selected, entry());
    } catch (const PhoneBookRefusal& r) {
        // A refusal carries a message for the user, so it is shown as a warning and not logged as
        // a database error.
        messages().show(QString::fromUtf8(r.what()), kCaption, MessageService::Icon::Warning);
        return false;
    } catch (const db::DbError& e) {
        // Nothing is written; the typed values stay for another try.
        reportDbError(e.description());
        return false;
    }
    // m_adding still tells which of the two calls ran, since leaving the detail state does not
    // reset it.
    messages().show(m_adding ? QStringLiteral("New Detail Added") : QStringLiteral("Record Updated"),
                    QString(), MessageService::Icon::None);
    m_selected = 0;
    clearEntry();
    backToList();
    {
        // With the signals on, clearing a typed search would run a query for the empty text just
        // before fillGrid loads the list again.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    // Must precede fillGrid, which takes the day for the title counts from this field.
    m_date->setDate(m_today);
    // The saved contact shows at once in the full list.
    fillGrid();
    return true;
}

// Writes nothing. The typed text stays in the hidden fields, and both ways back into them,
// clickNew and clickProperties, clear them first.
void frmPhoneBook::clickCancel() {
    backToList();
}

void frmPhoneBook::clickDelete() {
    if (m_detail)
        return;
    const qint64 id = currentId();
    if (id <= 0)
        return;
    // Taken from the visible row for the question; the deletion itself goes by id, so two contacts
    // with the same name are not confused.
    const QString name = ui::gridText(m_list, m_list->currentRow(), 1);
    if (messages().show(QStringLiteral("Do you want to delete '") + name + QLatin1Char('\''),
                        QStringLiteral("Delete Prompt..."), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    try {
        m_book.remove(id);
    } catch (const db::DbError& e) {
        // The list stays as it was, so the user sees the contact is still there.
        reportDbError(e.description());
        return;
    }
    // Holds to the end of the method, so clearing the search does not start runSearch and the list
    // is loaded once.
    const QSignalBlocker quiet(m_search);
    m_search->clear();
    fillGrid();
}

// Returns to the full list from a search or a day view. The date in m_date is kept, so the title
// still counts for the picked day.
void frmPhoneBook::clickRefresh() {
    if (m_detail)
        return;
    const QSignalBlocker quiet(m_search);
    m_search->clear();
    fillGrid();
}

// QDialog calls this for Esc and for the window's close button. During an edit both lead back to
// the list and the dialog stays open; from the list they close it.
void frmPhoneBook::reject() {
    if (m_detail)
        clickCancel();
    else
        QDialog::reject();
}

bool frmPhoneBook::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, as only a KeyPress event is certain to be a QKeyEvent.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        clickDelete();
        // Consumes the key, so the table does not handle it as well.
        return true;
    }
    if (event->type() == QEvent::FocusOut && m_detail) {
        if (watched == m_lines.value(QStringLiteral("txtHcountry"))) {
            // The page is switched first because txtCompany lies on the second tab and cannot take
            // the focus while that page is hidden.
            m_tabs->setCurrentIndex(1);
            m_lines.value(QStringLiteral("txtCompany"))->setFocus();
        } else if (watched == m_lines.value(QStringLiteral("txtCcountry"))) {
            m_tabs->setCurrentIndex(2);
            m_lines.value(QStringLiteral("txtSpouse"))->setFocus();
        }
    }
    // The focus event is passed on after the jump, so the field being left still does its own
    // FocusOut handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace telvo::tools
