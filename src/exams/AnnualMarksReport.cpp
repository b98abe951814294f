#include "exams/AnnualMarksReport.h"

#include "platform/report/ReportLayout.h"

#include <QStringList>

namespace telvo::exams {

namespace {

const char* const kColumns =
    "SELECT STUDENT_MASTER.STUDENT_ID, STUDENT_MASTER.REG_NO, STUDENT_MASTER.REG_NO_NUM, "
    "STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, STUDENT_MASTER.PHONE1, STUDENT_SEM_DETAILS.SEM_ID, "
    "COURSE_MASTER.COURSE_ID, COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_ID, "
    "SEMESTER_MASTER.SEMESTER_NAME, PAPER_MASTER.PAPER_ID, PAPER_MASTER.PAPER_CODE, PAPER_MASTER.PAPER_NAME, "
    "SESSION_MASTER.SESSION_ID, SESSION_MASTER.SESSION_NAME, EXAM_MASTER.EXAM_ID, EXAM_MASTER.EXAM_NAME, "
    "STUDENT_MARKS.RESULT_ID, STUDENT_MARKS.EXAM_DATE, STUDENT_MARKS.EXAM_MONTH, STUDENT_MARKS.EXAM_YEAR, "
    "STUDENT_MARKS.MAX_MARKS, STUDENT_MARKS.QUALIFYING_MARKS, STUDENT_MARKS.OBTAINED_MARKS, "
    "STUDENT_MARKS.PRESENT, STUDENT_MARKS.REMARK "
    "FROM STUDENT_MARKS "
    "INNER JOIN STUDENT_SEM_DETAILS ON STUDENT_SEM_DETAILS.SEM_ID = STUDENT_MARKS.SEM_ID "
    "INNER JOIN STUDENT_MASTER ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID "
    "INNER JOIN PAPER_MASTER ON PAPER_MASTER.PAPER_ID = STUDENT_MARKS.PAPER_ID "
    "INNER JOIN COURSE_MASTER ON COURSE_MASTER.COURSE_ID = STUDENT_SEM_DETAILS.COURSE_ID "
    "AND COURSE_MASTER.COURSE_ID = PAPER_MASTER.COURSE_ID "
    "INNER JOIN SEMESTER_MASTER ON SEMESTER_MASTER.SEMESTER_ID = STUDENT_MARKS.SEMESTER_ID "
    "AND SEMESTER_MASTER.SEMESTER_ID = STUDENT_SEM_DETAILS.SEMESTER_ID "
    "AND SEMESTER_MASTER.SEMESTER_ID = PAPER_MASTER.SEMESTER_ID "
    "AND SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID "
    "INNER JOIN SESSION_MASTER ON SESSION_MASTER.SESSION_ID = STUDENT_MARKS.SESSION_ID "
    "AND SESSION_MASTER.SESSION_ID = STUDENT_SEM_DETAILS.SESSION_ID "
    "INNER JOIN EXAM_MASTER ON EXAM_MASTER.EXAM_ID = STUDENT_MARKS.EXAM_ID ";

// " AND column IN (:x0, :x1, ...)" with every key bound; nothing when none is picked.
QString inList(const QString& column, const QString& prefix, const QList<qint64>& keys, QVariantMap& binds) {
    if (keys.isEmpty())
        return {};
    QStringList holders;
    for (int i = 0; i < keys.size(); ++i) {
        const QString name = QStringLiteral(":%1%2").arg(prefix).arg(i);
        holders << name;
        binds.insert(name, QVariant::fromValue<qlonglong>(keys[i]));
    }
    return QStringLiteral(" AND %1 IN (%2)").arg(column, holders.join(QStringLiteral(", ")));
}

const char* const kDesign = R"(<report name="dsrStudentMarksAnnual" title="Annual Performance of Students">
  <page size="A4" orientation="landscape" margins="10"/>
  <font family="Noto Sans" size="8"/>
  <sort column="STUDENT_NAME"/>
  <sort column="EXAM_NAME"/>
  <sort column="PAPER_NAME"/>
  <reportheader height="16">
    <textobject name="txtFirmName" x="0" y="0" w="277" h="8" align="center" size="13" bold="true">FIRM</textobject>
    <textobject name="txtTitle" x="0" y="8" w="277" h="7" align="center" size="11" bold="true" underline="true">EXAM/TEST RESULT OF STUDENTS</textobject>
  </reportheader>
  <pageheader height="8">
    <text x="0" y="1" w="40" h="6" bold="true">Exam</text>
    <text x="40" y="1" w="20" h="6" bold="true">Code</text>
    <text x="60" y="1" w="60" h="6" bold="true">Paper</text>
    <text x="120" y="1" w="24" h="6" bold="true">Date</text>
    <text x="144" y="1" w="22" h="6" bold="true" align="right">Max</text>
    <text x="166" y="1" w="22" h="6" bold="true" align="right">Min</text>
    <text x="188" y="1" w="22" h="6" bold="true" align="right">Obtained</text>
    <text x="214" y="1" w="16" h="6" bold="true">Present</text>
    <text x="230" y="1" w="47" h="6" bold="true">Remark</text>
    <line x1="0" y1="7.5" x2="277" y2="7.5" width="0.3"/>
  </pageheader>
  <group column="STUDENT_ID" order="none" keeptogether="true" repeatheader="true">
    <header height="7">
      <field x="0" y="1" w="277" h="6" bold="true">{STUDENT_NAME}   S/o {F_NAME}   Reg. No. {REG_NO}   {COURSE_NAME} - {SEMESTER_NAME}   Session {SESSION_NAME}</field>
    </header>
    <footer height="3"/>
  </group>
  <detail height="5">
    <field column="EXAM_NAME" x="0" y="0" w="40" h="5"/>
    <field column="PAPER_CODE" x="40" y="0" w="20" h="5"/>
    <field column="PAPER_NAME" x="60" y="0" w="60" h="5"/>
    <field column="EXAM_DATE" format="date" x="120" y="0" w="24" h="5"/>
    <field column="MAX_MARKS" format="money" x="144" y="0" w="22" h="5" align="right"/>
    <field column="QUALIFYING_MARKS" format="money" x="166" y="0" w="22" h="5" align="right"/>
    <field column="OBTAINED_MARKS" format="money" x="188" y="0" w="22" h="5" align="right"/>
    <field column="PRESENT" x="214" y="0" w="16" h="5"/>
    <field column="REMARK" x="230" y="0" w="47" h="5"/>
  </detail>
  <pagefooter height="7">
    <pageno x="0" y="1" w="277" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)";

} // namespace

std::optional<AnnualMarksQuery> annualMarksQuery(const AnnualMarksCriteria& c) {
    if (!c.sessionId)
        return std::nullopt;
    AnnualMarksQuery q;
    q.binds.insert(QStringLiteral(":session"), QVariant::fromValue<qlonglong>(*c.sessionId));
    q.sql = QLatin1String(kColumns) + QStringLiteral("WHERE SESSION_MASTER.SESSION_ID = :session");
    q.sql += inList(QStringLiteral("EXAM_MASTER.EXAM_ID"), QStringLiteral("exam"), c.exams, q.binds);
    q.sql +=
        inList(QStringLiteral("SEMESTER_MASTER.SEMESTER_ID"), QStringLiteral("sec"), c.sections, q.binds);
    q.sql +=
        inList(QStringLiteral("STUDENT_MASTER.STUDENT_ID"), QStringLiteral("student"), c.students, q.binds);
    return q;
}

void registerAnnualMarksDesign() {
    report::ReportLayout::registerBuiltInXml(QStringLiteral("dsrStudentMarksAnnual"),
                                             QString::fromUtf8(kDesign));
}

} // namespace telvo::exams
