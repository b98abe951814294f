/*
 * Checks how the student images screen takes pictures from files, saves them and shows stored
 * ones, and that menu screens open only once. Each test starts on a fresh seeded database, with
 * the search dialog replaced by a runner that returns a chosen student. Students are saved through
 * AdmissionStore; pictures enter through chooseFile() or straight through ImageStore, and are then
 * read back from the screen or the store. The runner must be set before each cmdLoadClick(), as it
 * decides which student is loaded.
 */
#include "StudentFixture.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/ScreenRegistry.h"
#include "students/AdmissionStore.h"
#include "students/ImageStore.h"
#include "students/Screens.h"
#include "students/frmStudentImages.h"
#include "students/frmStudentSearch.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

// Writes the bytes as they are, whatever the name's ending says, and returns the full path. The
// file closes when f goes out of scope, so its content is on disk before a caller uses the path;
// no bytes give a file of length zero.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

// Answers the search without building a dialog. The ids and the holder come from the save result
// and the other five fields stay empty. The result is captured by value because the runner
// outlives this call.
void pickOnSearch(const SaveResult& r) {
    frmStudentSearch::setRunner([r](QWidget*, const StudentSearchPolicy&) {
        return std::optional<FoundEnrolment>(
            FoundEnrolment{r.studentId, r.semId, r.holder, {}, {}, {}, {}, {}});
    });
}

} // namespace

class TestImagesScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void chosenFilesAreCheckedAndSaved();
    void loadingWithoutPicturesNeverShowsThePreviousOnes();
    void storedPicturesDecodedAtTheirBox();
    void screensOpenOnce_data();
    void screensOpenOnce();

private:
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

void TestImagesScreen::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    // The rights are in place before a test builds its screen.
    grantRights(QStringLiteral("STUDENT IMAGES"), QStringLiteral("YYYYYY"));
    m_msg = std::make_unique<ScriptedMessagesGuard>();
}

void TestImagesScreen::cleanup() {
    // The runner is static and would otherwise answer searches of later tests with a student whose
    // database is gone.
    frmStudentSearch::setRunner({});
    m_msg.reset();
    m_db.reset();
}

void TestImagesScreen::chosenFilesAreCheckedAndSaved() {
    const SaveResult r = AdmissionStore().save(sampleForm(QStringLiteral("pics")), true);
    QTemporaryDir dir;
    const QString photo = writeFile(dir, "photo.bmp", pngOf(Qt::darkGreen)); // read by content, not by name
    const QString empty = writeFile(dir, "empty.jpg", {});
    const QString text = writeFile(dir, "notes.gif", "this is no picture");

    frmStudentImages s;
    pickOnSearch(r);
    s.cmdLoadClick();
    QCOMPARE(s.findChild<QLineEdit*>(QStringLiteral("txtStudentName"))->text(), QStringLiteral("PICS"));
    s.cmdeditClick();
    QVERIFY(s.isEditing());
    QVERIFY(s.chooseFile(1, photo));
    // A refused file leaves its slot empty, and the message names the full path.
    QVERIFY(!s.chooseFile(2, empty));
    QCOMPARE((*m_msg)->last()->text, empty + QStringLiteral(" empty or not found."));
    // The .gif ending does not help: the content is no picture, so the file is refused and slot 3
    // is stored empty below.
    QVERIFY(!s.chooseFile(3, text));
    QVERIFY(!s.shownPicture(1).isNull());
    QVERIFY(s.shownPicture(2).isNull());
    s.cmdaddClick();
    QVERIFY(!s.isEditing());
    const auto stored = ImageStore().load(r.studentId);
    QVERIFY(stored);
    // The bytes of the file are stored unchanged, not encoded anew. Slot 1 of the screen is index
    // 0 here.
    QCOMPARE(stored->pictures[0], pngOf(Qt::darkGreen));
    QVERIFY(stored->pictures[1].isEmpty());
    QVERIFY(stored->pictures[2].isEmpty());
    // After the save nothing is shown, and no chosen file waits for the next student.
    QVERIFY(s.shownPicture(1).isNull());
    // Id 0 stands for no student shown.
    QCOMPARE(s.shownStudentId(), 0);
}

// A stored photograph is decoded no larger than its picture box shows it,
// keeping its shape: a scanner's 1200 x 1500 never crosses whole.
void TestImagesScreen::storedPicturesDecodedAtTheirBox() {
    const SaveResult r = AdmissionStore().save(sampleForm(QStringLiteral("scanned")), true);
    ImageStore().save(r.studentId, {{2, pngOf(Qt::darkCyan, 1200, 1500)}});
    frmStudentImages s;
    pickOnSearch(r);
    s.cmdLoadClick();
    const QImage shown = s.shownPicture(2);
    // Two pixels on each side are taken off the label. A label of 124 x 144, for example, leaves
    // 120 x 140; the height is the tighter limit for 1200 x 1500, so the picture would be 112 x
    // 140.
    const QSize room = s.findChild<QLabel*>(QStringLiteral("Image2"))->size() - QSize(4, 4);
    QCOMPARE(shown.size(), QSize(1200, 1500).scaled(room, Qt::KeepAspectRatio));
}

void TestImagesScreen::loadingWithoutPicturesNeverShowsThePreviousOnes() {
    const SaveResult with = AdmissionStore().save(sampleForm(QStringLiteral("with")), true);
    const SaveResult without = AdmissionStore().save(sampleForm(QStringLiteral("without")), true);
    const SaveResult broken = AdmissionStore().save(sampleForm(QStringLiteral("broken")), true);
    // Slots 1, 3 and 6 are filled so that the later loads have something to clear at the start, in
    // the middle and at the end.
    ImageStore().save(with.studentId, {{1, pngOf(Qt::red)}, {3, pngOf(Qt::blue)}, {6, pngOf(Qt::yellow)}});
    ImageStore().save(broken.studentId, {{1, QByteArray("garbage bytes")}, {6, pngOf(Qt::gray)}});
    frmStudentImages s;
    pickOnSearch(with);
    s.cmdLoadClick();
    for (int slot : {1, 3, 6})
        QVERIFY(!s.shownPicture(slot).isNull());
    pickOnSearch(without); // no picture row at all
    s.cmdLoadClick();
    for (int slot = 1; slot <= 6; ++slot)
        QVERIFY2(s.shownPicture(slot).isNull(), qPrintable(QString::number(slot)));
    // Loads the full set again, so that the broken row has earlier pictures to replace.
    pickOnSearch(with);
    s.cmdLoadClick();
    pickOnSearch(broken); // a row whose first picture cannot be shown
    s.cmdLoadClick();
    // Slot 1 holds bytes that do not decode and slot 3 has no picture in this row; neither may
    // keep the red or the blue of the student before. The gray in slot 6 shows that loading goes
    // on past the bad picture.
    QVERIFY(s.shownPicture(1).isNull());
    QVERIFY(s.shownPicture(3).isNull());
    QCOMPARE(s.shownPicture(6).pixel(0, 0), QColor(Qt::gray).rgb());
    // An earlier version stored a picture of any size: one above the file
    // limit stays in the database, unread, and the others show.
    const SaveResult huge = AdmissionStore().save(sampleForm(QStringLiteral("huge")), true);
    // The zero bytes follow a complete PNG, which would decode in spite of them. An empty slot 1
    // therefore comes from the size, which exceeds the limit by the length of the PNG.
    ImageStore().save(huge.studentId, {{1, pngOf(Qt::red) + QByteArray(int(ui::kPictureFileLimit), '\0')},
                                       {2, pngOf(Qt::blue)}});
    pickOnSearch(huge);
    s.cmdLoadClick();
    QVERIFY(s.shownPicture(1).isNull());
    QCOMPARE(s.shownPicture(2).pixel(0, 0), QColor(Qt::blue).rgb());
    // The stored length is still the PNG plus the limit, so loading has neither cut nor removed
    // the picture.
    QCOMPARE(value(QStringLiteral("SELECT PHOTO_LEN1 FROM STUDENT_IMG WHERE STUDENT_ID = :s"),
                   {{":s", huge.studentId}})
                 .toLongLong(),
             qint64(pngOf(Qt::red).size()) + ui::kPictureFileLimit);
}

// The screens of the menu open once: a second opening brings the open one
// forward. (The rights of their menu entries are asked by the menu.)
void TestImagesScreen::screensOpenOnce_data() {
    QTest::addColumn<QString>("window");
    // Each name serves twice: as the key for the registry and as the object name of the window it
    // opens.
    QTest::newRow("admission") << "frmStudentSchool";
    QTest::newRow("images") << "frmStudentImages";
    QTest::newRow("cards") << "rptStudentCard";
}

void TestImagesScreen::screensOpenOnce() {
    QFETCH(QString, window);
    registerScreens();
    // Looks for a visible window, since a closed one may still be among the top-level widgets.
    auto opened = [&window] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == window && w->isVisible())
                return w;
        // Gives the lambda the same return type on both paths; a bare nullptr would not compile
        // beside the QWidget*.
        return static_cast<QWidget*>(nullptr);
    };
    QVERIFY(ui::ScreenRegistry::instance().open(window, nullptr));
    QWidget* screen = opened();
    QVERIFY(screen);
    QVERIFY(ui::ScreenRegistry::instance().open(window, nullptr));
    // open() returns true the second time as well, so only counting the visible windows shows that
    // no second one was made.
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        open += w->objectName() == window && w->isVisible() ? 1 : 0;
    QCOMPARE(open, 1);
    QVERIFY((*m_msg)->shown.empty());
    // Leaves no open window behind for the next data row.
    screen->close();
}

QTEST_MAIN(TestImagesScreen)
#include "tst_imagesscreen.moc"
