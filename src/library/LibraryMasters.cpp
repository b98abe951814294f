/*
 * Describes three library master screens as data and hands the descriptions to MasterScreen, which
 * runs them. The author and publisher screens share one builder fed from two constant tables of
 * names and texts, while the subject screen has a builder of its own and adds a duplicate test
 * before a save. Each constructor passes a finished definition to the base class and then calls
 * load(). The subject screen sets its hidden medium between those two steps.
 */
#include "library/LibraryMasters.h"

#include "platform/db/SqlQuery.h"

#include <QLabel>
#include <QLineEdit>

namespace telvo::library {

namespace {

// The members are filled by position in kAuthor and kPublisher, so one added or moved here must be
// added or moved in both. The table and column names go into the SQL as they stand.
struct NamedMaster {
    const char* window;
    const char* caption;
    const char* table;
    const char* key;
    const char* name;
    const char* contact;
    const char* address;
    const char* list;
    const char* listCaption;
    const char* label;
    const char* module;
    const char* emptyMessage;
    const char* deleteQuestion;
};

// The author and the publisher screens: one design, names and texts apart.
ui::MasterDefinition namedMaster(const NamedMaster& m) {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QLatin1String(m.window);
    d.caption = QLatin1String(m.caption);
    d.table = QLatin1String(m.table);
    d.keyColumn = QLatin1String(m.key);
    d.listName = QLatin1String(m.list);
    d.existingCaption = QLatin1String(m.listCaption);
    // Uses keyColumn and table, so both must be set above. For kAuthor this gives SELECT
    // AUTHOR_NAME, AUTHOR_ID FROM AUTHOR_MASTER ORDER BY AUTHOR_NAME NULLS FIRST, AUTHOR_ID. The
    // key comes second in the order so that two authors of the same name keep a fixed sequence.
    d.listSql = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 NULLS FIRST, %2")
                    .arg(QLatin1String(m.name), d.keyColumn, d.table);
    d.listText = QLatin1String(m.name);
    d.listKey = d.keyColumn;
    d.listSorted = false;
    d.listFocusColour = true;
    d.module = QLatin1String(m.module);
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteQuestion = QLatin1String(m.deleteQuestion);

    ui::MasterField name;
    name.name = QStringLiteral("txtName");
    name.label = QLatin1String(m.label);
    name.column = QLatin1String(m.name);
    name.store = ui::Store::UpperTrim;
    name.leave = ui::Leave::UpperTrim;
    name.maxLength = 255;
    name.rule = ui::Rule::NotEmpty;
    name.message = QLatin1String(m.emptyMessage);
    name.title = QStringLiteral("SYS Error 1005");
    name.icon = MessageService::Icon::Warning;

    ui::MasterField contact;
    contact.name = QStringLiteral("txtContact");
    contact.label = QStringLiteral("Contact No :");
    contact.column = QLatin1String(m.contact);
    contact.store = ui::Store::UpperTrim;
    contact.maxLength = 255;

    ui::MasterField address;
    address.name = QStringLiteral("txtAddress");
    address.label = QStringLiteral("Address :");
    address.column = QLatin1String(m.address);
    address.store = ui::Store::UpperTrim;
    // Unlike the name, the address has a leave setting without capitals; upper-casing belongs to
    // its store setting alone.
    address.leave = ui::Leave::Trim;
    address.maxLength = 255;

    d.fields << name << contact << address;
    return d;
}

const NamedMaster kAuthor{"frmAuthorMaster",
                          "Author Master...",
                          "AUTHOR_MASTER",
                          "AUTHOR_ID",
                          "AUTHOR_NAME",
                          "AUTHOR_CONTACT",
                          "AUTHOR_ADD",
                          "cboAuthors",
                          "Authors...",
                          "Author Name :",
                          "AUTHOR MASTER",
                          "Please Enter AUTHOR NAME",
                          "Are you sure to Delete this AUTHOR"};
const NamedMaster kPublisher{"frmPublisherMaster",
                             "Publisher Master...",
                             "PUBLICATION_MASTER",
                             "PUB_ID",
                             "PUB_NAME",
                             "PUB_CONTACT",
                             "PUB_ADD",
                             "cboPublisher",
                             "Publishers...",
                             "Publisher Name :",
                             "PUBLISHER MASTER",
                             "Please Enter PUBLISHER NAME",
                             "Are you sure to Delete this PUBLISHER"};

// Starts from a plain MasterDefinition and not from actionsFamilyDefinition() as the other two
// screens do, so the entry caption, the toolbar caption and the button names are given here.
ui::MasterDefinition subjectDefinition() {
    ui::MasterDefinition d;
    d.windowName = QStringLiteral("frmSubjectMaster");
    d.caption = QStringLiteral("Subjects...");
    d.table = QStringLiteral("SUBJECT_MASTER");
    d.keyColumn = QStringLiteral("SUBJECT_ID");
    d.listName = QStringLiteral("cboSubject");
    d.existingCaption = QStringLiteral("Existing Topics");
    d.entryCaption = QStringLiteral("Topic Entry");
    d.toolbarCaption = QString();
    d.buttonNames = QStringList{QStringLiteral("cmdadd"), QStringLiteral("cmdedit"),
                                QStringLiteral("cmddelete"), QStringLiteral("cmdclose")};
    // The medium condition must agree with the one in checkBeforeSave() and with the text the
    // constructor puts into txtMedium. A row with another medium, or with none, does not appear in
    // the list.
    d.listSql =
        QStringLiteral("SELECT SUBJECT_ID, SUBJECT_NAME FROM SUBJECT_MASTER "
                       "WHERE UPPER(MEDIUM) = 'ENGLISH' ORDER BY SUBJECT_NAME NULLS FIRST, SUBJECT_ID");
    d.listText = QStringLiteral("SUBJECT_NAME");
    d.listKey = QStringLiteral("SUBJECT_ID");
    d.listSorted = false;
    d.module = QStringLiteral("SUBJECT MASTER");
    d.saveRights = ui::SaveRights::OneByMode;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this subject");
    // A subject named by title lines stays: the reports and the search join
    // the lines to their subject and would lose those books.
    d.saveFailure = ui::FailureReport{ui::FailureReport::Text::Fixed, QStringLiteral("Error in saving data"),
                                      QStringLiteral("Error Prompt"), false, MessageService::Icon::Critical};
    d.deleteFailure = ui::FailureReport{ui::FailureReport::Text::Description, QString(), QString(), false,
                                        MessageService::Icon::None};

    ui::MasterField name;
    name.name = QStringLiteral("txtSubjectName");
    name.label = QStringLiteral("Topic Name :");
    name.column = QStringLiteral("SUBJECT_NAME");
    name.store = ui::Store::UpperTrim;
    name.maxLength = 255;
    name.focusBehaviour = true;
    name.rule = ui::Rule::NotEmpty;
    name.message = QStringLiteral("Please Enter subject Name");
    name.title = QStringLiteral("Error Prompt");
    name.icon = MessageService::Icon::Critical;

    // Every subject this screen writes is of the English medium.
    ui::MasterField medium;
    medium.name = QStringLiteral("txtMedium");
    medium.label = QString();
    medium.column = QStringLiteral("MEDIUM");
    // The medium is written as "English" and not in capitals, which is why the queries compare
    // UPPER(MEDIUM) with 'ENGLISH'.
    medium.store = ui::Store::AsTyped;
    // The constructor sets the medium once. If clearing the form emptied it, the next subject
    // added would be saved without a medium and would drop out of the list.
    medium.keepOnClear = true;
    medium.focusBehaviour = false;

    d.fields << name << medium;
    d.firstField = name.name;
    return d;
}

} // namespace

frmSubjectMaster::frmSubjectMaster(QWidget* parent) : MasterScreen(subjectDefinition(), parent) {
    // The medium is an ordinary field of the definition, so the base class has built an edit for
    // it by now. It is filled, then hidden and disabled, so that the user can neither see nor
    // change the value that goes into MEDIUM.
    if (QLineEdit* medium = textField(QStringLiteral("txtMedium"))) {
        medium->setText(QStringLiteral("English"));
        medium->setVisible(false);
        medium->setEnabled(false);
        // The field's label is a separate widget, found through its buddy link among the labels
        // under the same parent. Without this step a label would stay on the screen beside
        // nothing.
        if (QWidget* label = medium->parentWidget())
            for (QLabel* l : label->findChildren<QLabel*>())
                if (l->buddy() == medium)
                    l->setVisible(false);
    }
    load();
}

// Runs the duplicate test for a new subject; in any other state the save goes on at once.
// Returning false stops the save after the user has been told why.
bool frmSubjectMaster::checkBeforeSave() {
    if (state() != State::Adding)
        return true;
    // Brought to the form in which the name field is stored, so that a plain comparison finds a
    // match: " physics " becomes "PHYSICS" and meets a stored PHYSICS. If the store setting of
    // txtSubjectName changes, this line must follow.
    const QString typed = fieldText(QStringLiteral("txtSubjectName")).trimmed().toUpper();
    const qint64 same =
        db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM SUBJECT_MASTER WHERE "
                                            "UPPER(MEDIUM) = 'ENGLISH' AND SUBJECT_NAME = :n"),
                             {{QStringLiteral(":n"), typed}})
            .toLongLong();
    if (same == 0)
        return true;
    messages().show(QStringLiteral("This Subject Name is already exists"), QStringLiteral("Error Prompt"),
                    MessageService::Icon::Critical);
    // The typed name stays in the field, and the focus goes back there for it to be corrected.
    if (QWidget* f = field(QStringLiteral("txtSubjectName")))
        f->setFocus();
    return false;
}

// Nothing is added to the shared design: the texts in kAuthor make up the whole difference from
// the publisher screen.
frmAuthorMaster::frmAuthorMaster(QWidget* parent) : MasterScreen(namedMaster(kAuthor), parent) {
    load();
}

frmPublisherMaster::frmPublisherMaster(QWidget* parent) : MasterScreen(namedMaster(kPublisher), parent) {
    load();
}

} // namespace telvo::library
