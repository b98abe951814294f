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

// The exact sums of the columns. Most cells of a card are 0: SQLite adds
// only the others (cheaper than adding the zeros); PostgreSQL adds every cell
// as a BIGINT (cheaper than testing each one first).
QString sums(const QStringList& columns) {
    const db::Dialect& d = db::Db::main().dialect();
    QStringList out;
    for (const QString& c : columns)
        out << (d.isSqlite()
                    ? QStringLiteral("CAST(COALESCE(SUM(%1) FILTER (WHERE %1 <> 0), 0) AS BIGINT) AS %1")
                          .arg(c)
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

QString DueReportWindow::windowName(Kind kind) {
    return kind == Kind::DueAson ? QStringLiteral("rptDueAson") : QStringLiteral("rptFeesLedgerMonthly");
}

report::ReportQuery DueReportWindow::query(Kind kind, const QString& title) {
    if (kind == Kind::DueAson) {
        const QStringList keys = {QStringLiteral("SEM_ID")};
        return {QStringLiteral("SELECT ") + alike(kEnrolment, keys) + QStringLiteral(", ") +
                    sums(family(QString()) + family(QStringLiteral("_DUE")) +
                         family(QStringLiteral("_REFUND")) + family(QStringLiteral("_EXEMPT"))) +
                    QStringLiteral(" FROM FEE_CARD GROUP BY SEM_ID ORDER BY STUDENT_NAME NULLS FIRST, REG_NO "
                                   "NULLS FIRST, SEM_ID NULLS FIRST"),
                {},
                title};
    }
    const QStringList keys = {QStringLiteral("SEM_ID"), QStringLiteral("LEDGER_ID")};
    return {QStringLiteral("SELECT ") + alike(kEnrolment, keys) + QStringLiteral(", ") +
                sums(family(QString()) + family(QStringLiteral("_DUE"))) + QStringLiteral(", ") +
                alike(kNames, keys) + QStringLiteral(", ") +
                sums(family(QStringLiteral("_REFUND")) + family(QStringLiteral("_EXEMPT"))) +
                QStringLiteral(" FROM FEE_CARD GROUP BY SEM_ID, LEDGER_ID ORDER BY COURSE_NAME NULLS FIRST, "
                               "SEMESTER_NAME NULLS FIRST, "
                               "STUDENT_NAME NULLS FIRST, REG_NO NULLS FIRST, SEM_ID NULLS FIRST, "
                               "LEDGER_NAME NULLS FIRST, LEDGER_ID NULLS FIRST"),
            {},
            title};
}

DueReportWindow::DueReportWindow(Kind kind, const QString& title, QWidget* parent)
    : ReportCriteriaScreen(
          windowName(kind),
          kind == Kind::DueAson ? QStringLiteral("Studentwise Due Report...")
                                : QStringLiteral("Monthly Fee Ledger..."),
          (kind == Kind::DueAson ? QStringLiteral("dsrDueAson") : QStringLiteral("dsrFeesLedgerMonthly")),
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
