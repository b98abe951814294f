/*
 * Drives the firm screen through its own buttons and fields against a seeded database, then reads
 * UNIVERSITY_MASTER back and compares it with what was typed. Each test builds a SetupFixture
 * before the screen; the fixture records the messages shown and the rights asked for, and supplies
 * scripted answers and refusals. The Add button has two roles: the first press opens an entry and
 * the next one saves it, so a test calls enterFirm and then clickAdd again. The same button also
 * saves an edit begun with Edit.
 */
#include "SetupFixture.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/WorkingFirm.h"
#include "setup/FirmStore.h"
#include "setup/frmUniversityMaster.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::db;
using setup::frmUniversityMaster;
using Icon = MessageService::Icon;

namespace {

// Looks for a single-line field first and a multi-line one second, so callers need not know which
// kind a name belongs to. The name must exist as one of the two.
QString text(frmUniversityMaster& s, const char* name) {
    if (auto* e = s.findChild<QLineEdit*>(QLatin1String(name)))
        return e->text();
    return s.findChild<QPlainTextEdit*>(QLatin1String(name))->toPlainText();
}

// Replaces the whole content in one step. On a QLineEdit, setText emits textChanged but not
// textEdited, so this is not the same as real key presses.
void type(frmUniversityMaster& s, const char* name, const QString& value) {
    if (auto* e = s.findChild<QLineEdit*>(QLatin1String(name)))
        e->setText(value);
    else
        s.findChild<QPlainTextEdit*>(QLatin1String(name))->setPlainText(value);
}

// Add pressed, every field typed, the bank chosen.
void enterFirm(frmUniversityMaster& s, const QString& boardName, qint64 bank = 2) {
    // Puts the screen into Adding. The entry is not saved here; the caller's next clickAdd does
    // that.
    s.clickAdd();
    type(s, "txtUniversityName", boardName);
    // The stray blanks and mixed case are deliberate: they let a test see which fields the save
    // trims and which it also turns to capitals.
    type(s, "txtFirmName", QStringLiteral("  st. mary's school "));
    type(s, "txtFirmCode", QStringLiteral(" Sm1 "));
    type(s, "txtPrefix1", QStringLiteral(" SMS "));
    type(s, "txtPrefix2", QStringLiteral(" R "));
    type(s, "txtAddress1", QStringLiteral(" Board Road\nDelhi "));
    type(s, "txtAddress2", QStringLiteral(" main road\npune "));
    type(s, "txtHeading", QStringLiteral("affiliated to cbse"));
    type(s, "txtFirmPhone", QStringLiteral(" 020-123 ext a "));
    auto* bankList = s.findChild<QComboBox*>(QStringLiteral("cboBank"));
    // Bank 0 stands for no choice: index -1 clears the combo, so a bank selected beforehand cannot
    // let the save through.
    if (bank)
        ui::selectComboItem(bankList, bank);
    else
        bankList->setCurrentIndex(-1);
}

// The seeded database holds one firm, so 1 after an attempted add means nothing was stored and 2
// would mean a new row.
int firmCount() {
    return SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM UNIVERSITY_MASTER")).toInt();
}

// Returns the bytes of the written file, header included, rather than the pixels, so a stored logo
// can be compared byte for byte with what was on disk.
QByteArray pictureBytes(const QString& path, int width) {
    QImage img(width, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    img.save(path, "BMP");
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in _data supplies the rows
// for the slot of the same name.
class TestFirmMaster : public QObject {
    Q_OBJECT
private slots:
    // A new firm: the proposed initials, every column as the save writes it.
    void addStoresEveryColumn() {
        test::SetupFixture fx;
        frmUniversityMaster s;
        QCOMPARE(s.windowTitle(), QStringLiteral("Board Master..."));
        enterFirm(s, QStringLiteral("  central board  "));
        // enterFirm never types into this field, so the value is the screen's own proposal.
        QCOMPARE(text(s, "txtUniversityCode"), QStringLiteral("2")); // firm 1 is seeded
        s.clickAdd();
        QCOMPARE(s.state(), frmUniversityMaster::State::Idle);
        QVERIFY(fx.msgs->shown.empty());
        const QList<QPair<QString, int>> rights{{QStringLiteral("FIRM MASTER"), 1},
                                                {QStringLiteral("FIRM MASTER"), 2}};
        // Compares the whole list in order, so an additional, missing or swapped rights question
        // fails as well.
        QCOMPARE(fx.asked, rights);

        SqlQuery q(QStringLiteral("SELECT * FROM UNIVERSITY_MASTER WHERE UNIVERSITY_ID = 2"));
        q.exec();
        QVERIFY(q.next());
        // Several fields land in columns of another name: txtAddress1 goes to UNIVERSITY_ADDRESS
        // with its case kept, txtAddress2 to FIRM_ADDRESS1 and txtHeading to FIRM_ADDRESS2, both
        // in capitals. One entry can fill two columns: " R " becomes "R" in PFX2 and PFX3, and the
        // firm name is repeated as FIRM_OWNER. The firm code is trimmed but stays "Sm1".
        const QList<QPair<const char*, QString>> expected{
            {"UNIVERSITY_INI", QStringLiteral("2")},
            {"UNIVERSITY_NAME", QStringLiteral("CENTRAL BOARD")},
            {"UNIVERSITY_ADDRESS", QStringLiteral("Board Road\nDelhi")},
            {"UNIVERSITY_PFX1", QStringLiteral("SMS")},
            {"UNIVERSITY_PFX2", QStringLiteral("R")},
            {"UNIVERSITY_PFX3", QStringLiteral("R")},
            {"FIRM_NAME", QStringLiteral("ST. MARY'S SCHOOL")},
            {"FIRM_OWNER", QStringLiteral("ST. MARY'S SCHOOL")},
            {"FIRM_CODE", QStringLiteral("Sm1")},
            {"FIRM_ADDRESS1", QStringLiteral("MAIN ROAD\nPUNE")},
            {"FIRM_ADDRESS2", QStringLiteral("AFFILIATED TO CBSE")},
            {"FIRM_PHONE1", QStringLiteral("020-123 EXT A")},
            {"FIRM_REGISTRATION", QString()},
            {"Status", QStringLiteral("YES")},
            {"GROUP_ID", QStringLiteral("2")},
        };
        // A null QString equals an empty one here, so the FIRM_REGISTRATION row does not tell NULL
        // from empty text; the PHOTO1 check below asks for NULL explicitly.
        for (const auto& [column, value] : expected)
            QCOMPARE(q.text(QLatin1String(column)), value);
        QVERIFY(q.isNull(QStringLiteral("PHOTO1")));

        // Listed at once as the firm's name, " - " and its initials; shown again read-only.
        QVERIFY(s.chooseEntry(2));
        QCOMPARE(text(s, "txtFirmName"), QStringLiteral("ST. MARY'S SCHOOL"));
        const auto entries = setup::FirmStore::listEntries(Db::main());
        QCOMPARE(entries.first().text, QStringLiteral("NAME OF YOUR ORGANIZATION - ORG"));
        QCOMPARE(entries.last().text, QStringLiteral("ST. MARY'S SCHOOL - 2"));
    }

    // What keeps a save from writing anything, and the message it shows.
    void saveRefused_data() {
        // The names must match those in QFETCH, and each row must give its values in this order
        // and with these exact types, hence 2LL rather than 2 for the qint64 bank.
        QTest::addColumn<QString>("boardName");
        QTest::addColumn<qint64>("bank");
        QTest::addColumn<int>("refusedAction");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("Invalid Name");
        const QString bankMsg =
            QStringLiteral("Please Select Default Bank\n\nYou may Update or Change the name of "
                           "Bank(s) from Ledger Master.");
        QTest::newRow("empty name") << QString() << 2LL << 0 << invalid;
        QTest::newRow("blank name") << QStringLiteral("    ") << 2LL << 0 << invalid;
        QTest::newRow("star") << QStringLiteral("*") << 2LL << 0 << invalid;
        // Blanks around the star do not get it past the check, just as a name of blanks alone
        // counts as empty.
        QTest::newRow("star with blanks") << QStringLiteral("  *  ") << 2LL << 0 << invalid;
        QTest::newRow("no bank") << QStringLiteral("CBSE") << 0LL << 0 << bankMsg;
        // An empty message in a row means that no message box is expected at all.
        QTest::newRow("add refused") << QStringLiteral("CBSE") << 2LL << 1 << QString();
        QTest::newRow("edit refused") << QStringLiteral("CBSE") << 2LL << 2 << QString();
    }
    void saveRefused() {
        QFETCH(QString, boardName);
        QFETCH(qint64, bank);
        QFETCH(int, refusedAction);
        QFETCH(QString, message);
        test::SetupFixture fx;
        if (refusedAction)
            fx.refused.insert({QStringLiteral("FIRM MASTER"), refusedAction});
        frmUniversityMaster s;
        enterFirm(s, boardName, bank);
        s.clickAdd();
        QCOMPARE(firmCount(), 1);
        // A refused save stays in Adding instead of falling back to Idle, so the entry is still
        // open.
        QCOMPARE(s.state(), frmUniversityMaster::State::Adding);
        if (message.isEmpty()) {
            QVERIFY(fx.msgs->shown.empty()); // the rights check shows its own refusal
            return;
        }
        QCOMPARE(int(fx.msgs->shown.size()), 1);
        QCOMPARE(fx.msgs->last()->text, message);
        QCOMPARE(fx.msgs->last()->title, QString()); // the program's title
        QCOMPARE(fx.msgs->last()->icon, Icon::None);
    }

    // The main window's case of a database without firms: firm 1 is asked
    // for, the screen is put into editing, and a save finds nothing chosen.
    void editingWithNothingChosen() {
        test::SetupFixture fx;
        SqlQuery::run(QStringLiteral("DELETE FROM SANCTION_MASTER")); // the seeded firm's officers
        // The officers belong to the firm, so they have to be gone before it is deleted.
        SqlQuery::run(QStringLiteral("DELETE FROM UNIVERSITY_MASTER"));
        frmUniversityMaster s;
        s.cboClick();
        // Called directly, as the main window would: with no firm chosen the Edit button is
        // disabled, as listTypedOver checks.
        s.onEdit();
        QCOMPARE(s.state(), frmUniversityMaster::State::Editing);
        // A good name and a bank rule out the other refusals, leaving the missing choice as the
        // only reason the save can fail.
        type(s, "txtUniversityName", QStringLiteral("CBSE"));
        ui::selectComboItem(s.findChild<QComboBox*>(QStringLiteral("cboBank")), 2);
        s.clickAdd();
        QVERIFY(fx.msgs->sawText(QStringLiteral("No work saved due to Improper selection...")));
        QCOMPARE(firmCount(), 0);
        // Cancel, Add: the first firm gets initials "1" and a key never given
        // before (the deleted firms' keys stay retired).
        s.clickClose();
        enterFirm(s, QStringLiteral("CBSE"));
        s.clickAdd();
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT UNIVERSITY_INI FROM UNIVERSITY_MASTER")).toString(),
                 QStringLiteral("1"));
        // Initials and key are counted separately: the same row has initials "1" and a key above
        // 1.
        QVERIFY(SqlQuery::scalar(QStringLiteral("SELECT UNIVERSITY_ID FROM UNIVERSITY_MASTER")).toInt() > 1);
    }

    // Editing firm 1: the row changes in place, nothing else.
    void editChangesTheChosenFirm() {
        test::SetupFixture fx;
        frmUniversityMaster s;
        s.activate(); // shows the first firm of the list
        QCOMPARE(s.chosenKey(), std::optional<qint64>(1));
        QCOMPARE(text(s, "txtFirmName"), QStringLiteral("NAME OF YOUR ORGANIZATION"));
        int told = 0;
        // Connected after activate, so only what the saves cause is counted. WorkingFirm is a
        // shared instance; passing the screen as context ends the connection when the screen is
        // destroyed.
        QObject::connect(&ui::WorkingFirm::instance(), &ui::WorkingFirm::changed, &s, [&told] { ++told; });
        s.clickEdit();
        type(s, "txtFirmName", QStringLiteral("green valley school"));
        s.clickAdd();
        // Still one firm, so the save updated the row and did not insert a second one.
        QCOMPARE(firmCount(), 1);
        QCOMPARE(SqlQuery::scalar(
                     QStringLiteral("SELECT FIRM_NAME FROM UNIVERSITY_MASTER WHERE UNIVERSITY_ID = 1"))
                     .toString(),
                 QStringLiteral("GREEN VALLEY SCHOOL"));
        // The working firm's values follow the save at once, and every screen is told.
        QCOMPARE(session().firmName, QStringLiteral("GREEN VALLEY SCHOOL"));
        QCOMPARE(told, 1);
        // A firm that is not the working one changes nothing of the session.
        session().currentFirmId = 7;
        s.clickEdit();
        type(s, "txtFirmName", QStringLiteral("blue hills school"));
        s.clickAdd();
        QCOMPARE(session().firmName, QStringLiteral("GREEN VALLEY SCHOOL"));
        QCOMPARE(told, 1);
    }

    void deleteMessages_data() {
        QTest::addColumn<bool>("referenced");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("deleted");
        // The answer here is Yes, so it is the course referring to the firm that stops the
        // deletion, not the user.
        QTest::newRow("referred to by a class") << true << true << false;
        QTest::newRow("answered No") << false << false << false;
        QTest::newRow("free firm") << false << true << true;
    }
    void deleteMessages() {
        QFETCH(bool, referenced);
        QFETCH(bool, answerYes);
        QFETCH(bool, deleted);
        test::SetupFixture fx;
        SqlQuery::run(
            QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, FIRM_NAME) "
                           "VALUES (2, 'X', 'SECOND')"));
        if (referenced)
            SqlQuery::run(QStringLiteral("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) "
                                         "VALUES (1, 'ONE', 2)"));
        frmUniversityMaster s;
        QVERIFY(s.chooseEntry(2));
        // Has to be set before the click, because the prompt takes its answer while clickDelete
        // runs.
        fx.msgs->answers = {answerYes ? MessageService::Answer::Yes : MessageService::Answer::No};
        s.clickDelete();
        QCOMPARE(fx.msgs->shown.front().text, QStringLiteral("Are you sure to Delete this Board/University"));
        QCOMPARE(fx.msgs->shown.front().title, QStringLiteral("Delete Prompt"));
        QCOMPARE(fx.msgs->shown.front().buttons, MessageService::Buttons::YesNo);
        // Firm 1 is seeded and firm 2 inserted above, so a deletion leaves 1 and a refusal leaves
        // 2.
        QCOMPARE(firmCount(), deleted ? 1 : 2);
        QCOMPARE(s.chosenKey().has_value(), !deleted); // the list and choice stay after a refusal
        if (referenced) {
            QCOMPARE(int(fx.msgs->shown.size()), 2);
            QCOMPARE(fx.msgs->last()->text, QStringLiteral("Shared Information Must not be Deleted"));
            QCOMPARE(fx.msgs->last()->title, QStringLiteral("SYS Error 1003"));
            QCOMPARE(fx.msgs->last()->icon, Icon::Critical);
            QVERIFY(fx.errorLog().contains(QStringLiteral("in use in COURSE_MASTER")));
            QVERIFY(fx.errorLog().contains(QStringLiteral("-Board Master...")));
        } else {
            QCOMPARE(int(fx.msgs->shown.size()), 1);
        }
        QCOMPARE(fx.asked.last(), (QPair<QString, int>{QStringLiteral("FIRM MASTER"), 4}));
    }

    // Typing over the list leaves nothing chosen: nothing can be deleted or
    // edited, and no refusal message is shown.
    void listTypedOver() {
        test::SetupFixture fx;
        frmUniversityMaster s;
        QVERIFY(s.chooseEntry(1));
        auto* list = s.findChild<ui::EntryList*>(QStringLiteral("cboUniversity"));
        // Real key events are sent to the list's edit line, so the choice is dropped the way a
        // user's typing drops it.
        QTest::keyClicks(list->editLine(), QStringLiteral("zz"));
        QVERIFY(!s.chosenKey());
        QVERIFY(!s.findChild<QPushButton*>(QStringLiteral("cmddelete"))->isEnabled());
        QVERIFY(!s.findChild<QPushButton*>(QStringLiteral("cmdedit"))->isEnabled());
        // Bypasses the disabled button to show that the handler itself also refuses when nothing
        // is chosen.
        QVERIFY(!s.onDelete());
        QVERIFY(fx.msgs->shown.empty());
        QCOMPARE(firmCount(), 1);
    }

    // A save refused by the database as a duplicate shows the duplication
    // message under its number, logs it, and ends the program.
    void duplicateEndsTheProgram() {
        test::SetupFixture fx;
        // This index makes the database refuse the second "1" in FIRM_CODE, so the error comes
        // from the insert and not from a check on the screen.
        Db::main().exec(
            QStringLiteral("CREATE UNIQUE INDEX UX_TEST_FIRM_CODE ON UNIVERSITY_MASTER (FIRM_CODE)"));
        frmUniversityMaster s;
        enterFirm(s, QStringLiteral("CBSE"));
        type(s, "txtFirmCode", QStringLiteral("1")); // firm 1's code
        bool ended = false;
        try {
            s.clickAdd();
        } catch (const ProgramEnded&) {
            ended = true;
        }
        QVERIFY(ended);
        QCOMPARE(fx.msgs->last()->text,
                 QStringLiteral("    Duplication Error generated by user. \n\nClosing program to "
                                "prevent system Breakdown.  "));
        QCOMPARE(fx.msgs->last()->title, QStringLiteral("Error Prompt= -2147217887"));
        QCOMPARE(fx.msgs->last()->icon, Icon::Critical);
        QVERIFY(fx.errorLog().contains(QStringLiteral(" Error Prompt= -2147217887-")));
        QCOMPARE(firmCount(), 1);
    }

    // The logo: the picture's bytes kept whole; a save without a new picture,
    // or with an empty file, keeps the stored logo.
    void logo() {
        test::SetupFixture fx;
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("logo.bmp"));
        const QByteArray bytes = pictureBytes(picture, 30);
        const QString empty = dir.filePath(QStringLiteral("empty.jpg"));
        // Opening for writing is enough to create a file of zero bytes.
        QFile(empty).open(QIODevice::WriteOnly);
        const QString notPicture = dir.filePath(QStringLiteral("notes.bmp"));
        {
            // The inner block closes the file, so its text is on disk before choosePicture reads
            // it.
            QFile f(notPicture);
            f.open(QIODevice::WriteOnly);
            f.write("not a picture at all");
        }
        frmUniversityMaster s;
        s.activate();
        s.clickEdit();
        QVERIFY(!s.choosePicture(notPicture));
        QVERIFY(fx.msgs->last()->text.startsWith(notPicture));
        // A picture with 300 MB behind it is refused unread, saying its size and the limit.
        const QString huge = dir.filePath(QStringLiteral("huge.bmp"));
        QVERIFY(QFile::copy(picture, huge));
        // Lengthening a copy of the good picture keeps its valid beginning, so only the size can
        // be the reason for refusal. The message counts 1024 * 1024 bytes as one MB, giving 300.0.
        QVERIFY(QFile::resize(huge, 300LL * 1024 * 1024));
        QVERIFY(!s.choosePicture(huge));
        QCOMPARE(fx.msgs->last()->text,
                 QStringLiteral("huge.bmp is 300.0 MB; a picture file may be at most 5 MB."));
        QVERIFY(s.choosePicture(picture));
        s.clickAdd();
        // Queries the row anew at each call, so every comparison sees what the latest save left.
        const auto stored = [] {
            SqlQuery q(
                QStringLiteral("SELECT PHOTO1, PHOTO_LEN1 FROM UNIVERSITY_MASTER WHERE UNIVERSITY_ID = 1"));
            q.exec();
            q.next();
            return std::make_pair(q.blob(QStringLiteral("PHOTO1")), q.integer(QStringLiteral("PHOTO_LEN1")));
        };
        QCOMPARE(stored().first, bytes);
        QCOMPARE(stored().second, qint64(bytes.size()));
        QVERIFY(s.chosenPicture().isEmpty()); // idle drops the choice

        // Shown from memory.
        QVERIFY(s.chooseEntry(1));
        QVERIFY(!s.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());

        // Saved again without a picture, then with an empty file: the logo stays.
        s.clickEdit();
        s.clickAdd();
        QCOMPARE(stored().first, bytes);
        QVERIFY(s.chooseEntry(1));
        s.clickEdit();
        // An empty file is accepted when chosen; it is reported only at the save.
        QVERIFY(s.choosePicture(empty));
        // The changed code proves the save went through despite the message about the file, and
        // that only the logo was left out of it.
        type(s, "txtFirmCode", QStringLiteral("NEW"));
        const int before = int(fx.msgs->shown.size());
        s.clickAdd();
        // The count taken before the save is the index of the first message the save shows.
        QCOMPARE(fx.msgs->shown.at(before).text, empty + QStringLiteral(" empty or not found."));
        QCOMPARE(SqlQuery::scalar(
                     QStringLiteral("SELECT FIRM_CODE FROM UNIVERSITY_MASTER WHERE UNIVERSITY_ID = 1"))
                     .toString(),
                 QStringLiteral("NEW"));
        QCOMPARE(stored().first, bytes);
    }
};

// Supplies the main function and the application object that the widgets need before any of them
// is created.
QTEST_MAIN(TestFirmMaster)
#include "tst_firmmaster.moc"
