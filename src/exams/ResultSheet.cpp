/*
 * Builds a section's result sheet as ready-made texts, from the paper master, the marks rows and
 * the current enrolments. build first lays out the headers and a matching list of term and paper
 * groups, then loads paper maxima and marks into hashes, and last walks the students, filling each
 * row from those hashes. The order of the groups ties the cells to their headers, so each group
 * has to add three cells even when it has nothing to show. Per-term figures stay in thousandths,
 * while the running totals are whole marks and the percent is in hundredths.
 */
#include "exams/ResultSheet.h"

#include "exams/ResultRules.h"
#include "platform/db/SqlQuery.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <optional>

namespace telvo::exams {

namespace {

// Shares its index with the request's terms and with TermValues::v, so the three have to keep the
// same order.
const char* const kTermLabels[4] = {"Q1", "Q2", "Q3", "Q4"};

// The sheet works in 128 bits: the marks a row holds (hundredths in 64 bits,
// up to what an earlier version stored), their sums over the papers and the
// percent products never wrap, and every figure printed is the figure worked out.
using Wide = __int128;

// A paper missing from the master is looked up as a default PaperFacts, and `found` tells that
// apart from a paper whose maximum is 0.
struct PaperFacts {
    Wide maximum = 0; // thousandths
    bool counted = false;
    bool found = false;
};

// The four term values of one marks row, in thousandths.
struct TermValues {
    // Index 0 and 1 are the two terms, 2 the annual exam and 3 the weighted total.
    std::array<Wide, 4> v{0, 0, 0, 0};
};

// Rounds the magnitude and puts the sign back, so negative values mirror positive ones. `den` must
// not be 0. With a denominator of 1000, 2500 leaves q = 2 and exactly half, and the even 2 stays;
// 3500 leaves q = 3, which is odd and goes up to 4.
Wide roundHalfEvenWide(Wide num, Wide den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    const Wide a = negative ? -num : num;
    Wide q = a / den;
    const Wide r = a % den;
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return negative ? -q : q;
}

// Multiplying out instead of dividing keeps a percent just under a limit from being rounded over
// it; this is valid because the maximum is positive here. 57500 out of 100000 gives 5750000, not
// below 45 x 100000 but below 60 x 100000, so "2nd Division".
QString bandWide(Wide obtained, Wide maximum) {
    if (maximum <= 0)
        return {};
    // p = obtained x 100 / maximum, compared exactly: p < t  <=>  obtained x 100 < t x maximum.
    auto below = [&](int t) { return obtained * 100 < t * maximum; };
    if (below(33))
        return QStringLiteral("Re-Exam");
    if (below(45))
        return QStringLiteral("3rd Division");
    if (below(60))
        return QStringLiteral("2nd Division");
    if (below(75))
        return QStringLiteral("1st Division");
    return QStringLiteral("Distn");
}

// A figure in units of `places` decimals as plain text without needless
// zeros ("57.5", "74", "0.575", "-3").
QString wideText(Wide v, int places) {
    const bool negative = v < 0;
    // Adding 1 before negating keeps the most negative value in range, as its plain negation does
    // not fit the signed type; the missing 1 is added back once unsigned.
    unsigned __int128 a =
        negative ? static_cast<unsigned __int128>(-(v + 1)) + 1 : static_cast<unsigned __int128>(v);
    unsigned __int128 scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    unsigned __int128 whole = a / scale, fraction = a % scale;
    QString digits;
    // Runs at least once, so a whole part of 0 still prints "0", as in "0.575".
    do {
        digits.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    QString decimals;
    // Takes exactly `places` digits, so inner zeros survive: a fraction of 50 with three places
    // gives "050", which is then cut to "05".
    for (int i = 0; i < places; ++i) {
        decimals.prepend(QChar(u'0' + int(fraction % 10)));
        fraction /= 10;
    }
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (!decimals.isEmpty())
        digits += QLatin1Char('.') + decimals;
    return negative && digits != QLatin1String("0") ? QLatin1Char('-') + digits : digits;
}

} // namespace

// The key breaks ties between equal or empty paper codes, which keeps the list order, and so the
// column order built from it, the same from call to call.
QList<PaperRef> papersOfSection(db::Db& db, qint64 sectionId, bool college) {
    const QString sql =
        college ? QStringLiteral("SELECT PAPER_ID, PAPER_NAME FROM PAPER_MASTER WHERE SEMESTER_ID = :sec "
                                 "ORDER BY PAPER_CODE_NUM NULLS FIRST, PAPER_ID")
                : QStringLiteral("SELECT PAPER_ID, PAPER_NAME FROM PAPER_MASTER WHERE COURSE_ID = "
                                 "(SELECT COURSE_ID FROM SEMESTER_MASTER WHERE SEMESTER_ID = :sec) "
                                 "ORDER BY PAPER_CODE_NUM NULLS FIRST, PAPER_ID");
    db::SqlQuery q(db, sql);
    q.bind(QStringLiteral(":sec"), sectionId).exec();
    QList<PaperRef> out;
    while (q.next())
        out << PaperRef{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

// The header has to match exactly, including the trailing blanks some headers carry. Headers such
// as "(Out Of) Q1" repeat for each paper, and the lookup answers for the first of them.
QString ResultSheet::text(int row, const QString& header) const {
    const int c = int(headers.indexOf(header));
    if (row < 0 || row >= rows.size() || c < 0 || c >= rows[row].size())
        return {};
    return rows[row][c].text;
}

ResultSheetBuilder::ResultSheetBuilder(db::Db& db) : m_db(db) {}

// Works in the wide type so that doubling the remainder or changing a sign cannot overflow on the
// way.
qint64 ResultSheetBuilder::roundHalfEven(qint64 num, qint64 den) {
    return qint64(roundHalfEvenWide(num, den));
}

QString ResultSheetBuilder::band(qint64 obtained, qint64 maximum) {
    return bandWide(obtained, maximum);
}

// The order of the checks decides: one counted "Re-Exam" settles the result, even without a
// percent. Otherwise a counted "Distn" only adds a suffix to the division taken from the percent,
// so 5800 (58.00 per cent) gives "2nd Division (Distn)". Neither branch has a separate division
// from 75 per cent up.
QString ResultSheetBuilder::overall(const QStringList& countedBands, qint64 p, bool havePercent) {
    if (countedBands.contains(QStringLiteral("Re-Exam")))
        return QStringLiteral("Re-Exam");
    if (!havePercent)
        return {};
    if (countedBands.contains(QStringLiteral("Distn"))) {
        if (p < 3300)
            return QStringLiteral("Distn");
        if (p < 4500)
            return QStringLiteral("3rd Division (Distn)");
        if (p < 6000)
            return QStringLiteral("2nd Division (Distn)");
        return QStringLiteral("1st Division (Distn)");
    }
    if (p < 3300)
        return {};
    if (p < 4500)
        return QStringLiteral("3rd Division");
    if (p < 6000)
        return QStringLiteral("2nd Division");
    return QStringLiteral("1st Division");
}

ResultSheet ResultSheetBuilder::build(const ResultSheetRequest& req) {
    ResultSheet sheet;
    const QString type = req.admitType.trimmed();

    // Layout: five identity columns, a group of three per ticked term and paper, four totals.
    sheet.headers << QStringLiteral("ROLL NO  ") << QStringLiteral("CLASS  ") << QStringLiteral("NAME  ")
                  << QStringLiteral("F NAME  ") << QStringLiteral("M NAME  ");
    struct Group {
        int term;
        int paper;
    };
    QList<Group> groups;
    for (int t = 0; t < 4; ++t) {
        if (!req.terms[t])
            continue;
        const QString label = QLatin1String(kTermLabels[t]);
        // Terms are the outer loop, so all papers of Q1 come before those of Q2. Headers and
        // groups grow together, which puts group g in columns 5 + 3g to 7 + 3g.
        for (int p = 0; p < req.papers.size(); ++p) {
            sheet.headers << req.papers[p].name + QStringLiteral("  ") + label
                          << QStringLiteral("(Out Of) ") + label << QStringLiteral("(Result) ") + label;
            groups << Group{t, p};
        }
    }
    sheet.headers << QStringLiteral("TOTAL MARKS") << QStringLiteral("MARKS OBTAINED")
                  << QStringLiteral("PERCENT") << QStringLiteral("RESULT");

    // The papers' maxima and whether they count, by key.
    QHash<qint64, PaperFacts> papers;
    // Without papers the list in IN () would be empty, which is not valid SQL, so the query is
    // skipped.
    if (!req.papers.isEmpty()) {
        QStringList holders;
        for (int i = 0; i < req.papers.size(); ++i)
            holders << QStringLiteral(":p%1").arg(i);
        db::SqlQuery q(m_db,
                       QStringLiteral("SELECT PAPER_ID, MAX_MARKS, MAX_CLASSES, QUALIFYING FROM PAPER_MASTER "
                                      "WHERE PAPER_ID IN (%1)")
                           .arg(holders.join(QStringLiteral(", "))));
        for (int i = 0; i < req.papers.size(); ++i)
            q.bind(QStringLiteral(":p%1").arg(i), req.papers[i].id);
        q.exec();
        while (q.next()) {
            PaperFacts f;
            f.found = true;
            // Both parts are in hundredths, so times 10 gives thousandths: 8000 + 2000 becomes
            // 100000, a maximum of 100. Widening the first operand makes the whole sum 128-bit.
            f.maximum = (Wide(q.value(1).toLongLong()) + q.value(2).toLongLong()) * 10;
            // Only a stored 0 counts; an empty QUALIFYING keeps the paper out of the totals and
            // the overall result.
            f.counted = !q.value(3).isNull() && q.value(3).toLongLong() == 0;
            papers.insert(q.value(0).toLongLong(), f);
        }
    }

    // Every marks row of the section and type, by enrolment and paper.
    QHash<QPair<qint64, qint64>, TermValues> marks;
    {
        db::SqlQuery q(
            m_db, QStringLiteral("SELECT SEM_ID, PAPER_ID, TERM1_MAIN, TERM1_PREC, TERM2_MAIN, TERM2_PREC, "
                                 "ANNUAL_MAIN, ANNUAL_PREC, FINAL_CMAIN FROM MARKSHEET "
                                 "WHERE SEMESTER_ID = :sec AND UPPER(ADMIT_TYPE) = UPPER(:type) "
                                 "ORDER BY MARKSHEET_ID"));
        q.bind(QStringLiteral(":sec"), req.sectionId).bind(QStringLiteral(":type"), type).exec();
        while (q.next()) {
            const QPair<qint64, qint64> key{q.value(0).toLongLong(), q.value(1).toLongLong()};
            if (marks.contains(key))
                continue; // the first row found stands
            auto h = [&](int i) { return Wide(q.value(i).toLongLong()); };
            TermValues v;
            v.v[0] = (h(2) + h(3)) * 10;
            v.v[1] = (h(4) + h(5)) * 10;
            v.v[2] = (h(6) + h(7)) * 10;
            // FINAL_CMAIN is already in thousandths, unlike the six marks columns, so it is not
            // multiplied by 10.
            v.v[3] = h(8);
            marks.insert(key, v);
        }
    }

    // The students: current enrolments of the section and type, by name.
    db::SqlQuery s(
        m_db, QStringLiteral(
                  "SELECT STUDENT_SEM_DETAILS.SEM_ID, STUDENT_SEM_DETAILS.REG_NO, COURSE_MASTER.COURSE_NAME, "
                  "SEMESTER_MASTER.SEMESTER_NAME, STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, "
                  "STUDENT_MASTER.M_NAME FROM STUDENT_SEM_DETAILS "
                  "INNER JOIN STUDENT_MASTER ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID "
                  "LEFT JOIN COURSE_MASTER ON COURSE_MASTER.COURSE_ID = STUDENT_SEM_DETAILS.COURSE_ID "
                  "LEFT JOIN SEMESTER_MASTER ON SEMESTER_MASTER.SEMESTER_ID = "
                  "STUDENT_SEM_DETAILS.SEMESTER_ID "
                  "WHERE STUDENT_SEM_DETAILS.SEMESTER_ID = :sec "
                  "AND UPPER(TRIM(COALESCE(STUDENT_SEM_DETAILS.HOSTELAR, ''))) = UPPER(:type) "
                  "AND UPPER(COALESCE(STUDENT_SEM_DETAILS.STUDENT_STATUS, '')) NOT IN ('FAIL', "
                  "'UPGRADED', 'RE-ADMISSION', 'DROP-OUT', 'EXPELLED', 'TC', 'MIGRATED') "
                  "ORDER BY COALESCE(STUDENT_MASTER.STUDENT_NAME, ''), STUDENT_SEM_DETAILS.SEM_ID"));
    s.bind(QStringLiteral(":sec"), req.sectionId).bind(QStringLiteral(":type"), type).exec();
    while (s.next()) {
        const qint64 semId = s.value(0).toLongLong();
        QList<SheetCell> row;
        row << SheetCell{s.value(1).toString()};
        // The outer joins keep a student whose course or section row is missing; the class cell is
        // then left empty rather than half filled.
        const bool classKnown = !s.value(2).isNull() && !s.value(3).isNull();
        row << SheetCell{classKnown ? s.value(2).toString() + QStringLiteral(" (") + s.value(3).toString() +
                                          QStringLiteral(")")
                                    : QString()};
        row << SheetCell{s.value(4).toString()} << SheetCell{s.value(5).toString()}
            << SheetCell{s.value(6).toString()};

        Wide obtainedTotal = 0, maximumTotal = 0; // whole marks
        QStringList countedBands;
        for (const Group& g : groups) {
            const PaperRef& paper = req.papers[g.paper];
            const auto m = marks.constFind({semId, paper.id});
            const PaperFacts facts = papers.value(paper.id);
            if (m == marks.constEnd()) {
                row << SheetCell{} << SheetCell{} << SheetCell{};
                continue; // no marks row: nothing shown, nothing added
            }
            const Wide obtained = m->v[g.term];
            row << SheetCell{wideText(obtained, 3), true};
            // Marks of a paper missing from the master are shown, but without a maximum they get
            // no band and add nothing to the totals.
            if (!facts.found) {
                row << SheetCell{} << SheetCell{};
                continue;
            }
            const QString b = bandWide(obtained, facts.maximum);
            row << SheetCell{wideText(facts.maximum, 3), true} << SheetCell{b};
            // A paper adds its full maximum once per ticked term with marks. Rounding at each step
            // makes the total depend on the steps: 57.5 becomes 58, and another 57.5 makes 115.5,
            // which becomes 116 although the plain sum is 115.
            if (facts.counted) {
                // Each running total is taken to the nearest whole mark as it grows.
                obtainedTotal = roundHalfEvenWide(obtainedTotal * 1000 + obtained, 1000);
                maximumTotal = roundHalfEvenWide(maximumTotal * 1000 + facts.maximum, 1000);
                countedBands << b;
            }
        }
        const bool havePercent = maximumTotal != 0;
        // The factor 10000 gives hundredths of a per cent: 116 out of 200 is 5800, printed as
        // "58".
        const Wide percent = havePercent ? roundHalfEvenWide(obtainedTotal * 10000, maximumTotal) : 0;
        // The overall result only compares the percent with its bands.
        const qint64 comparedPercent = qint64(std::clamp<Wide>(percent, std::numeric_limits<qint64>::min(),
                                                               std::numeric_limits<qint64>::max()));
        // These four cells follow the order of the last four headers. With no counted maximum both
        // totals read "0", and the percent is an empty text cell.
        row << SheetCell{wideText(maximumTotal, 0), true} << SheetCell{wideText(obtainedTotal, 0), true}
            << SheetCell{havePercent ? wideText(percent, 2) : QString(), havePercent}
            << SheetCell{overall(countedBands, comparedPercent, havePercent)};
        sheet.rows << row;
    }
    return sheet;
}

} // namespace telvo::exams
