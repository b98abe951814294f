/*
 * Checks the rules behind student records: reading typed numbers, amounts, ages, percentages and
 * marks, and then the checklist, picture and search code against a test database. The rule cases
 * are table driven: a slot ending in _data fills named rows, and the slot without the ending reads
 * them with QFETCH and compares one result per row. The database cases build their own TestDb
 * first, because helpers such as run() and the stores are handed no connection. They save through
 * AdmissionStore or ImageStore, adjust columns by SQL where a form cannot give the state, and read
 * back through the functions under test.
 */
#include "StudentFixture.h"
#include "fixtures/TestDb.h"
#include "students/AdmissionStore.h"
#include "students/DocumentChecklist.h"
#include "students/FieldRules.h"
#include "students/ImageStore.h"
#include "students/StudentSearch.h"

#include <QBuffer>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

// The slots share no members: what a case needs is built inside it, so the cases can run alone or
// in any order.
class TestRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by name, so renaming one of the two without the other
    // leaves the test without its rows.
    void leadingNumbers_data();
    void leadingNumbers();
    void typedAmountIsExact_data();
    void typedAmountIsExact();
    void numberKeys_data();
    void numberKeys();
    void ages_data();
    void ages();
    void percentages_data();
    void percentages();
    void marksToggle_data();
    void marksToggle();
    void storedDocumentsComeFirstThenTheMissingItems();
    void picturesComeBackByteForByte_data();
    void picturesComeBackByteForByte();
    void picturesKeepUnchosenSlots();
    void storedLengthDecidesThePicture_data();
    void storedLengthDecidesThePicture();
    void searchFindsCurrentEnrolmentsOfTheFirm_data();
    void searchFindsCurrentEnrolmentsOfTheFirm();
};

// Reading stops at the first character that cannot continue the number, but blanks are skipped
// instead of ending it: " 1 2 " gives 12, while "12:5" stops at the colon and gives 12. Text with
// no leading number counts as 0 and is no error.
void TestRecords::leadingNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    QTest::newRow("trailing zero") << "12.50"
                                   << "12.5";
    QTest::newRow("colon ends it") << "12:5"
                                   << "12";
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("letters") << "ABC"
                             << "0";
    QTest::newRow("blanks inside") << " 1 2 "
                                   << "12";
    QTest::newRow("digits then letters") << "45kg"
                                         << "45";
    QTest::newRow("second point ends it") << "1.2.3"
                                          << "1.2";
}

void TestRecords::leadingNumbers() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Parsing and formatting are checked as one chain, so "12.50" has to lose its last zero
    // somewhere between the two calls; a failing row can come from either function.
    QCOMPARE(numberText(floatColumnNumber(text)), shown);
}

// Every row gives the value in paise and the text shown again, since the two can go wrong
// separately: 1500.50 is 150050 paise but is shown as 1500.5.
void TestRecords::typedAmountIsExact_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rupees and paise") << "1500.50" << qint64(150050) << "1500.5";
    QTest::newRow("half a paisa rounds away from zero") << "1.005" << qint64(101) << "1.01";
    QTest::newRow("a binary fraction") << "0.29" << qint64(29) << "0.29";
    QTest::newRow("negative") << "-3" << qint64(-300) << "-3";
    QTest::newRow("letters") << "abc" << qint64(0) << "0";
    // 10000000000 paise does not fit in 32 bits, so this row fails if any step narrows the amount
    // to an int.
    QTest::newRow("the bound") << "100000000" << qint64(10000000000) << "100000000";
    // The 17 digits of this paise value are more than a double can hold: near 10^17 neighbouring
    // doubles lie 16 apart, so a detour through double would come back as 100000000000000000.
    QTest::newRow("fifteen digits") << "999999999999999.99" << Q_INT64_C(99999999999999999)
                                    << "999999999999999.99";
}

// A fee typed is read to the paisa by the figure type: exact, where a double
// (1.005 x 100 is 100.4999...) would lose a paisa.
void TestRecords::typedAmountIsExact() {
    QFETCH(QString, text);
    QFETCH(qint64, paise);
    QFETCH(QString, shown);
    QCOMPARE(Money::leading(text).paise(), paise);
    QCOMPARE(Money::leading(text).toString(), shown);
}

// The filter judges single keys, not the finished text. Backspace must pass or typing could not be
// corrected, and the minus key is refused although Money::leading reads "-3" as a negative amount.
void TestRecords::numberKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("digit") << "7" << true;
    QTest::newRow("point") << "." << true;
    QTest::newRow("colon") << ":" << true;
    QTest::newRow("space") << " " << true;
    QTest::newRow("backspace") << "\b" << true;
    QTest::newRow("letter") << "a" << false;
    QTest::newRow("semicolon") << ";" << false;
    QTest::newRow("minus") << "-" << false;
}

void TestRecords::numberKeys() {
    QFETCH(QString, key);
    QFETCH(bool, allowed);
    // at(0) needs a key of at least one character, so a row with an empty key must not be added.
    QCOMPARE(numberKeyAllowed(key.at(0)), allowed);
}

// Only the calendar months count, never the day. March 2010 to February 2020 is 119 months, giving
// 9 years and 11 months, and 31 January to 1 February is already one month. A birth month after
// today's gives negative months, here -3, and is not cut to 0.
void TestRecords::ages_data() {
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("birthday");
    QTest::newRow("whole years") << QDate(2010, 3, 15) << QDate(2020, 3, 2) << 10 << 0 << "15-March";
    QTest::newRow("month short") << QDate(2010, 3, 15) << QDate(2020, 2, 20) << 9 << 11 << "15-March";
    QTest::newRow("days ignored") << QDate(2020, 1, 31) << QDate(2020, 2, 1) << 0 << 1 << "31-January";
    QTest::newRow("this month") << QDate(2020, 5, 9) << QDate(2020, 5, 30) << 0 << 0 << "9-May";
    QTest::newRow("later month") << QDate(2020, 8, 1) << QDate(2020, 5, 30) << 0 << -3 << "1-August";
    QTest::newRow("no leading zero") << QDate(2000, 12, 5) << QDate(2010, 12, 20) << 10 << 0 << "5-December";
}

void TestRecords::ages() {
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(int, years);
    QFETCH(int, months);
    QFETCH(QString, birthday);
    const Age a = ageOn(birth, today);
    QCOMPARE(a.years, years);
    QCOMPARE(a.months, months);
    // The birthday text is day without leading zero, hyphen, full English month name. The birthday
    // report compares stored text of this form, so changing the format would stop matching rows
    // already saved.
    QCOMPARE(birthDayText(birth), birthday);
}

void TestRecords::percentages_data() {
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("outOf");
    QTest::addColumn<QString>("percent"); // "-" when the cell keeps what it held
    QTest::newRow("three quarters") << "45"
                                    << "60"
                                    << "75";
    QTest::newRow("a third") << "1"
                             << "3"
                             << "33.33";
    // 1 / 800 is 0.125 percent and 3 / 800 is 0.375. Both are exact in binary, so they are true
    // ties: the even neighbour wins, giving 0.12 and 0.38. Plain rounding half up would give 0.13
    // for the first.
    QTest::newRow("half to even down") << "1"
                                       << "800"
                                       << "0.12";
    QTest::newRow("half to even up") << "3"
                                     << "800"
                                     << "0.38";
    QTest::newRow("empty out of") << "45"
                                  << ""
                                  << "-";
    QTest::newRow("zero out of") << "45"
                                 << "0"
                                 << "-";
}

void TestRecords::percentages() {
    QFETCH(QString, marks);
    QFETCH(QString, outOf);
    QFETCH(QString, percent);
    // percentText gives no value when there is nothing to divide by, for an empty as well as a
    // zero total; value_or turns that into the "-" of the table so that one comparison serves both
    // outcomes.
    const auto p = percentText(marks, outOf);
    QCOMPARE(p.value_or(QStringLiteral("-")), percent);
}

// Clearing a mark leaves one blank, not an empty text, and both count as unmarked the next time.
// Blanks around the star are ignored, and any other text is overwritten by a star.
void TestRecords::marksToggle_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("after");
    QTest::newRow("marked") << "*"
                            << " ";
    QTest::newRow("marked with blanks") << " * "
                                        << " ";
    QTest::newRow("one blank") << " "
                               << "*";
    QTest::newRow("empty") << ""
                           << "*";
    QTest::newRow("other text") << "x"
                                << "*";
}

void TestRecords::marksToggle() {
    QFETCH(QString, cell);
    QFETCH(QString, after);
    QCOMPARE(toggledMark(cell), after);
}

void TestRecords::storedDocumentsComeFirstThenTheMissingItems() {
    test::TestDb t;
    seedSchool();
    // The seed holds two active items and one inactive; a new admission is offered the active
    // ones, while the stored list below still has to show the inactive one.
    QCOMPARE(newAdmissionDocuments(t.db()).size(), 2); // the inactive item is not offered
    AdmissionForm f = sampleForm();
    // A stored document of an item made inactive since, and one of the active items.
    f.documents = {{"3", "1", "OLD CARD", "", "", "", "", "", "", ""},
                   {"1", "2", "BIRTH CERTIFICATE", "*", "", "", "", "", "", ""}};
    const SaveResult r = AdmissionStore().save(f, true);
    const StoredDocuments d = storedDocuments(t.db(), r.studentId);
    // Two stored documents plus the one active item that has none stored.
    QCOMPARE(d.rows.size(), 3);
    // Stored ones in checklist order (BIRTH CERTIFICATE sno 2, OLD CARD sno 3), then MARK SHEET.
    QCOMPARE(d.rows[0][2], QStringLiteral("BIRTH CERTIFICATE"));
    QCOMPARE(d.rows[1][2], QStringLiteral("OLD CARD"));
    QCOMPARE(d.rows[2][2], QStringLiteral("MARK SHEET"));
    // The serial number is given out afresh in list order: OLD CARD was saved with 1 and comes
    // back with 2, so the number cannot serve as a key to the stored document.
    QCOMPARE((QStringList{d.rows[0][1], d.rows[1][1], d.rows[2][1]}), (QStringList{"1", "2", "3"}));
    QCOMPARE(d.rows[1][6], QStringLiteral("0")); // empty numbers come back as 0
    QCOMPARE(d.rows[2][6], QString());           // a missing item has empty cells
    QCOMPARE(d.pending, 1);                      // the unmarked stored one only
    QCOMPARE(pendingText(d.pending), QStringLiteral("Pending Documents= 1"));
}

// The sizes lie on both sides of 100 and of 1000 bytes, so a picture cut or padded at a round
// length shows up.
void TestRecords::picturesComeBackByteForByte_data() {
    QTest::addColumn<int>("size");
    for (int n : {99, 100, 999, 1000, 1001, 1200, 2000})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestRecords::picturesComeBackByteForByte() {
    QFETCH(int, size);
    test::TestDb t;
    QByteArray bytes(size, '\0');
    // 37 is odd, so the pattern runs through all 256 byte values before repeating. The first zero
    // byte is at index 145 (145 * 37 + 11 = 5376 = 21 * 256), so the sizes from 999 up also prove
    // that a zero byte does not end the picture.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 37 + 11) & 0xFF);
    // Slots are numbered from 1 when saving but from 0 in the loaded pictures: chosen[1] comes
    // back as pictures[0]. Six slots are filled here and the seventh must stay empty.
    QMap<int, QByteArray> chosen;
    for (int slot = 1; slot <= 6; ++slot)
        chosen[slot] = bytes;
    run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID) VALUES (7)"));
    // save returns the key of the picture row, not the student's number: 1 for the first row in
    // the table, although the student is 7.
    QCOMPARE(ImageStore().save(7, chosen), 1);
    const auto images = ImageStore().load(7);
    QVERIFY(images);
    for (int slot = 0; slot < 6; ++slot)
        QCOMPARE(images->pictures[slot], bytes);
    QVERIFY(images->pictures[6].isEmpty());
    // The length is stored beside the bytes and must be their exact count, since loading cuts the
    // picture to it.
    QCOMPARE(value("SELECT PHOTO_LEN6 FROM STUDENT_IMG").toInt(), size);
}

void TestRecords::picturesKeepUnchosenSlots() {
    test::TestDb t;
    seedSchool();
    const QByteArray red = pngOf(Qt::red, 8, 8), blue = pngOf(Qt::blue, 8, 8);
    // Makes sure the sample bytes really are a readable picture before they are used for
    // comparisons.
    QVERIFY(!decodePicture(red).isNull());
    run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID) VALUES (3), (4)"));
    ImageStore().save(3, {{1, red}, {3, red}});
    // Only slot 1 is passed, so slot 3 must be carried over from the row of the first save. A slot
    // absent from the map means "leave as it is", not "clear".
    ImageStore().save(3, {{1, blue}});
    const auto images = ImageStore().load(3);
    QVERIFY(images);
    QCOMPARE(images->pictures[0], blue); // replaced whole
    QCOMPARE(images->pictures[2], red);  // kept
    QVERIFY(images->pictures[1].isEmpty());
    // The second save replaces the row, so the student still has one row even though two keys have
    // been used.
    QCOMPARE(count("STUDENT_IMG"), 1);
    QCOMPARE(value("SELECT USER_ID FROM STUDENT_IMG").toString(), QStringLiteral("1"));
    // Another student without a row gets one with a new key (the row the
    // second save replaced took one too: none is given twice).
    QCOMPARE(ImageStore().save(4, {}), 3);
    // A row without pictures and no row at all are different answers: student 4 loads with empty
    // slots, student 99 gives no value, so callers must test the result before using it.
    QVERIFY(ImageStore().load(4)->pictures[0].isEmpty());
    QVERIFY(!ImageStore().load(99));
}

void TestRecords::storedLengthDecidesThePicture_data() {
    QTest::addColumn<QVariant>("length");
    QTest::addColumn<int>("expected");
    QTest::newRow("null") << QVariant() << 0;
    QTest::newRow("zero") << QVariant(0) << 0;
    QTest::newRow("shorter than the bytes") << QVariant(3) << 3;
    QTest::newRow("whole") << QVariant(5) << 5;
}

// The stored length, not the size of the bytes, decides how much is kept: 3 of "ABCDE" leaves
// three bytes, and a null or zero length means no picture even though bytes are there.
void TestRecords::storedLengthDecidesThePicture() {
    QFETCH(QVariant, length);
    QFETCH(int, expected);
    QCOMPARE(storedPicture(QByteArray("ABCDE"), length).size(), expected);
}

// Text is matched against the start of the name, the registration number, the section name and the
// year text. SCH-2 finds O'BRIEN because that student is saved second, so the order of the saves
// below matters. Names are expected in capitals although the forms are filled in small letters.
void TestRecords::searchFindsCurrentEnrolmentsOfTheFirm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("section"); // 0: every section
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty text lists all current") << "" << 0 << QStringList{"AMIT", "O'BRIEN", "RAVI"};
    QTest::newRow("name start, any case") << "ra" << 0 << QStringList{"RAVI"};
    QTest::newRow("quote in the text") << "o'b" << 0 << QStringList{"O'BRIEN"};
    QTest::newRow("registration number") << "SCH-2" << 0 << QStringList{"O'BRIEN"};
    QTest::newRow("section name") << "B" << 0 << QStringList{"AMIT"};
    QTest::newRow("session year text") << "2024-2025" << 0 << QStringList{"AMIT", "O'BRIEN", "RAVI"};
    QTest::newRow("session name is not searched") << "2024-25" << 0 << QStringList{};
    QTest::newRow("within a section") << "" << kSecA1 << QStringList{"O'BRIEN", "RAVI"};
    QTest::newRow("another firm's section") << "" << kSecB1 << QStringList{};
    QTest::newRow("nothing matches") << "zz" << 0 << QStringList{};
}

void TestRecords::searchFindsCurrentEnrolmentsOfTheFirm() {
    QFETCH(QString, text);
    QFETCH(int, section);
    QFETCH(QStringList, names);
    test::TestDb t;
    seedSchool();
    AdmissionStore store;
    store.save(sampleForm("ravi"), true);
    store.save(sampleForm("o'brien"), true);
    AdmissionForm amit = sampleForm("amit");
    amit.semesterId = kSecA2;
    store.save(amit, true);
    // The status is changed by SQL after saving, on the enrolment row just made. TC and FAIL must
    // drop out of the search, while A/F stays in and is checked apart from the table.
    for (const char* status : {"TC", "FAIL", "A/F"}) {
        const SaveResult r = store.save(sampleForm(QLatin1String(status) + QLatin1String(" one")), true);
        run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = :st WHERE SEM_ID = :s",
            {{":st", QString::fromLatin1(status)}, {":s", r.semId}});
    }
    // An enrolment with no status at all is not a current one and must not be found, not even by
    // the empty text.
    const SaveResult nullStatus = store.save(sampleForm("null status"), true);
    run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = NULL WHERE SEM_ID = :s", {{":s", nullStatus.semId}});
    // This student belongs to another firm, and searches are made for kFirmA, so the name may not
    // turn up in any row, even when that firm's section is asked for.
    AdmissionForm other = sampleForm("other firm");
    other.courseId = kClassB;
    other.semesterId = kSecB1;
    store.save(other, true);

    // A section of 0 in the table becomes "no section filter"; passed as it is, it would be a
    // section number like any other.
    const auto found =
        searchEnrolments(t.db(), text, kFirmA, section ? std::optional<qint64>(section) : std::nullopt);
    // The names are not sorted here, so the order of the search is tested too: saved as RAVI,
    // O'BRIEN, AMIT, they must come back alphabetically.
    QStringList got;
    for (const FoundEnrolment& e : found)
        if (!e.studentName.startsWith(QLatin1String("A/F")))
            got << e.studentName;
    QCOMPARE(got, names);
    // The provisional one is found by the search too, when its name matches.
    const bool afMatches = QStringLiteral("A/F ONE").startsWith(text.trimmed(), Qt::CaseInsensitive) ||
                           text == QLatin1String("2024-2025");
    bool afFound = false;
    for (const FoundEnrolment& e : found)
        afFound = afFound || e.studentName == QLatin1String("A/F ONE");
    // The A/F student sits in a section of the first firm, so the search within kSecA1 must still
    // find it and only the other firm's section hides it.
    QCOMPARE(afFound, afMatches && section != kSecB1);
    // "New Students" lists only the provisional enrolments, with the year text.
    const auto fresh = newStudentEnrolments(t.db(), kFirmA);
    QCOMPARE(fresh.size(), 1);
    QCOMPARE(fresh[0].studentName, QStringLiteral("A/F ONE"));
    QCOMPARE(fresh[0].session, QStringLiteral("2024-2025"));
}

QTEST_MAIN(TestRecords)
#include "tst_records.moc"
