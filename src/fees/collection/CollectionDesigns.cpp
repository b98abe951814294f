/*
 * Composes the XML of the built-in collection reports from shared text blocks and registers each
 * under its design name. Every design goes through design(), which adds the page setup and common
 * heading to a body. The two daily reports get their body from documents(), which puts a grouping
 * between common columns and rows; the other four use a ready body, three of them the same one.
 * The column names inside the blocks are a contract with the queries: a name changed on one side
 * has to change on the other.
 */
#include "fees/collection/CollectionDesigns.h"

#include "platform/report/ReportLayout.h"

namespace telvo::fees {

namespace {

// The heading every collection design shares: firm, address, title, period.
const char* const kHeading = R"(
  <reportheader height="24">
    <textobject name="txtFirmName" x="0" y="0" w="277" h="7" size="13" bold="true" align="center"/>
    <textobject name="txtAddress" x="0" y="7" w="277" h="5" align="center"/>
    <textobject name="txtTitle" x="0" y="12" w="277" h="6" size="11" bold="true" align="center"/>
    <textobject name="txtPeriod" x="0" y="18" w="277" h="5" align="center"/>
  </reportheader>
  <pagefooter height="6">
    <pageno x="0" y="1" w="277" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>)";

// The body must hold complete bands, as it lands between the heading and the closing report tag.
// All four values are replaced in one pass, so a percent sign inside the body is not taken for a
// placeholder. The page explains the widths in the blocks: A4 landscape is 297 mm wide, less two
// margins of 10 leaves 277, the width of the heading texts and rules.
QString design(const char* name, const char* title, const QString& body) {
    return QStringLiteral(
               "<report name=\"%1\" title=\"%2\"><page size=\"A4\" orientation=\"landscape\" margins=\"10\"/>"
               "<font family=\"Noto Sans\" size=\"8\"/>%3%4</report>")
        .arg(QLatin1String(name), QLatin1String(title), QLatin1String(kHeading), body);
}

// Receipts and refunds, one row each; the total is receipts less refunds. The
// daily report groups them by date, the staff report by the user who collected
// them (a row whose user is unknown falls in a group of its own).
const char* const kDocumentColumns = R"(
  <pageheader height="6">
    <text x="0" y="0" w="24" h="5" bold="true">Date</text>
    <text x="24" y="0" w="28" h="5" bold="true">Receipt</text>
    <text x="52" y="0" w="60" h="5" bold="true">Student</text>
    <text x="112" y="0" w="50" h="5" bold="true">Class</text>
    <text x="162" y="0" w="18" h="5" bold="true">Mode</text>
    <text x="180" y="0" w="50" h="5" bold="true">Status</text>
    <text x="237" y="0" w="40" h="5" bold="true" align="right">Amount</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>)";

// Detail fields start at the same x as their captions in kDocumentColumns, so a column has to be
// moved in both blocks. The amount runs from 237 to 277, and the totals of the groups and of the
// report use the same position to stand under it. The sum adds FEES_TOTAL as delivered, so refund
// rows must arrive negative: 1000, 500 and -200 give a net collection of 1300.
const char* const kDocumentRows = R"(
  <detail height="5">
    <field x="0" y="0" w="24" h="5" column="COLLECTION_DATE" format="date"/>
    <field x="24" y="0" w="28" h="5" column="FEE_VNO_TXT"/>
    <field x="52" y="0" w="60" h="5" column="STUDENT_NAME"/>
    <field x="112" y="0" w="50" h="5">{COURSE_NAME} {SEMESTER_NAME}</field>
    <field x="162" y="0" w="18" h="5" column="PAY_MODE"/>
    <field x="180" y="0" w="57" h="5" column="RECEIPT_STATUS"/>
    <field x="237" y="0" w="40" h="5" align="right" column="FEES_TOTAL" format="money"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="120" y="1" w="110" h="6" bold="true" align="right">NET COLLECTION</text>
    <sum x="237" y="1" w="40" h="6" bold="true" align="right" column="FEES_TOTAL" format="money"/>
  </reportfooter>)";

// The group header has no height, because each detail row already prints the date; only the day's
// total is added. In the footer text the date format is given inside the braces, since the date is
// part of a sentence there.
const char* const kByDate = R"(
  <group column="COLLECTION_DATE">
    <header height="0"/>
    <footer height="6">
      <field x="120" y="0" w="110" h="5" bold="true" align="right">Total of {COLLECTION_DATE:date}</field>
      <sum x="237" y="0" w="40" h="5" bold="true" align="right" column="FEES_TOTAL" format="money"/>
    </footer>
  </group>)";

// Here the header does carry text, as the user appears nowhere in the rows, and it is marked to
// repeat. Within a user the rows are sorted by date and then by FEE_VNO, while the receipt column
// prints FEE_VNO_TXT, so the query has to deliver both.
const char* const kByUser = R"(
  <group column="UserName" repeatheader="true">
    <header height="7">
      <field x="0" y="1" w="200" h="5" bold="true">Collected by : {UserName}  {EMPLOYEE_NAME}</field>
    </header>
    <footer height="7">
      <field x="120" y="0" w="110" h="5" bold="true" align="right">Total of {UserName}</field>
      <sum x="237" y="0" w="40" h="5" bold="true" align="right" column="FEES_TOTAL" format="money"/>
    </footer>
  </group>
  <sort column="COLLECTION_DATE"/>
  <sort column="FEE_VNO"/>)";

// Puts the grouping between the page header and the detail band. It may be any block that uses the
// columns of kDocumentRows, so another grouping of the same documents needs only a new block and
// one more registration.
QString documents(const char* grouping) {
    return QLatin1String(kDocumentColumns) + QLatin1String(grouping) + QLatin1String(kDocumentRows);
}

// Lines grouped by fee head with each head's total.
const char* const kHeadLines = R"(
  <pageheader height="6">
    <text x="0" y="0" w="24" h="5" bold="true">Date</text>
    <text x="24" y="0" w="28" h="5" bold="true">Receipt</text>
    <text x="52" y="0" w="70" h="5" bold="true">Student</text>
    <text x="122" y="0" w="70" h="5" bold="true">Class</text>
    <text x="192" y="0" w="25" h="5" bold="true">Mode</text>
    <text x="237" y="0" w="40" h="5" bold="true" align="right">Amount</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <group column="LEDGER_NAME">
    <header height="6"><field x="0" y="0" w="200" h="6" bold="true" column="LEDGER_NAME"/></header>
    <footer height="6">
      <field x="120" y="0" w="110" h="5" bold="true" align="right">Total of {LEDGER_NAME}</field>
      <sum x="237" y="0" w="40" h="5" bold="true" align="right" column="FEES_COLLECTED" format="money"/>
    </footer>
  </group>
  <sort column="COLLECTION_DATE"/>
  <detail height="5">
    <field x="0" y="0" w="24" h="5" column="COLLECTION_DATE" format="date"/>
    <field x="24" y="0" w="28" h="5" column="FEE_VNO_TXT"/>
    <field x="52" y="0" w="70" h="5" column="STUDENT_NAME"/>
    <field x="122" y="0" w="70" h="5">{COURSE_NAME} {SEMESTER_NAME}</field>
    <field x="192" y="0" w="25" h="5" column="PAY_MODE"/>
    <field x="237" y="0" w="40" h="5" align="right" column="FEES_COLLECTED" format="money"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="120" y="1" w="110" h="6" bold="true" align="right">GRAND TOTAL</text>
    <sum x="237" y="1" w="40" h="6" bold="true" align="right" column="FEES_COLLECTED" format="money"/>
  </reportfooter>)";

// Per enrolment and head: the year's fee, what was collected and the balance.
const char* const kShort = R"(
  <pageheader height="6">
    <text x="0" y="0" w="70" h="5" bold="true">Student</text>
    <text x="70" y="0" w="30" h="5" bold="true">Reg No</text>
    <text x="100" y="0" w="70" h="5" bold="true">Fee Head</text>
    <text x="170" y="0" w="35" h="5" bold="true" align="right">Fee</text>
    <text x="205" y="0" w="35" h="5" bold="true" align="right">Collected</text>
    <text x="240" y="0" w="37" h="5" bold="true" align="right">Due</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <group column="COURSE_NAME">
    <header height="6"><field x="0" y="0" w="200" h="6" bold="true">{COURSE_NAME} - {SEMESTER_NAME}</field></header>
    <footer height="6">
      <sum x="170" y="0" w="35" h="5" bold="true" align="right" column="TUTION_FEE" format="money"/>
      <sum x="205" y="0" w="35" h="5" bold="true" align="right" column="FEE_COLL_TOTAL" format="money"/>
      <sum x="240" y="0" w="37" h="5" bold="true" align="right" column="TUTION_FEE - FEE_COLL_TOTAL" format="money"/>
    </footer>
  </group>
  <sort column="STUDENT_NAME"/>
  <detail height="5">
    <field x="0" y="0" w="70" h="5" column="STUDENT_NAME"/>
    <field x="70" y="0" w="30" h="5" column="REG_NO"/>
    <field x="100" y="0" w="70" h="5" column="LEDGER_NAME"/>
    <field x="170" y="0" w="35" h="5" align="right" column="TUTION_FEE" format="money"/>
    <field x="205" y="0" w="35" h="5" align="right" column="FEE_COLL_TOTAL" format="money"/>
    <field x="240" y="0" w="37" h="5" align="right" column="TUTION_FEE - FEE_COLL_TOTAL" format="money"/>
  </detail>)";

} // namespace

// The names registered here have to equal those the report screens ask for, letter by letter. The
// claim certificate's design is not among them.
void registerCollectionDesigns() {
    using report::ReportLayout;
    // One name stands for the whole set: once dsrFeesDayBook is known, a second call does nothing.
    // That name must therefore stay among those registered below, or each call would register
    // everything again.
    if (ReportLayout::hasBuiltIn(QStringLiteral("dsrFeesDayBook")))
        return;
    // Both daily reports show the same rows and net total; only the grouping block differs, by
    // date here and by user in the next one.
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrFeesDayBookSummary"),
                                     design("dsrFeesDayBookSummary", "Daily Collection", documents(kByDate)));
    ReportLayout::registerBuiltInXml(
        QStringLiteral("dsrFeesDayBookStaff"),
        design("dsrFeesDayBookStaff", "Staff Daily Collection", documents(kByUser)));
    // kHeadLines groups by LEDGER_NAME and sums FEES_COLLECTED, one row for each fee head line and
    // not for each receipt. A receipt of 900 for two heads, 600 and 300, gives two rows in two
    // groups, and the grand total still counts 900.
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrFeesDayBook"),
                                     design("dsrFeesDayBook", "Day Book", QLatin1String(kHeadLines)));
    // The register shares its body with the day book and the paid report, so an edit to kHeadLines
    // changes all three. They have separate names and titles, so one can be given its own body
    // later without touching the others.
    ReportLayout::registerBuiltInXml(
        QStringLiteral("dsrFeesLedgerHeads"),
        design("dsrFeesLedgerHeads", "Fees Register", QLatin1String(kHeadLines)));
    // The heading still has its txtPeriod line in this design, although the screen for it has no
    // date fields.
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrFeesPaid"),
                                     design("dsrFeesPaid", "Student Fee Paid", QLatin1String(kHeadLines)));
    // kShort works out the due amount inside the design, as TUTION_FEE - FEE_COLL_TOTAL: a fee of
    // 12000 with 7500 collected prints 4500. The group footer sums the same expression, so its due
    // total agrees with the two totals beside it. It has no report footer, hence no grand total
    // over the classes.
    ReportLayout::registerBuiltInXml(
        QStringLiteral("dsrFeesLedgerShort"),
        design("dsrFeesLedgerShort", "Shortlisted Due Fees", QLatin1String(kShort)));
}

} // namespace telvo::fees
