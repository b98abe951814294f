#include "feecards/DueReports.h"

#include "feecards/FeeCardBuilder.h"
#include "platform/db/Db.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportView.h"
#include "platform/ui/ScreenRegistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::feecards {

namespace {

// Legal landscape, 10 mm margins: 335.6 mm of width.
constexpr double kWidth = 335.6;
constexpr double kFirstMonth = 62, kMonthWidth = 20.5;
constexpr double kTotalX = kFirstMonth + 12 * kMonthWidth;

// The school year's months in the order the reports show them.
const char* const kSchoolYear[] = {"JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER",
                                   "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE"};
const char* const kShort[] = {"Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
                              "Jan", "Feb", "Mar", "Apr", "May", "Jun"};

struct Line {
    const char* label;
    int kind; // 0 paid, 1 refund, 2 exempt, 3 due, 4 balance
};
const Line kLines[] = {{"Paid", 0}, {"Refund", 1}, {"Exempt", 2}, {"Due", 3}, {"Balance", 4}};

QString expr(const QString& m, int kind) {
    switch (kind) {
    case 0:
        return m;
    case 1:
        return m + QStringLiteral("_REFUND");
    case 2:
        return m + QStringLiteral("_EXEMPT");
    case 3:
        return m + QStringLiteral("_DUE");
    default:
        return QStringLiteral("%1_DUE - %1 + %1_REFUND - %1_EXEMPT").arg(m);
    }
}

QString num(double v) {
    return QString::number(v, 'f', 1);
}

// Five lines of the twelve months and the year: the fields of a record, or
// the sums of a group or of the report.
QString block(const char* element, double top, bool bold, bool labelled) {
    QString out;
    double y = top;
    for (const Line& l : kLines) {
        if (labelled)
            out += QStringLiteral("<text x=\"%1\" y=\"%2\" w=\"14\" h=\"4.3\" size=\"6.5\" color=\"#505050\" "
                                  "align=\"right\">%3</text>")
                       .arg(num(kFirstMonth - 15), num(y), QLatin1String(l.label));
        else
            out += QStringLiteral("<text x=\"1\" y=\"%1\" w=\"%2\" h=\"4.3\" bold=\"true\">Total %3</text>")
                       .arg(num(y), num(kFirstMonth - 2), QLatin1String(l.label));
        QStringList year;
        for (int i = 0; i < 12; ++i) {
            const QString e = expr(QLatin1String(kSchoolYear[i]), l.kind);
            year << e;
            out += QStringLiteral("<%1 column=\"%2\" format=\"money\"%3 x=\"%4\" y=\"%5\" w=\"%6\" h=\"4.3\" "
                                  "align=\"right\"%7/>")
                       .arg(QLatin1String(element), e,
                            l.kind == 4 ? QString() : QStringLiteral(" zero=\"blank\""),
                            num(kFirstMonth + i * kMonthWidth), num(y), num(kMonthWidth),
                            bold ? QStringLiteral(" bold=\"true\"") : QString());
        }
        out += QStringLiteral(
                   "<%1 column=\"%2\" format=\"money\" x=\"%3\" y=\"%4\" w=\"%5\" h=\"4.3\" align=\"right\" "
                   "bold=\"true\"/>")
                   .arg(QLatin1String(element), year.join(QStringLiteral(" + ")), num(kTotalX), num(y),
                        num(kWidth - kTotalX));
        y += 4.3;
    }
    return out;
}

constexpr double kBlock = 5 * 4.3;

QString heading() {
    QString h =
        QStringLiteral(
            "<page size=\"Legal\" orientation=\"landscape\" margins=\"10\"/><font family=\"Noto Sans\" "
            "size=\"7.5\"/><reportheader height=\"16\"><textobject name=\"txtFirmName\" x=\"0\" y=\"0\" "
            "w=\"%1\" h=\"8\" size=\"13\" bold=\"true\" align=\"center\"/><textobject name=\"txtTitle\" "
            "x=\"0\" y=\"8\" w=\"%1\" h=\"6\" size=\"10\" bold=\"true\" align=\"center\"/></reportheader>"
            "<pageheader height=\"7\"><box x=\"0\" y=\"0\" w=\"%1\" h=\"6\" width=\"0.2\" fill=\"#e8e8e8\"/>")
            .arg(num(kWidth));
    for (int i = 0; i < 12; ++i)
        h += QStringLiteral("<text x=\"%1\" y=\"0\" w=\"%2\" h=\"6\" align=\"right\" bold=\"true\">%3</text>")
                 .arg(num(kFirstMonth + i * kMonthWidth), num(kMonthWidth), QLatin1String(kShort[i]));
    h += QStringLiteral("<text x=\"%1\" y=\"0\" w=\"%2\" h=\"6\" align=\"right\" bold=\"true\">Total</text>")
             .arg(num(kTotalX), num(kWidth - kTotalX - 1));
    return h;
}

QString footer() {
    return QStringLiteral(
               "<reportfooter height=\"%1\"><line x1=\"0\" y1=\"0.5\" x2=\"%2\" y2=\"0.5\" width=\"0.4\"/>")
               .arg(num(kBlock + 2), num(kWidth)) +
           block("sum", 1, true, false) +
           QStringLiteral("</reportfooter><pagefooter height=\"6\"><pageno x=\"0\" y=\"1\" w=\"%1\" h=\"5\" "
                          "align=\"right\">Page {page} of {pages}</pageno></pagefooter>")
               .arg(num(kWidth));
}

QString dueAsonXml() {
    QString x = QStringLiteral("<report name=\"dsrDueAson\" title=\"Studentwise Due Report\">") + heading();
    x += QStringLiteral("<text x=\"1\" y=\"0\" w=\"50\" h=\"6\" bold=\"true\">Student</text></pageheader>");
    x += QStringLiteral("<detail height=\"%1\">").arg(num(kBlock + 0.6));
    x += QStringLiteral("<field x=\"1\" y=\"0\" w=\"45\" h=\"4.3\" bold=\"true\" column=\"STUDENT_NAME\"/>"
                        "<field x=\"1\" y=\"4.3\" w=\"45\" h=\"4.3\">Reg. No. {REG_NO}</field>"
                        "<field x=\"1\" y=\"8.6\" w=\"45\" h=\"4.3\">Ph. {PHONE1}</field>");
    x += block("field", 0, false, true);
    x += QStringLiteral(
             "<line x1=\"0\" y1=\"%1\" x2=\"%2\" y2=\"%1\" width=\"0.1\" color=\"#b0b0b0\"/></detail>")
             .arg(num(kBlock + 0.3), num(kWidth));
    return x + footer() + QStringLiteral("</report>");
}

QString ledgerXml() {
    QString x =
        QStringLiteral("<report name=\"dsrFeesLedgerMonthly\" title=\"Monthly Fee Ledger\">") + heading();
    x += QStringLiteral("<text x=\"1\" y=\"0\" w=\"50\" h=\"6\" bold=\"true\">Fee Head</text></pageheader>");
    // Class and section, then the student (name and registration number, so
    // that two students of one name stay apart).
    x += QStringLiteral(
        "<group column=\"COURSE_NAME\" order=\"none\"><header height=\"0\"/><footer height=\"0\"/></group>"
        "<group column=\"SEMESTER_NAME\" order=\"none\" repeatheader=\"true\"><header height=\"7\">"
        "<field x=\"0\" y=\"1\" w=\"200\" h=\"5\" size=\"9\" bold=\"true\">Class {COURSE_NAME} - "
        "{SEMESTER_NAME}</field></header><footer height=\"0\"/></group>"
        "<group column=\"STUDENT_NAME\" order=\"none\"><header height=\"0\"/><footer height=\"0\"/></group>");
    x += QStringLiteral(
             "<group column=\"REG_NO\" order=\"none\" keeptogether=\"true\" repeatheader=\"true\">"
             "<header height=\"6\"><field x=\"0\" y=\"0.5\" w=\"120\" h=\"5\" bold=\"true\">{STUDENT_NAME}"
             "</field><field x=\"120\" y=\"0.5\" w=\"80\" h=\"5\">Reg. No. {REG_NO}</field><field "
             "x=\"200\" y=\"0.5\" w=\"80\" h=\"5\">Ph. {PHONE1}</field><line x1=\"0\" y1=\"5.8\" "
             "x2=\"%1\" y2=\"5.8\" width=\"0.2\"/></header><footer height=\"%2\"><line x1=\"0\" "
             "y1=\"0.4\" x2=\"%1\" y2=\"0.4\" width=\"0.3\"/>")
             .arg(num(kWidth), num(kBlock + 1.5));
    x += block("sum", 0.8, true, false) + QStringLiteral("</footer></group>");
    x += QStringLiteral(
             "<detail height=\"%1\"><field x=\"1\" y=\"0\" w=\"45\" h=\"4.3\" column=\"LEDGER_NAME\"/>")
             .arg(num(kBlock + 0.6));
    x += block("field", 0, false, true);
    x += QStringLiteral(
             "<line x1=\"0\" y1=\"%1\" x2=\"%2\" y2=\"%1\" width=\"0.1\" color=\"#b0b0b0\"/></detail>")
             .arg(num(kBlock + 0.3), num(kWidth));
    return x + footer() + QStringLiteral("</report>");
}

// The exact sums of the columns. Most cells of a card are 0: SQLite adds
// only the others (cheaper than adding the zeros); PostgreSQL adds every cell
// as a BIGINT (cheaper than testing each one first).
QString sums(const QStringList& columns) {
    const db::Dialect& d = db::Db::main().dialect();
    QStringList out;
    for (const QString& c : columns)
        out << (d.isSqlite()
                    ? QStringLiteral("CAST(COALESCE(SUM(%1) FILTER (WHERE %1 <> 0), 0) AS BIGINT) AS %1").arg(c)
                    : QStringLiteral("COALESCE(%1, 0) AS %2").arg(d.sumPaise(c), c));
    return out.join(QStringLiteral(", "));
}

QStringList family(const QString& suffix) {
    QStringList out;
    for (const QString& m : feeMonths())
        out << m + suffix;
    return out;
}

const QStringList kEnrolment = {"STUDENT_ID", "SEM_ID",     "UNIVERSITY_ID", "COURSE_ID", "SEMESTER_ID",
                                "REG_NO",     "REG_NO_NUM", "STUDENT_NAME",  "PHONE1"};
const QStringList kNames = {"LEDGER_ID", "LEDGER_NAME", "COURSE_NAME", "SEMESTER_NAME"};

// The columns every row of a group carries alike (the rows of one enrolment
// carry the same enrolment columns, those of one enrolment and head the same
// names too), the group's keys as they are. SQLite takes the others from any
// row of the group; PostgreSQL allows no such column and takes the least,
// which is that same value: one key to hash per row instead of nine, three of
// them texts.
QString alike(const QStringList& columns, const QStringList& keys) {
    const bool sqlite = db::Db::main().dialect().isSqlite();
    QStringList out;
    for (const QString& c : columns)
        out << (sqlite || keys.contains(c) ? c : QStringLiteral("MIN(%1) AS %1").arg(c));
    return out.join(QStringLiteral(", "));
}

} // namespace

void registerDueDesigns() {
    static const bool once = [] {
        report::ReportLayout::registerBuiltInXml(QStringLiteral("dsrDueAson"), dueAsonXml());
        report::ReportLayout::registerBuiltInXml(QStringLiteral("dsrFeesLedgerMonthly"), ledgerXml());
        return true;
    }();
    (void)once;
}

QString DueReportWindow::windowName(Kind kind) {
    return kind == Kind::DueAson ? QStringLiteral("rptDueAson") : QStringLiteral("rptFeesLedgerMonthly");
}

report::ReportQuery DueReportWindow::query(Kind kind, const QString& title) {
    if (kind == Kind::DueAson) {
        const QStringList keys = {QStringLiteral("SEM_ID")};
        return {QStringLiteral("SELECT ") + alike(kEnrolment, keys) + QStringLiteral(", ") +
                    sums(family(QString()) + family(QStringLiteral("_DUE")) +
                         family(QStringLiteral("_REFUND")) + family(QStringLiteral("_EXEMPT"))) +
                    QStringLiteral(" FROM FEE_CARD GROUP BY SEM_ID ORDER BY STUDENT_NAME, REG_NO, SEM_ID"),
                {},
                title};
    }
    const QStringList keys = {QStringLiteral("SEM_ID"), QStringLiteral("LEDGER_ID")};
    return {
        QStringLiteral("SELECT ") + alike(kEnrolment, keys) + QStringLiteral(", ") +
            sums(family(QString()) + family(QStringLiteral("_DUE"))) + QStringLiteral(", ") +
            alike(kNames, keys) + QStringLiteral(", ") +
            sums(family(QStringLiteral("_REFUND")) + family(QStringLiteral("_EXEMPT"))) +
            QStringLiteral(" FROM FEE_CARD GROUP BY SEM_ID, LEDGER_ID ORDER BY COURSE_NAME, SEMESTER_NAME, "
                           "STUDENT_NAME, REG_NO, SEM_ID, LEDGER_NAME"),
        {},
        title};
}

DueReportWindow::DueReportWindow(Kind kind, const QString& title, QWidget* parent)
    : ReportCriteriaScreen(windowName(kind),
                           kind == Kind::DueAson ? QStringLiteral("Studentwise Due Report...")
                                                 : QStringLiteral("Monthly Fee Ledger..."),
                           (registerDueDesigns(), kind == Kind::DueAson
                                                      ? QStringLiteral("dsrDueAson")
                                                      : QStringLiteral("dsrFeesLedgerMonthly")),
                           parent, Viewer::Embedded),
      m_kind(kind), m_title(title) {
    setAttribute(Qt::WA_DeleteOnClose);
    criteria()->hide(); // the window has no criteria: the run that opens it chose them
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 4, 2);
    auto* print = new QPushButton(QStringLiteral("    &Print"), bar);
    print->setObjectName(QStringLiteral("cmdPrint"));
    auto* close = new QPushButton(QStringLiteral("     &Close"), bar);
    close->setObjectName(QStringLiteral("cmdClose"));
    h->addWidget(print);
    h->addWidget(close);
    h->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
    connect(print, &QPushButton::clicked, this, [this] { viewer()->printWithDialog(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    reload(title);
}

void DueReportWindow::reload(const QString& title) {
    if (showQuery(query(m_kind, title)))
        m_title = title;
}

DueReportWindow* showDueReport(DueReportWindow::Kind kind, const QString& title) {
    bool made = false;
    QWidget* w = ui::openOnce(DueReportWindow::windowName(kind), [&] {
        made = true;
        return new DueReportWindow(kind, title);
    });
    auto* window = qobject_cast<DueReportWindow*>(w);
    if (window && !made)
        window->reload(title);
    return window;
}

void DueReportWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    ReportCriteriaScreen::keyPressEvent(e);
}

} // namespace telvo::feecards
