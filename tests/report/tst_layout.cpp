/*
 * Exercises the report engine from layout XML to printed texts: cell formats, totals, errors, the
 * search for layout files, shared bands and the shipped layouts. A slot with a partner ending in
 * _data runs once for each row that partner adds. Faults must surface as ReportError, from fromXml
 * or load when the XML or a name is wrong, and from document() when the rows lack a column. The
 * file-search tests work in a temporary folder and change the process-wide data folder and firm
 * initials, which they put back at the end.
 */
#include "fixtures/TestDb.h"
#include "platform/core/Money.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"

#include <QRegularExpression>

#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::report;

namespace {

// Writes a minimal layout whose title tells the tests which copy was loaded. The title goes into
// the XML unescaped, so it must hold no quote, ampersand or angle bracket. The file is closed when
// f goes out of scope, before the caller loads it.
void writeLayout(const QString& folder, const QString& name, const QString& title) {
    QDir().mkpath(folder + QStringLiteral("/Report"));
    QFile f(folder + QStringLiteral("/Report/") + name + QStringLiteral(".xml"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<report title=\"%1\"><detail height=\"5\"/></report>").arg(title).toUtf8());
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    // attrs is spliced into the tag of a one-field layout, value is the cell it gets, and shown is
    // the exact text expected in print.
    void cellFormats_data() {
        QTest::addColumn<QString>("attrs");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");

        // Money cells are counts of paise, so paise(123450) is 1234.50 rupees. The explicit
        // qlonglong gives QVariant a 64-bit integer type.
        const auto paise = [](qint64 p) { return QVariant::fromValue<qlonglong>(p); };
        QTest::newRow("money") << "format=\"money\"" << paise(123450) << "1234.50";
        // Below one rupee, both the sign and the leading zero must survive.
        QTest::newRow("money negative") << "format=\"money\"" << paise(-5) << "-0.05";
        // A whole double is read as paise just like an integer, so 250000.0 prints as 2500.00.
        QTest::newRow("money from a whole double") << "format=\"money\"" << QVariant(250000.0) << "2500.00";
        QTest::newRow("money from numeric text")
            << "format=\"money\"" << QVariant(QStringLiteral("1999")) << "19.99";
        QTest::newRow("money as Money")
            << "format=\"money\"" << QVariant::fromValue(Money::fromPaise(701)) << "7.01";
        // Indian grouping takes the last three digits and then pairs: 1234567890 paise is
        // 12345678.90, shown as 1,23,45,678.90.
        QTest::newRow("money grouped")
            << "format=\"money\" separators=\"true\"" << paise(1234567890) << "1,23,45,678.90";
        QTest::newRow("money grouped negative")
            << "format=\"money\" separators=\"true\"" << paise(-100000000) << "-10,00,000.00";
        QTest::newRow("blank zero") << "format=\"money\" zero=\"blank\"" << paise(0) << "";
        QTest::newRow("zero kept") << "format=\"money\"" << paise(0) << "0.00";
        QTest::newRow("prefix") << "format=\"money\" prefix=\"Rs. \" suffix=\"/-\"" << paise(500)
                                << "Rs. 5.00/-";
        // A null drops the prefix too, or a lone "Rs. " would stand where there is no amount.
        QTest::newRow("null shows nothing") << "format=\"money\" prefix=\"Rs. \"" << QVariant() << "";
        // 12345650 paise is 123456.50 rupees: 1 lakh, 23 thousand, 456, and 50 paise.
        QTest::newRow("words")
            << "format=\"words\"" << paise(12345650)
            << "Rupees One Lakh Twenty Three Thousand Four Hundred Fifty Six and Paise Fifty Only";
        // 3000001100 paise is 30000011 rupees, 3 crore and 11; the empty lakh, thousand and paise
        // parts get no words. LL keeps the product in 64 bits, as 3000000000 does not fit a 32-bit
        // int.
        QTest::newRow("words crore") << "format=\"words\"" << paise(1000000000LL * 3 + 1100)
                                     << "Rupees Three Crore Eleven Only";
        QTest::newRow("words zero") << "format=\"words\"" << paise(0) << "Rupees Zero Only";
        QTest::newRow("number decimals") << "format=\"number\" decimals=\"1\"" << QVariant(2.26) << "2.3";
        // With no decimals attribute a whole number prints without a point, while a fraction, in
        // the next case, gets two places.
        QTest::newRow("number whole") << "format=\"number\"" << QVariant(42) << "42";
        QTest::newRow("number fraction") << "format=\"number\"" << QVariant(3.5) << "3.50";
        QTest::newRow("date from ISO text")
            << "format=\"date\"" << QVariant(QStringLiteral("2024-08-05")) << "05-Aug-2024";
        QTest::newRow("date") << "format=\"date\"" << QVariant(QDate(2025, 1, 31)) << "31-Jan-2025";
        QTest::newRow("date pattern")
            << "format=\"date\" pattern=\"dd MMMM yyyy\"" << QVariant(QDate(2025, 3, 1)) << "01 March 2025";
        // No format is named here, so the type of the cell decides and a QDate still prints as a
        // date.
        QTest::newRow("date as text") << "" << QVariant(QDate(2025, 3, 1)) << "01-Mar-2025";
        QTest::newRow("text trailing blanks") << "" << QVariant(QStringLiteral("CLASS V   ")) << "CLASS V";
        // Text that is not a date passes through unchanged, even under the date format.
        QTest::newRow("undated text") << "format=\"date\"" << QVariant(QStringLiteral("N/A")) << "N/A";
    }
    // What a field prints for a cell value, through the whole engine.
    void cellFormats() {
        QFETCH(QString, attrs);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        Report r(ReportLayout::fromXml(
            QStringLiteral(
                R"(<report><detail height="6"><field column="V" %1 x="0" y="0" w="190" h="6"/></detail></report>)")
                .arg(attrs)));
        r.setRows({QVariantMap{{QStringLiteral("V"), value}, {QStringLiteral("K"), 1}}});
        const QStringList texts = r.document()->texts();
        // value(0) gives an empty string for an empty list, so the blank cases hold whether the
        // engine adds an empty item or none.
        QCOMPARE(texts.value(0), shown);
    }

    // Sums of a column and of an expression stay exact in paise.
    void sumsStayExact() {
        Report r(ReportLayout::fromXml(QStringLiteral(
            R"(<report><reportfooter height="6"><sum column="A" format="money" x="0" y="0" w="50" h="6"/>
               <sum column="A - B + 100" format="money" x="50" y="0" w="50" h="6"/><count column="B" x="100" y="0" w="20" h="6"/>
               </reportfooter></report>)")));
        // Even rows have B = 3 and odd rows a typed null, so B is counted 500 times and adds up to
        // 1500. A null B acts as zero in the expression, and its row still adds A + 100.
        QList<QVariantMap> rows;
        for (int i = 0; i < 1000; ++i)
            rows << QVariantMap{
                {QStringLiteral("A"), QVariant::fromValue<qlonglong>(900000000000LL + 10)},
                {QStringLiteral("B"), i % 2 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(3)}};
        r.setRows(rows);
        // A adds up to 900000000010000 paise, printed as 9000000000100.00. The expression adds
        // 100000 and takes off 1500, which gives 9000000001085.00, so an error of one paisa would
        // show in the last digit.
        QCOMPARE(
            r.document()->texts(),
            (QStringList{Money::fromPaise(1000 * (900000000000LL + 10)).toFixedText(),
                         Money::fromPaise(1000 * (900000000000LL + 10) - 500 * 3 + 1000 * 100).toFixedText(),
                         QStringLiteral("500")}));
    }

    // hint is a piece of the expected message, in most cases the offending word itself.
    void malformedLayouts_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("hint");
        QTest::newRow("not a report") << "<layout/>"
                                      << "<report>";
        QTest::newRow("unknown band") << "<report><body/></report>"
                                      << "body";
        // The misspelling is the point of this case: an unknown attribute is refused, because
        // ignoring it would quietly lose the height that was asked for.
        QTest::newRow("misspelt attribute") << R"(<report><detail hieght="5"/></report>)"
                                            << "hieght";
        QTest::newRow("bad number") << R"(<report><detail height="five"/></report>)"
                                    << "five";
        QTest::newRow("bad format")
            << R"(<report><detail><field column="A" format="rupees"/></detail></report>)"
            << "rupees";
        QTest::newRow("bad page") << R"(<report><page size="B9"/></report>)"
                                  << "B9";
        QTest::newRow("bad orientation") << R"(<report><page orientation="sideways"/></report>)"
                                         << "orientation";
        QTest::newRow("field without column") << R"(<report><detail><field x="1"/></detail></report>)"
                                              << "column";
        QTest::newRow("image outside its folder")
            << R"(<report><detail><image file="../../etc/x.png"/></detail></report>)"
            << "folder";
        // XML that does not parse has no offending name to quote, so the message must at least
        // speak of a line.
        QTest::newRow("broken XML") << "<report><detail>"
                                    << "line";
    }
    // A faulty layout is refused with a message that points at the fault.
    void malformedLayouts() {
        QFETCH(QString, xml);
        QFETCH(QString, hint);
        try {
            // The third argument is the layout's name, which the message must carry beside the
            // hint so that the reader knows which layout to open.
            ReportLayout::fromXml(xml, {}, QStringLiteral("rptBad"));
            QFAIL("layout accepted");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(hint) && e.message().contains(QLatin1String("rptBad")),
                     qPrintable(e.message()));
        }
    }

    // band is a whole child element of the report. The template and sum cases mix the known column
    // A with NOPE, so the names inside braces and expressions have to be checked one by one.
    void missingColumnsAreNamed_data() {
        QTest::addColumn<QString>("band");
        QTest::newRow("field") << R"(<detail><field column="NOPE" x="0" y="0" w="9" h="5"/></detail>)";
        QTest::newRow("template") << R"(<detail><field x="0" y="0" w="9" h="5">{A} {NOPE}</field></detail>)";
        QTest::newRow("sum")
            << R"(<reportfooter><sum column="A - NOPE" x="0" y="0" w="9" h="5"/></reportfooter>)";
        QTest::newRow("group") << R"(<group column="NOPE"/>)";
        QTest::newRow("sort") << R"(<sort column="NOPE"/>)";
        QTest::newRow("image") << R"(<detail><image column="NOPE" x="0" y="0" w="9" h="5"/></detail>)";
    }
    // A layout that names a column the query does not give says which.
    void missingColumnsAreNamed() {
        QFETCH(QString, band);
        // This stands outside the try because the layout must be accepted as it is; its columns
        // can be checked only against rows, when document() is called.
        Report r(ReportLayout::fromXml(QStringLiteral("<report>%1</report>").arg(band)));
        r.setRows({QVariantMap{{QStringLiteral("A"), 1}}});
        try {
            r.document();
            QFAIL("layout accepted");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QLatin1String("NOPE")), qPrintable(e.message()));
        }
    }

    // The shipped layout is compiled in; a copy in the data folder's Report/
    // overrides it for every firm, one in Report/<initials>/ for that firm
    // alone; names cannot reach outside the Report folder.
    void findingLayouts() {
        QTemporaryDir data;
        const QString oldData = telvo::dataDir();
        const QString oldInitials = session().firmInitials;
        telvo::setDataDir(data.path());
        const QString name = QStringLiteral("rptFeeRefund");
        // A path that starts with a colon is a Qt resource, so with an empty data folder the
        // search ends at the compiled-in copy.
        QVERIFY(ReportLayout::findFile(name).startsWith(QLatin1Char(':')));
        QCOMPARE(ReportLayout::load(name)->title, QStringLiteral("Fee Refund"));
        writeLayout(data.path(), name, QStringLiteral("every firm"));
        // The new title must show at once, so load may not answer from what it read a moment ago.
        QCOMPARE(ReportLayout::load(name)->title, QStringLiteral("every firm"));
        // A firm's folder holds its copies directly: Report/ABC/rptFeeRefund.xml.
        writeLayout(data.path() + QStringLiteral("/firm"), name, QStringLiteral("firm ABC"));
        // writeLayout appends /Report to the folder it is given, so the firm's copy is first
        // written under firm/Report and then moved. The rename needs the common Report folder to
        // exist, which the first writeLayout call has seen to.
        QVERIFY(QDir().rename(data.path() + QStringLiteral("/firm/Report"),
                              data.path() + QStringLiteral("/Report/ABC")));
        struct Case {
            const char* initials;
            const char* title;
        };
        // XYZ has no folder and empty initials name none, so both fall back to the common copy.
        // Initials with a path in them must not be followed and get the common copy too.
        for (const Case& c : {Case{"ABC", "firm ABC"}, Case{"XYZ", "every firm"}, Case{"", "every firm"},
                              Case{"../ABC", "every firm"}}) {
            session().firmInitials = QLatin1String(c.initials);
            QCOMPARE(ReportLayout::load(name)->title, QLatin1String(c.title));
        }
        // An unknown name, a name with a path in it and an empty name all end in a ReportError,
        // not in an empty layout.
        for (const QString& bad :
             {QStringLiteral("rptNothing"), QStringLiteral("../rptLookup"), QStringLiteral("")})
            QVERIFY_THROWS_EXCEPTION(ReportError, ReportLayout::load(bad));
        session().firmInitials = oldInitials;
        telvo::setDataDir(oldData);
    }

    // <include bands="x"/> takes the bands of Report/bands/x.xml (a firm's own
    // copy first); a missing file or a loop of includes is an error naming it.
    void sharedBandsAreIncluded() {
        QTemporaryDir data;
        const QString oldData = telvo::dataDir();
        const QString oldInitials = session().firmInitials;
        telvo::setDataDir(data.path());
        // Creates the folders on the way to the file first, since bands and ABC/bands are not
        // there yet. The file closes on return, so its text can be read by the next load.
        auto write = [&](const QString& path, const QString& xml) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(xml.toUtf8());
        };
        const QString root = data.path() + QStringLiteral("/Report/");
        write(root + QStringLiteral("bands/heading.xml"),
              QStringLiteral("<bands><reportheader height=\"9\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">"
                             "SHARED</text></reportheader><pagefooter height=\"4\"/></bands>"));
        write(root + QStringLiteral("rptWithBands.xml"),
              QStringLiteral("<report title=\"t\"><include bands=\"heading\"/><detail height=\"5\">"
                             "<field column=\"A\" x=\"0\" y=\"0\" w=\"20\" h=\"5\"/></detail></report>"));
        const ReportLayout l = ReportLayout::load(QStringLiteral("rptWithBands"));
        // The heights 9 and 4 come from heading.xml and the single detail element from the layout
        // itself, so included bands join the layout's own and do not replace them.
        QCOMPARE(l->reportHeader.height, 9.0);
        QCOMPARE(l->pageFooter.height, 4.0);
        QCOMPARE(l->detail.elements.size(), size_t(1));
        Report r(l);
        r.setRows({QVariantMap{{QStringLiteral("A"), QStringLiteral("ROW")}}});
        QVERIFY(r.document()->texts().contains(QStringLiteral("SHARED")));

        session().firmInitials = QStringLiteral("ABC");
        // The different height shows which copy was used: 12 means the firm's bands were taken,
        // although the layout that includes them still lies in the common folder.
        write(root + QStringLiteral("ABC/bands/heading.xml"),
              QStringLiteral("<bands><reportheader height=\"12\"/></bands>"));
        QCOMPARE(ReportLayout::load(QStringLiteral("rptWithBands"))->reportHeader.height, 12.0);

        write(root + QStringLiteral("rptMissingBands.xml"),
              QStringLiteral("<report><include bands=\"nowhere\"/></report>"));
        // This file includes itself, which would go on without end if the reader did not notice
        // that it is already inside it.
        write(root + QStringLiteral("bands/loop.xml"),
              QStringLiteral("<bands><include bands=\"loop\"/></bands>"));
        write(root + QStringLiteral("rptLoop.xml"),
              QStringLiteral("<report><include bands=\"loop\"/></report>"));
        // Seen from the bands folder this path leads to rptLoop.xml, which was written just above,
        // so the refusal is about the path in the name and not about an absent file.
        write(root + QStringLiteral("rptBadBands.xml"),
              QStringLiteral("<report><include bands=\"../rptLoop\"/></report>"));
        for (const char* name : {"rptMissingBands", "rptLoop", "rptBadBands"}) {
            try {
                ReportLayout::load(QLatin1String(name));
                QFAIL(name);
            } catch (const ReportError& e) {
                // One check serves the three layouts, so it accepts any of the include names and
                // prints the actual message when none is found.
                QVERIFY2(e.message().contains(QLatin1String("nowhere")) ||
                             e.message().contains(QLatin1String("loop")) ||
                             e.message().contains(QLatin1String("rptLoop")),
                         qPrintable(e.message()));
            }
        }
        session().firmInitials = oldInitials;
        telvo::setDataDir(oldData);
    }

    // The layouts compiled into the program all read without fault.
    void shippedLayoutsParse() {
        // Two known names are asked for first, because an empty list would let the loop pass
        // without loading a layout.
        const QStringList names = ReportLayout::shippedNames();
        QVERIFY(names.contains(QStringLiteral("rptFeeReceipt")));
        QVERIFY(names.contains(QStringLiteral("dsrBookIssue")));
        for (const QString& n : names) {
            const ReportLayout l = ReportLayout::load(n);
            // One filled band of the two is enough, as a layout may be all heading with no line
            // per row.
            QVERIFY2(!l->detail.empty() || !l->reportHeader.empty(), qPrintable(n));
        }
    }

    // The picture columns, such as PHOTO1, are left out of the column lists and come through
    // pictures instead. The names are data to be matched, so odd spellings such as
    // RECRUITEMENT_TYPE must stay as they are.
    void shippedLayoutsBindTheirColumns_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("shown"); // a column whose value the layout prints
        // The pictures read apart from the rows: "COLUMN=KEY", the key a firm's
        // (UNIVERSITY_ID) or a picture row's (IMG_ID).
        QTest::addColumn<QStringList>("pictures");
        const QStringList logo{QStringLiteral("PHOTO1=UNIVERSITY_ID")};
        const QString months = QStringLiteral(
            "JANUARY FEBRUARY MARCH APRIL MAY JUNE JULY AUGUST SEPTEMBER OCTOBER NOVEMBER DECEMBER");
        // Gives the twelve month names with a suffix, joined by blanks: _DUE makes JANUARY_DUE
        // FEBRUARY_DUE and so on.
        auto suffixed = [&](const QString& suffix) {
            QStringList out;
            for (const QString& m : months.split(QLatin1Char(' ')))
                out << m + suffix;
            return out.join(QLatin1Char(' '));
        };
        // Empty parts are dropped, so a double blank where two pieces meet does not add a column
        // without a name.
        auto list = [](const QString& s) { return s.split(QLatin1Char(' '), Qt::SkipEmptyParts); };
        const QString firm = QStringLiteral(
            "FIRM_NAME FIRM_CODE FIRM_REGISTRATION FIRM_ADDRESS1 FIRM_ADDRESS2 FIRM_PHONE1 FIRM_PHONE2");
        QTest::newRow("fee receipt")
            << "rptFeeReceipt"
            << list(QStringLiteral("CITY_NAME COURSE_NAME MONTH_YEAR COLLECTION_DATE FEE_VNO FEE_VNO_TXT "
                                   "FEES_TOTAL CURRENCY_TOTAL PAY_MODE "
                                   "CHEQUE_NO CHEQUE_DATE CLEARED CLEAR_DATE FEES_COLLECTED LEDGER_NAME "
                                   "SEM_ID STUDENT_ID ALL_TRANSECTION "
                                   "REG_NO REG_NO_NUM L_G_NAME PERMANENT_ADD PHONE1 PHONE2 STUDENT_NAME "
                                   "F_NAME LEDGER_CODE FEE_REMARK "
                                   "SEMESTER_ID FEE_VNO_MANNUAL VNO_STATUS REASON_DELETE RECEIPT_STATUS "
                                   "FEE_MONTH SEMESTER_CODE "
                                   "SEMESTER_NAME UNIVERSITY_ID UNIVERSITY_INI UNIVERSITY_NAME "
                                   "UNIVERSITY_ADDRESS UNIVERSITY_PFX1 "
                                   "UNIVERSITY_PFX2 UNIVERSITY_PFX3 FIRM_FAX FIRM_MAIL ") +
                    firm)
            << "LEDGER_NAME" << logo;
        QTest::newRow("identity card")
            << "rptStudentCard"
            << list(QStringLiteral("CITY_NAME COURSE_NAME UNIVERSITY_INI UNIVERSITY_NAME STUDENT_NAME F_NAME "
                                   "M_NAME REG_NO REG_NO_NUM "
                                   "FORM_NO FORM_DATE PERMANENT_ADD STUDENT_STATUS SEMESTER_NAME DOB "
                                   "BIRTH_DAY LOCAL_ADD PHONE3 CAST_NAME "
                                   "PHONE10 SEX AGE_MONTH AGE_YEAR SESSION_ID SESSION_NAME "
                                   "STUDENT_NAME_HINDI PHONE1 PHONE2 IMG_ID "
                                   "FIRM_NAME FIRM_CODE FIRM_REGISTRATION "
                                   "FIRM_ADDRESS1 FIRM_PHONE1 UNIVERSITY_ID"))
            << "STUDENT_NAME"
            << QStringList{QStringLiteral("LOGO1=UNIVERSITY_ID"), QStringLiteral("PHOTO1=IMG_ID"),
                           QStringLiteral("PHOTO2=IMG_ID")};
        const QString card = QStringLiteral(
            "REG_NO REG_NO_NUM STUDENT_NAME F_NAME M_NAME COURSE_NAME SEMESTER_NAME LEDGER_NAME ");
        QTest::newRow("fee card") << "rptFeeCard"
                                  << list(card + months + QLatin1Char(' ') + firm +
                                          QStringLiteral(" UNIVERSITY_ID ") +
                                          suffixed(QStringLiteral("_REFUND")))
                                  << "LEDGER_NAME" << logo;
        QTest::newRow("paid and due fee card")
            << "rptFeeCardDue"
            << list(card + months + QStringLiteral(" ADMIT_STATUS STUDENT_STATUS ") + firm +
                    QStringLiteral(" UNIVERSITY_ID FINANCIAL_YR ") + suffixed(QStringLiteral("_DUE")) +
                    QStringLiteral(" NEW_STUDENTS LATE_FEE BROTHER_SIS ") +
                    suffixed(QStringLiteral("_REFUND")) + QLatin1Char(' ') +
                    suffixed(QStringLiteral("_EXEMPT")))
            << "LEDGER_NAME" << logo;
        // Day1 to Day31 and Expr1 to Expr33 are built with a blank in front of each, so they can
        // be appended straight to the names before them.
        QString days, exprs;
        for (int d = 1; d <= 31; ++d)
            days += QStringLiteral(" Day%1").arg(d);
        for (int e = 1; e <= 33; ++e)
            exprs += QStringLiteral(" Expr%1").arg(e);
        QTest::newRow("attendance muster")
            << "crMuster"
            << list(QStringLiteral(
                        "EMP_ID NAME EMP_GROUP EMP_GROUP_NAME RECRUITEMENT_TYPE Muster_Month Muster_Year") +
                    days + QStringLiteral(" Total_Days Less_Days") + exprs +
                    QStringLiteral(" UNIVERSITY_ID ") + firm + QStringLiteral(" FIRM_FAX FIRM_MAIL"))
            << "NAME" << logo;
    }
    // Each shipped layout takes its rows by the column names its printing
    // screen's query gives, and no other; the pictures it prints come by the
    // keys the rows carry.
    void shippedLayoutsBindTheirColumns() {
        QFETCH(QString, layout);
        QFETCH(QStringList, columns);
        QFETCH(QString, shown);
        QFETCH(QStringList, pictures);
        QList<PictureQuery> reads;
        QStringList keys;
        // "PHOTO1=UNIVERSITY_ID" splits into the column PHOTO1 and the key UNIVERSITY_ID. The key
        // then chooses the source: IMG_ID reads from STUDENT_IMG, and another key means the firm's
        // logo.
        for (const QString& p : pictures) {
            const QString column = p.section(QLatin1Char('='), 0, 0), key = p.section(QLatin1Char('='), 1);
            reads << (key == QLatin1String("IMG_ID")
                          ? pictureByKey(column, QStringLiteral("STUDENT_IMG"), key, column)
                          : firmLogo(column, PictureLength::Whole));
            keys << key;
        }
        // Declared at this level, and not inside the if, so that the database lives until the last
        // document() call below.
        std::optional<test::TestDb> db;
        if (!reads.isEmpty())
            db.emplace();
        // Picks the columns that get a number: the months, with or without a suffix such as _DUE,
        // where \w+BER covers September to December, and the day, total and fee columns. It is
        // matched against the name in upper case, so Day1 is found as DAY1.
        static const QRegularExpression amount(
            QStringLiteral("^(\\w+BER|JANUARY|FEBRUARY|MARCH|APRIL|MAY|JUNE|JULY|AUGUST)(_\\w+)?$|"
                           "^(DAY\\d+|EXPR3[23]|TOTAL_DAYS|LESS_DAYS|FEES_\\w+)$"));
        QList<QVariantMap> rows;
        for (int i = 1; i <= 3; ++i) {
            QVariantMap m;
            for (const QString& c : columns) {
                const QString u = c.toUpper();
                // Keys are tested first, or they would fall through to the last branch and become
                // text. In row 2, JANUARY gets 2000 + 7 = 2007, a date column gets 2 July 2024,
                // and LEDGER_NAME gets "LEDGER_NAME 2".
                if (keys.contains(c))
                    m.insert(c, i);
                else if (amount.match(u).hasMatch())
                    m.insert(c, QVariant::fromValue<qlonglong>(1000 * i + u.size()));
                else if (u.endsWith(QLatin1String("DATE")) || u == QLatin1String("DOB"))
                    m.insert(c, QDate(2024, 7, i));
                else
                    m.insert(c, QStringLiteral("%1 %2").arg(u).arg(i));
            }
            rows << m;
        }
        Report r(ReportLayout::load(layout));
        r.setRows(RowSet(columns, {})); // the columns alone first: the layout must bind to them
        r.setPictures(db::Db::main(), reads);
        QVERIFY(r.document()->pageCount() >= 1);
        // The pictures go by keys in the rows, so they are set again once the real rows have
        // replaced the empty set.
        r.setRows(rows);
        r.setPictures(db::Db::main(), reads);
        const QStringList texts = r.document()->texts();
        for (int i = 1; i <= 3; ++i)
            QVERIFY2(texts.contains(QStringLiteral("%1 %2").arg(shown).arg(i)),
                     qPrintable(texts.join(QLatin1Char('|'))));
        // Setting this variable to an existing folder keeps a PDF of each case for looking at;
        // without it no file is written.
        const QString out = qEnvironmentVariable("TELVO_REPORT_OUT");
        if (!out.isEmpty())
            r.writePdf(out + QLatin1Char('/') + layout + QStringLiteral(".pdf"));
    }
};

// The moc output has to follow the class, which is declared in this source file and not in a
// header.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
