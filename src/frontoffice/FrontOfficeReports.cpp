#include "frontoffice/FrontOfficeReports.h"

#include "platform/core/Dates.h"
#include "platform/core/Session.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

namespace telvo::frontoffice {

namespace {

const char* const kReceiptDesign = R"(<report name="dsrEnquiryReceipt" title="Form/Prospectus Fee Receipt">
  <page size="210x148" orientation="portrait" margins="10" fit="onesheet"/>
  <font family="Noto Sans" size="9"/>
  <detail height="118" newpage="true">
    <textobject name="txtFirmName" x="0" y="0" w="190" h="8" align="center" size="13" bold="true">FIRM</textobject>
    <text x="0" y="9" w="190" h="7" align="center" size="11" bold="true" underline="true">FORM/PROSPECTUS FEE RECEIPT</text>
    <text x="0" y="20" w="30" h="6" bold="true">Receipt No :</text>
    <field column="FEE_VNO_TXT" x="30" y="20" w="60" h="6"/>
    <text x="120" y="20" w="25" h="6" bold="true">Date :</text>
    <field column="FEE_DATE" format="date" x="145" y="20" w="45" h="6"/>
    <text x="0" y="28" w="30" h="6" bold="true">Enquiry No :</text>
    <field column="EC_NO_TXT" x="30" y="28" w="60" h="6"/>
    <text x="120" y="28" w="25" h="6" bold="true">Enq. Date :</text>
    <field column="FORM_DATE" format="date" x="145" y="28" w="45" h="6"/>
    <text x="0" y="36" w="30" h="6" bold="true">Name :</text>
    <field column="ENQUIRY_NAME" x="30" y="36" w="160" h="6"/>
    <text x="0" y="44" w="30" h="6" bold="true">Father/Mother :</text>
    <field column="F_NAME" x="30" y="44" w="160" h="6"/>
    <text x="0" y="52" w="30" h="6" bold="true">Class :</text>
    <field column="COURSE_NAME" x="30" y="52" w="60" h="6"/>
    <text x="120" y="52" w="25" h="6" bold="true">Session :</text>
    <field column="SESSION_NAME" x="145" y="52" w="45" h="6"/>
    <text x="0" y="60" w="30" h="6" bold="true">Address :</text>
    <field column="PERMANENT_ADD" x="30" y="60" w="160" h="6"/>
    <text x="0" y="68" w="30" h="6" bold="true">Phone :</text>
    <field column="PHONE1" x="30" y="68" w="60" h="6"/>
    <line x1="0" y1="77" x2="190" y2="77" width="0.3"/>
    <text x="0" y="79" w="120" h="6" bold="true">Form and Prospectus Fee</text>
    <field column="FEE_AMOUNT" format="money" separators="true" x="140" y="79" w="50" h="6" align="right" bold="true"/>
    <line x1="0" y1="86" x2="190" y2="86" width="0.3"/>
    <field column="FEE_AMOUNT" format="words" x="0" y="88" w="190" h="6"/>
    <text x="0" y="96" w="30" h="6">Remark :</text>
    <field column="FEE_REMARK" x="30" y="96" w="160" h="6"/>
    <text x="0" y="104" w="30" h="6">Paid in :</text>
    <field column="PAY_MODE" x="30" y="104" w="40" h="6"/>
    <text x="140" y="110" w="50" h="6" align="right">Signature</text>
  </detail>
</report>)";

const char* const kRegisterDesign = R"(<report name="dsrEnquiry" title="Enquiry Report">
  <page size="A4" orientation="landscape" margins="10"/>
  <font family="Noto Sans" size="8"/>
  <reportheader height="22">
    <textobject name="txtFirmName" x="0" y="0" w="277" h="7" align="center" size="13" bold="true">FIRM</textobject>
    <textobject name="txtAddress" x="0" y="7" w="277" h="5" align="center"></textobject>
    <textobject name="txtTitle" x="0" y="12" w="277" h="6" align="center" size="11" bold="true" underline="true">ENQUIRY DETAILS</textobject>
    <textobject name="txtPeriod" x="0" y="17" w="277" h="5" align="center"></textobject>
  </reportheader>
  <pageheader height="8">
    <text x="0" y="1" w="12" h="6" bold="true">Enq No</text>
    <text x="12" y="1" w="22" h="6" bold="true">Date</text>
    <text x="34" y="1" w="45" h="6" bold="true">Name</text>
    <text x="79" y="1" w="40" h="6" bold="true">Father/Mother</text>
    <text x="119" y="1" w="32" h="6" bold="true">Class</text>
    <text x="151" y="1" w="20" h="6" bold="true">Session</text>
    <text x="171" y="1" w="30" h="6" bold="true">Phone</text>
    <text x="201" y="1" w="26" h="6" bold="true">Status</text>
    <text x="227" y="1" w="25" h="6" bold="true">Receipt</text>
    <text x="252" y="1" w="25" h="6" bold="true">Attended By</text>
    <line x1="0" y1="7.5" x2="277" y2="7.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field column="EC_NO" format="number" decimals="0" x="0" y="0" w="12" h="5"/>
    <field column="FORM_DATE" format="date" x="12" y="0" w="22" h="5"/>
    <field column="ENQUIRY_NAME" x="34" y="0" w="45" h="5"/>
    <field column="F_NAME" x="79" y="0" w="40" h="5"/>
    <field column="COURSE_NAME" x="119" y="0" w="32" h="5"/>
    <field column="SESSION_NAME" x="151" y="0" w="20" h="5"/>
    <field column="PHONE1" x="171" y="0" w="30" h="5"/>
    <field column="ENQUIRY_STATUS" x="201" y="0" w="26" h="5"/>
    <field column="FEE_VNO_TXT" x="227" y="0" w="25" h="5"/>
    <field column="CONSULTED_BY" x="252" y="0" w="25" h="5"/>
  </detail>
  <reportfooter height="8">
    <count x="0" y="2" w="80" h="5" prefix="Enquiries: " bold="true"/>
  </reportfooter>
  <pagefooter height="7">
    <pageno x="0" y="1" w="277" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)";

const char* const kFormDesign = R"(<report name="dsrEnquiryForm" title="Enquiry Form">
  <page size="A4" orientation="portrait" margins="12" fit="onesheet"/>
  <font family="Noto Sans" size="10"/>
  <detail height="160" newpage="true">
    <textobject name="txtFirmName" x="0" y="0" w="186" h="8" align="center" size="14" bold="true">FIRM</textobject>
    <textobject name="txtAddress" x="0" y="8" w="186" h="6" align="center"></textobject>
    <textobject name="txtTitle" x="0" y="15" w="186" h="8" align="center" size="12" bold="true" underline="true">ENQUIRY FORM</textobject>
    <text x="0" y="28" w="45" h="7" bold="true">Enquiry No :</text>
    <field column="EC_NO_TXT" x="45" y="28" w="50" h="7"/>
    <text x="110" y="28" w="30" h="7" bold="true">Date :</text>
    <field column="FORM_DATE" format="date" x="140" y="28" w="46" h="7"/>
    <text x="0" y="38" w="45" h="7">Name :</text>
    <field column="ENQUIRY_NAME" x="45" y="38" w="141" h="7" bold="true"/>
    <text x="0" y="46" w="45" h="7">Date of Birth :</text>
    <field column="DOB" format="date" x="45" y="46" w="50" h="7"/>
    <text x="110" y="46" w="30" h="7">Sex :</text>
    <field column="SEX" x="140" y="46" w="46" h="7"/>
    <text x="0" y="54" w="45" h="7">Class / Course :</text>
    <field column="COURSE_NAME" x="45" y="54" w="60" h="7"/>
    <text x="110" y="54" w="30" h="7">Session :</text>
    <field column="SESSION_NAME" x="140" y="54" w="46" h="7"/>
    <text x="0" y="62" w="45" h="7">Father/Mother :</text>
    <field column="F_NAME" x="45" y="62" w="141" h="7"/>
    <text x="0" y="70" w="45" h="7">Occupation :</text>
    <field column="FATHER_OCCUPATION" x="45" y="70" w="60" h="7"/>
    <text x="110" y="70" w="30" h="7">Income :</text>
    <field column="INCOME" format="money" zero="blank" x="140" y="70" w="46" h="7"/>
    <text x="0" y="78" w="45" h="7">Address :</text>
    <field column="PERMANENT_ADD" x="45" y="78" w="141" h="7" grow="true"/>
    <text x="0" y="86" w="45" h="7">Phone :</text>
    <field x="45" y="86" w="141" h="7">{PHONE1}  {PHONE2}</field>
    <text x="0" y="94" w="45" h="7">Qualification :</text>
    <field column="QUALIFICATION" x="45" y="94" w="141" h="7"/>
    <text x="0" y="102" w="45" h="7">Purpose :</text>
    <field column="COURSE_PURPOSE" x="45" y="102" w="141" h="7"/>
    <text x="0" y="110" w="45" h="7">Employment :</text>
    <field x="45" y="110" w="141" h="7">{IS_EMPLOYED}  {EMPLOYED_IN}</field>
    <text x="0" y="118" w="45" h="7">Came to know via :</text>
    <field column="ENQUIRY_SOURCE" x="45" y="118" w="141" h="7"/>
    <text x="0" y="126" w="45" h="7">E-Status / E-Mail :</text>
    <field column="E_STATUS" x="45" y="126" w="60" h="7"/>
    <text x="110" y="126" w="30" h="7">Category :</text>
    <field column="CATEGORY" x="140" y="126" w="46" h="7"/>
    <text x="0" y="134" w="45" h="7">Remark :</text>
    <field column="REMARK1" x="45" y="134" w="141" h="7" grow="true"/>
    <text x="130" y="150" w="56" h="7" align="right">Signature</text>
  </detail>
</report>)";

QString followDesign(const char* name, bool detail) {
    QString xml = QStringLiteral(R"(<report name="%1" title="Follow Up Details">
  <page size="A4" orientation="landscape" margins="10"/>
  <font family="Noto Sans" size="8"/>
  %2
  <reportheader height="22">
    <textobject name="txtFirmName" x="0" y="0" w="277" h="7" align="center" size="13" bold="true">FIRM</textobject>
    <textobject name="txtAddress" x="0" y="7" w="277" h="5" align="center"></textobject>
    <textobject name="txtTitle" x="0" y="12" w="277" h="6" align="center" size="11" bold="true" underline="true">FOLLOWUP DETAILS</textobject>
    <textobject name="txtDate" x="0" y="17" w="277" h="5" align="center"></textobject>
  </reportheader>
  <pageheader height="8">
    <text x="0" y="1" w="12" h="6" bold="true">%3</text>
    <text x="12" y="1" w="50" h="6" bold="true">Name</text>
    <text x="62" y="1" w="28" h="6" bold="true">Contact No</text>
    <text x="90" y="1" w="22" h="6" bold="true">%4</text>
    <text x="112" y="1" w="30" h="6" bold="true">Course</text>
    <text x="142" y="1" w="25" h="6" bold="true">Attended By</text>
    <text x="167" y="1" w="15" h="6" bold="true">Cat.</text>
    <text x="182" y="1" w="50" h="6" bold="true">Response</text>
    <text x="232" y="1" w="45" h="6" bold="true">%5</text>
    <line x1="0" y1="7.5" x2="277" y2="7.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    %6
    <field column="ENQUIRY_NAME" x="12" y="0" w="50" h="5"/>
    <field column="%7" x="62" y="0" w="28" h="5"/>
    <field column="%8" format="date" x="90" y="0" w="22" h="5"/>
    <field column="COURSE_NAME" x="112" y="0" w="30" h="5"/>
    <field column="CONSULTED_BY" x="142" y="0" w="25" h="5"/>
    <field column="CATEGORY" x="167" y="0" w="15" h="5"/>
    <field column="RESPONSE" x="182" y="0" w="50" h="5"/>
    <field column="%9" x="232" y="0" w="45" h="5"/>
  </detail>
  <pagefooter height="7">
    <pageno x="0" y="1" w="277" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)");
    if (detail)
        return xml.arg(
            QLatin1String(name),
            QStringLiteral(
                "<sort column=\"ENQUIRY_NAME\"/><sort column=\"ENQUIRY_ID\"/><sort column=\"FOLLOW_ID\"/>"),
            QStringLiteral("Enq No"), QStringLiteral("Call Date"), QStringLiteral("Status"),
            QStringLiteral("<field column=\"EC_NO_TXT\" x=\"0\" y=\"0\" w=\"12\" h=\"5\"/>"),
            QStringLiteral("REMARK1"), QStringLiteral("ENQUIRY_DATE"), QStringLiteral("FINAL_STATUS"));
    return xml.arg(QLatin1String(name), QStringLiteral("<sort column=\"ENQUIRY_NAME\"/>"),
                   QStringLiteral("S.No"), QStringLiteral("Next Call"), QStringLiteral("Remark"),
                   QStringLiteral("<runningcount x=\"0\" y=\"0\" w=\"12\" h=\"5\"/>"),
                   QStringLiteral("NEW_PHONE"), QStringLiteral("NEXT_CALL_DATE"), QStringLiteral("REMARK1"));
}

const char* const kCollectionDesign =
    R"(<report name="dsrEnquiryCollection" title="Form/Prospectus Fee Collection">
  <page size="A4" orientation="portrait" margins="10"/>
  <font family="Noto Sans" size="8"/>
  <sort column="FEE_DATE"/>
  <sort column="FEE_VNO"/>
  <reportheader height="22">
    <textobject name="txtFirmName" x="0" y="0" w="190" h="7" align="center" size="13" bold="true">FIRM</textobject>
    <textobject name="txtAddress" x="0" y="7" w="190" h="5" align="center"></textobject>
    <textobject name="txtTitle" x="0" y="12" w="190" h="6" align="center" size="11" bold="true" underline="true">FORM/PROSPECTUS FEE COLLECTION</textobject>
    <textobject name="txtPeriod" x="0" y="17" w="190" h="5" align="center"></textobject>
  </reportheader>
  <pageheader height="8">
    <text x="0" y="1" w="22" h="6" bold="true">Date</text>
    <text x="22" y="1" w="28" h="6" bold="true">Receipt No</text>
    <text x="50" y="1" w="22" h="6" bold="true">Enq No</text>
    <text x="72" y="1" w="50" h="6" bold="true">Name</text>
    <text x="122" y="1" w="40" h="6" bold="true">Remark</text>
    <text x="162" y="1" w="28" h="6" bold="true" align="right">Amount</text>
    <line x1="0" y1="7.5" x2="190" y2="7.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field column="FEE_DATE" format="date" x="0" y="0" w="22" h="5"/>
    <field column="FEE_VNO_TXT" x="22" y="0" w="28" h="5"/>
    <field column="EC_NO_TXT" x="50" y="0" w="22" h="5"/>
    <field column="ENQUIRY_NAME" x="72" y="0" w="50" h="5"/>
    <field column="FEE_REMARK" x="122" y="0" w="40" h="5"/>
    <field column="FEE_AMOUNT" format="money" separators="true" x="162" y="0" w="28" h="5" align="right"/>
  </detail>
  <reportfooter height="9">
    <line x1="0" y1="1" x2="190" y2="1" width="0.3"/>
    <count x="0" y="2" w="60" h="6" prefix="Receipts: " bold="true"/>
    <sum column="FEE_AMOUNT" format="money" separators="true" x="130" y="2" w="60" h="6" align="right" bold="true" prefix="Total: "/>
  </reportfooter>
  <pagefooter height="7">
    <pageno x="0" y="1" w="190" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)";

QString periodText(const QDate& from, const QDate& to) {
    return QStringLiteral("FROM %1 TO %2").arg(formatDate(from), formatDate(to));
}

bool keepToFirm() {
    return session().firmScopeMode == 1;
}

// The enquiry register and the forms share their conditions.
std::optional<QString> enquiryWhere(const EnquiryCriteria& c, QVariantMap& b) {
    QStringList w;
    if (keepToFirm()) {
        w << QStringLiteral("STUDENT_ENQUIRY.UNIVERSITY_ID = :firm");
        b.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    w << QStringLiteral("STUDENT_ENQUIRY.FORM_DATE BETWEEN :from AND :to");
    b.insert(QStringLiteral(":from"), c.from);
    b.insert(QStringLiteral(":to"), c.to);
    if (!c.statuses.isEmpty()) {
        QStringList holders;
        for (int i = 0; i < c.statuses.size(); ++i) {
            holders << QStringLiteral(":st%1").arg(i);
            b.insert(holders.back(), c.statuses[i]);
        }
        w << QStringLiteral("STUDENT_ENQUIRY.ENQUIRY_STATUS IN (%1)").arg(holders.join(QStringLiteral(", ")));
    }
    if (c.scope == EnquiryScope::Session) {
        if (!c.sessionId)
            return std::nullopt;
        w << QStringLiteral("SESSION_MASTER.SESSION_ID = :session");
        b.insert(QStringLiteral(":session"), *c.sessionId);
    } else if (c.scope == EnquiryScope::Course) {
        if (!c.courseId)
            return std::nullopt;
        w << QStringLiteral("COURSE_MASTER.COURSE_ID = :course");
        b.insert(QStringLiteral(":course"), *c.courseId);
    }
    return QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
}

ReceiptPrintHook& printHook() {
    static ReceiptPrintHook hook = [](report::Report& r) {
        return report::printDirect(r) != report::PrintOutcome::NotPrinted;
    };
    return hook;
}

} // namespace

void registerFrontOfficeDesigns() {
    using report::ReportLayout;
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrEnquiryReceipt"), QString::fromUtf8(kReceiptDesign));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrEnquiry"), QString::fromUtf8(kRegisterDesign));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrEnquiryForm"), QString::fromUtf8(kFormDesign));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrFollowUp"), followDesign("dsrFollowUp", false));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrFollowUpDetail"),
                                     followDesign("dsrFollowUpDetail", true));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrEnquiryCollection"),
                                     QString::fromUtf8(kCollectionDesign));
}

QString firmAddressText() {
    const auto& s = session();
    return s.firmAddress1 + QStringLiteral(" Ph.") + s.firmPhone1 + QStringLiteral(", ") + s.firmPhone2;
}

ReportQuery receiptQuery(qint64 receiptId) {
    ReportQuery q;
    q.design = QStringLiteral("dsrEnquiryReceipt");
    q.sql = QStringLiteral(
        "SELECT COURSE_MASTER.COURSE_NAME, SESSION_MASTER.SESSION_NAME, STUDENT_ENQUIRY.EC_NO_TXT, "
        "STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.FORM_NO, STUDENT_ENQUIRY.FORM_DATE, "
        "STUDENT_ENQUIRY.ENQUIRY_NAME, "
        "STUDENT_ENQUIRY.DOB, STUDENT_ENQUIRY.BIRTH_DAY, STUDENT_ENQUIRY.F_NAME, "
        "STUDENT_ENQUIRY.PERMANENT_ADD, "
        "STUDENT_ENQUIRY.PHONE1, COURSE_MASTER.UNIVERSITY_ID, STUDENT_ENQUIRY.COURSE_ID, "
        "STUDENT_ENQUIRY.SESSION_ID, "
        "STUDENT_ENQUIRY_FEE.ENQ_FEE_ID, STUDENT_ENQUIRY_FEE.ENQUIRY_ID, STUDENT_ENQUIRY_FEE.Month, "
        "STUDENT_ENQUIRY_FEE.M_MONTH, STUDENT_ENQUIRY_FEE.M_YEAR, STUDENT_ENQUIRY_FEE.MONTH_YEAR, "
        "STUDENT_ENQUIRY_FEE.FEE_DATE, STUDENT_ENQUIRY_FEE.FEE_VNO, STUDENT_ENQUIRY_FEE.FEE_VNO_TXT, "
        "STUDENT_ENQUIRY_FEE.FEE_AMOUNT, STUDENT_ENQUIRY_FEE.PAY_MODE, STUDENT_ENQUIRY_FEE.FEE_REMARK, "
        "STUDENT_ENQUIRY_FEE.USER_ID, STUDENT_ENQUIRY_FEE.MB_No, STUDENT_ENQUIRY_FEE.HDD_SNO, "
        "STUDENT_ENQUIRY_FEE.L_IP_ADD, STUDENT_ENQUIRY_FEE.L_Host, STUDENT_ENQUIRY_FEE.L_Port, "
        "STUDENT_ENQUIRY_FEE.R_H_IP, STUDENT_ENQUIRY_FEE.RECORD_INFO "
        "FROM COURSE_MASTER INNER JOIN STUDENT_ENQUIRY ON COURSE_MASTER.COURSE_ID = "
        "STUDENT_ENQUIRY.COURSE_ID "
        "INNER JOIN STUDENT_ENQUIRY_FEE ON STUDENT_ENQUIRY.ENQUIRY_ID = STUDENT_ENQUIRY_FEE.ENQUIRY_ID "
        "INNER JOIN SESSION_MASTER ON STUDENT_ENQUIRY.SESSION_ID = SESSION_MASTER.SESSION_ID "
        "WHERE STUDENT_ENQUIRY_FEE.ENQ_FEE_ID = :id ORDER BY STUDENT_ENQUIRY_FEE.FEE_VNO DESC");
    q.binds.insert(QStringLiteral(":id"), receiptId);
    return q;
}

std::optional<ReportQuery> enquiryRegister(const EnquiryCriteria& c, bool opening) {
    ReportQuery q;
    const auto where = enquiryWhere(c, q.binds);
    if (!where)
        return std::nullopt;
    q.design = QStringLiteral("dsrEnquiry");
    q.sql = QStringLiteral(
                "SELECT STUDENT_ENQUIRY.ENQUIRY_ID, STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.ENQUIRY_NAME, "
                "STUDENT_ENQUIRY.FORM_DATE, STUDENT_ENQUIRY_FEE.FEE_VNO_TXT, COURSE_MASTER.COURSE_ID, "
                "COURSE_MASTER.COURSE_NAME, SESSION_MASTER.SESSION_ID, SESSION_MASTER.SESSION_NAME, "
                "STUDENT_ENQUIRY.F_NAME, STUDENT_ENQUIRY.SEX, STUDENT_ENQUIRY.PERMANENT_ADD, "
                "STUDENT_ENQUIRY.PHONE1, "
                "STUDENT_ENQUIRY.PHONE2, STUDENT_ENQUIRY.QUALIFICATION, STUDENT_ENQUIRY.COURSE_PURPOSE, "
                "STUDENT_ENQUIRY.IS_EMPLOYED, STUDENT_ENQUIRY.ENQUIRY_SOURCE, STUDENT_ENQUIRY.CONSULTED_BY, "
                "STUDENT_ENQUIRY.COURSE_SUGGESTED, STUDENT_ENQUIRY.ENQUIRY_STATUS, STUDENT_ENQUIRY.E_STATUS "
                "FROM STUDENT_ENQUIRY INNER JOIN COURSE_MASTER ON STUDENT_ENQUIRY.COURSE_ID = "
                "COURSE_MASTER.COURSE_ID "
                "INNER JOIN SESSION_MASTER ON STUDENT_ENQUIRY.SESSION_ID = SESSION_MASTER.SESSION_ID "
                "LEFT OUTER JOIN STUDENT_ENQUIRY_FEE ON STUDENT_ENQUIRY.ENQUIRY_ID = "
                "STUDENT_ENQUIRY_FEE.ENQUIRY_ID") +
            *where;
    if (c.paidOnly)
        q.sql += QStringLiteral(" AND STUDENT_ENQUIRY_FEE.FEE_VNO_TXT IS NOT NULL");
    q.sql += QStringLiteral(" ORDER BY STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.ENQUIRY_ID");
    q.texts.insert(QStringLiteral("txtTitle"),
                   opening ? QStringLiteral("ENQUIRY DETAILS") : QStringLiteral("ENQUIRY REPORT"));
    q.texts.insert(QStringLiteral("txtPeriod"), periodText(c.from, c.to));
    return q;
}

std::optional<ReportQuery> enquiryForms(const EnquiryCriteria& c) {
    ReportQuery q;
    const auto where = enquiryWhere(c, q.binds);
    if (!where)
        return std::nullopt;
    q.design = QStringLiteral("dsrEnquiryForm");
    q.sql = QStringLiteral(
                "SELECT STUDENT_ENQUIRY.EC_NO_TXT, STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.FORM_DATE, "
                "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY.DOB, STUDENT_ENQUIRY.SEX, "
                "STUDENT_ENQUIRY.PERMANENT_ADD, "
                "STUDENT_ENQUIRY.PHONE1, STUDENT_ENQUIRY.PHONE2, STUDENT_ENQUIRY.QUALIFICATION, "
                "STUDENT_ENQUIRY.F_NAME, "
                "STUDENT_ENQUIRY.FATHER_OCCUPATION, STUDENT_ENQUIRY.INCOME, STUDENT_ENQUIRY.COURSE_PURPOSE, "
                "STUDENT_ENQUIRY.IS_EMPLOYED, STUDENT_ENQUIRY.EMPLOYED_IN, STUDENT_ENQUIRY.ENQUIRY_SOURCE, "
                "STUDENT_ENQUIRY.E_STATUS, STUDENT_ENQUIRY.Category AS CATEGORY, STUDENT_ENQUIRY.REMARK1, "
                "SESSION_MASTER.SESSION_ID, SESSION_MASTER.SESSION_NAME, COURSE_MASTER.COURSE_ID, "
                "COURSE_MASTER.COURSE_NAME FROM STUDENT_ENQUIRY INNER JOIN COURSE_MASTER ON "
                "STUDENT_ENQUIRY.COURSE_ID = COURSE_MASTER.COURSE_ID INNER JOIN SESSION_MASTER ON "
                "STUDENT_ENQUIRY.SESSION_ID = SESSION_MASTER.SESSION_ID") +
            *where + QStringLiteral(" ORDER BY STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.ENQUIRY_ID");
    q.texts.insert(QStringLiteral("txtTitle"), QStringLiteral("ENQUIRY FORM"));
    return q;
}

namespace {
const QString kFollowJoins = QStringLiteral(
    " FROM STUDENT_ENQUIRY INNER JOIN STUDENT_ENQUIRY_FOLLOW ON STUDENT_ENQUIRY.ENQUIRY_ID = "
    "STUDENT_ENQUIRY_FOLLOW.ENQUIRY_ID INNER JOIN COURSE_MASTER ON STUDENT_ENQUIRY_FOLLOW.COURSE_ID = "
    "COURSE_MASTER.COURSE_ID");

void followTexts(ReportQuery& q, const QDate& day) {
    q.texts.insert(QStringLiteral("txtTitle"), QStringLiteral("FOLLOWUP DETAILS"));
    q.texts.insert(QStringLiteral("txtDate"), QStringLiteral("REPORT FOR DATE : ") + formatDate(day));
}
} // namespace

ReportQuery dailyFollowUp(const QDate& day) {
    ReportQuery q;
    q.design = QStringLiteral("dsrFollowUp");
    q.sql =
        QStringLiteral(
            "SELECT STUDENT_ENQUIRY_FOLLOW.FOLLOW_ID, STUDENT_ENQUIRY_FOLLOW.ENQUIRY_ID, "
            "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY_FOLLOW.NEW_PHONE, "
            "STUDENT_ENQUIRY_FOLLOW.ENQUIRY_DATE, "
            "STUDENT_ENQUIRY_FOLLOW.NEXT_CALL_DATE, COURSE_MASTER.UNIVERSITY_ID, COURSE_MASTER.COURSE_CODE, "
            "COURSE_MASTER.COURSE_NAME, STUDENT_ENQUIRY_FOLLOW.CONSULTED_BY, "
            "STUDENT_ENQUIRY_FOLLOW.CATEGORY, "
            "STUDENT_ENQUIRY_FOLLOW.RESPONSE, STUDENT_ENQUIRY_FOLLOW.REMARK1, "
            "STUDENT_ENQUIRY_FOLLOW.REMARK2, "
            "STUDENT_ENQUIRY_FOLLOW.RECORD_PASS, COURSE_MASTER.COURSE_ID") +
        kFollowJoins +
        QStringLiteral(
            " WHERE (STUDENT_ENQUIRY_FOLLOW.NEXT_CALL_DATE = :day OR "
            "STUDENT_ENQUIRY_FOLLOW.NEXT_CALL_DATE IS NULL) AND STUDENT_ENQUIRY_FOLLOW.RECORD_PASS = 'NO' "
            "AND STUDENT_ENQUIRY_FOLLOW.FINAL_STATUS = 'Continue'");
    q.binds.insert(QStringLiteral(":day"), day);
    if (keepToFirm()) {
        q.sql += QStringLiteral(" AND COURSE_MASTER.UNIVERSITY_ID = :firm");
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    followTexts(q, day);
    return q;
}

ReportQuery followUpDetails(const QDate& day) {
    ReportQuery q;
    q.design = QStringLiteral("dsrFollowUpDetail");
    q.sql = QStringLiteral(
                "SELECT STUDENT_ENQUIRY.CENTER_CODE, STUDENT_ENQUIRY.EC_NO_TXT, STUDENT_ENQUIRY.EC_NO, "
                "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY_FOLLOW.FOLLOW_ID, "
                "STUDENT_ENQUIRY_FOLLOW.ENQUIRY_ID, "
                "STUDENT_ENQUIRY_FOLLOW.UNIVERSITY_ID, STUDENT_ENQUIRY_FOLLOW.COURSE_ID, "
                "STUDENT_ENQUIRY_FOLLOW.ENQUIRY_DATE, STUDENT_ENQUIRY_FOLLOW.RESPONSE, "
                "STUDENT_ENQUIRY_FOLLOW.CONSULTED_BY, STUDENT_ENQUIRY_FOLLOW.REMARK1, "
                "STUDENT_ENQUIRY_FOLLOW.CATEGORY, "
                "STUDENT_ENQUIRY_FOLLOW.RECORD_PASS, STUDENT_ENQUIRY_FOLLOW.FINAL_STATUS, "
                "COURSE_MASTER.COURSE_CODE, "
                "COURSE_MASTER.COURSE_NAME") +
            kFollowJoins;
    if (keepToFirm()) {
        q.sql += QStringLiteral(" WHERE COURSE_MASTER.UNIVERSITY_ID = :firm");
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    followTexts(q, day);
    return q;
}

ReportQuery collection(const QDate& from, const QDate& to, bool opening) {
    ReportQuery q;
    q.design = QStringLiteral("dsrEnquiryCollection");
    q.sql = QStringLiteral(
        "SELECT STUDENT_ENQUIRY.EC_NO_TXT, STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.FORM_NO, "
        "STUDENT_ENQUIRY.FORM_DATE, "
        "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY.F_NAME, STUDENT_ENQUIRY.SEX, "
        "STUDENT_ENQUIRY.FATHER_OCCUPATION, "
        "STUDENT_ENQUIRY.PERMANENT_ADD, STUDENT_ENQUIRY.PHONE1, STUDENT_ENQUIRY.PHONE2, "
        "STUDENT_ENQUIRY.QUALIFICATION, "
        "STUDENT_ENQUIRY.COURSE_PURPOSE, STUDENT_ENQUIRY.IS_EMPLOYED, STUDENT_ENQUIRY.EMPLOYED_IN, "
        "STUDENT_ENQUIRY.ENQUIRY_SOURCE, STUDENT_ENQUIRY.ENQUIRY_STATUS, STUDENT_ENQUIRY.CONSULTED_BY, "
        "STUDENT_ENQUIRY.E_STATUS, STUDENT_ENQUIRY.COURSE_SUGGESTED, STUDENT_ENQUIRY.REMARK1, "
        "STUDENT_ENQUIRY_FEE.FEE_DATE, STUDENT_ENQUIRY_FEE.FEE_VNO, STUDENT_ENQUIRY_FEE.FEE_VNO_TXT, "
        "STUDENT_ENQUIRY_FEE.FEE_AMOUNT, STUDENT_ENQUIRY_FEE.FEE_REMARK FROM STUDENT_ENQUIRY INNER JOIN "
        "STUDENT_ENQUIRY_FEE ON STUDENT_ENQUIRY.ENQUIRY_ID = STUDENT_ENQUIRY_FEE.ENQUIRY_ID WHERE ");
    if (keepToFirm()) {
        q.sql += QStringLiteral("STUDENT_ENQUIRY.UNIVERSITY_ID = :firm AND ");
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    q.sql += QStringLiteral("STUDENT_ENQUIRY_FEE.FEE_DATE BETWEEN :from AND :to");
    q.binds.insert(QStringLiteral(":from"), from);
    q.binds.insert(QStringLiteral(":to"), to);
    q.texts.insert(QStringLiteral("txtTitle"), QStringLiteral("FORM/PROSPECTUS FEE COLLECTION"));
    if (!opening)
        q.texts.insert(QStringLiteral("txtPeriod"), periodText(from, to));
    return q;
}

report::Report buildReport(const ReportQuery& q, db::Db& db) {
    report::Report r(report::ReportLayout::load(q.design));
    r.setText(QStringLiteral("txtFirmName"), session().firmName);
    r.setText(QStringLiteral("txtAddress"), firmAddressText());
    for (auto it = q.texts.begin(); it != q.texts.end(); ++it)
        r.setText(it.key(), it.value());
    r.setQuery(db, q.sql, q.binds);
    return r;
}

void setReceiptPrintHook(ReceiptPrintHook hook) {
    printHook() = hook ? std::move(hook) : ReceiptPrintHook([](report::Report& r) {
        return report::printDirect(r) != report::PrintOutcome::NotPrinted;
    });
}

bool printReceipt(qint64 receiptId) {
    try {
        report::Report r = buildReport(receiptQuery(receiptId));
        return printHook()(r);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace telvo::frontoffice
