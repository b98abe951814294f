/*
 * Holds the printed designs of the ledger and the trial balance as XML text and registers each
 * under its report name. The column attributes name cells made by ledgerDisplayRows and
 * trialBalanceDisplayRows, and the textobject names are the ones ledgerReport and
 * trialBalanceReport fill, so a rename on one side needs the same rename on the other. Both groups
 * are declared with order "none": the rows arrive in print order, and LEDGER_KEY and GROUP_KEY
 * change where a new block begins. Amounts stay in paise up to the design, where the money format
 * is applied.
 */
#include "accounts/BookLayouts.h"

#include "platform/report/ReportLayout.h"

namespace telvo::accounts {

namespace {

// The ledger: each ledger under its group's name, its opening line, its rows
// by date with the running balance, its totals and closing balance.
const char* const kLedger = R"(
<report name="dsrLedger" title="Ledger Account Report">
  <page size="A4" orientation="landscape" margins="10"/>
  <reportheader height="22">
    <textobject name="txtFirmName" x="0" y="0" w="277" h="8" align="center" size="14" bold="true"/>
    <textobject name="txtAddress" x="0" y="8" w="277" h="6" align="center"/>
    <textobject name="txtTitle" x="0" y="14" w="277" h="7" align="center" size="11" bold="true"/>
  </reportheader>
  <pageheader height="9">
    <text x="0" y="1" w="24" h="6" bold="true">Date</text>
    <text x="24" y="1" w="32" h="6" bold="true">Voucher No.</text>
    <text x="56" y="1" w="55" h="6" bold="true">Party</text>
    <text x="111" y="1" w="62" h="6" bold="true">Narration</text>
    <text x="173" y="1" w="24" h="6" bold="true">Cheque No.</text>
    <text x="197" y="1" w="26" h="6" align="right" bold="true">Debit</text>
    <text x="223" y="1" w="26" h="6" align="right" bold="true">Credit</text>
    <text x="249" y="1" w="28" h="6" align="right" bold="true">Balance</text>
    <line x1="0" y1="8" x2="277" y2="8"/>
  </pageheader>
  <group column="LEDGER_KEY" order="none" repeatheader="true">
    <header height="7">
      <field column="LEDGER_HEAD" x="0" y="0.5" w="277" h="6" bold="true"/>
    </header>
    <footer height="15">
      <line x1="197" y1="0.5" x2="277" y2="0.5"/>
      <text x="111" y="1" w="86" h="6" bold="true">Total</text>
      <sum column="DR_AMT" format="money" x="197" y="1" w="26" h="6" align="right" bold="true"/>
      <sum column="CR_AMT" format="money" x="223" y="1" w="26" h="6" align="right" bold="true"/>
      <text x="111" y="7" w="86" h="6" bold="true">Closing Balance</text>
      <field column="CLOSING_TEXT" x="223" y="7" w="54" h="6" align="right" bold="true"/>
    </footer>
  </group>
  <detail height="5">
    <field column="LINE_DATE" format="date" x="0" y="0" w="24" h="5"/>
    <field column="LINE_NO" x="24" y="0" w="32" h="5"/>
    <field column="LINE_PARTY" x="56" y="0" w="55" h="5"/>
    <field column="LINE_NARRATION" x="111" y="0" w="62" h="5"/>
    <field column="LINE_CHEQUE" x="173" y="0" w="24" h="5"/>
    <field column="DR_AMT" format="money" zero="blank" x="197" y="0" w="26" h="5" align="right"/>
    <field column="CR_AMT" format="money" zero="blank" x="223" y="0" w="26" h="5" align="right"/>
    <field column="BALANCE_TEXT" x="249" y="0" w="28" h="5" align="right"/>
  </detail>
  <reportfooter height="10">
    <line x1="197" y1="1" x2="277" y2="1"/>
    <text x="111" y="2" w="86" h="6" bold="true">Grand Total</text>
    <sum column="DR_AMT" format="money" x="197" y="2" w="26" h="6" align="right" bold="true"/>
    <sum column="CR_AMT" format="money" x="223" y="2" w="26" h="6" align="right" bold="true"/>
  </reportfooter>
  <pagefooter height="7">
    <pageno x="0" y="1" w="277" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)";

// The trial balance: each group's ledgers with their opening balance, the
// totals of their debits and credits and the closing balance on its side.
const char* const kTrialBalance = R"(
<report name="dsrTrialBalance" title="Trial Balance">
  <page size="A4" orientation="portrait" margins="10"/>
  <reportheader height="22">
    <textobject name="txtFirmName" x="0" y="0" w="190" h="8" align="center" size="14" bold="true"/>
    <textobject name="txtAddress" x="0" y="8" w="190" h="6" align="center"/>
    <textobject name="txtTitle" x="0" y="14" w="190" h="7" align="center" size="11" bold="true">TRIAL BALANCE</textobject>
  </reportheader>
  <pageheader height="9">
    <text x="0" y="1" w="62" h="6" bold="true">Ledger</text>
    <text x="62" y="1" w="28" h="6" align="right" bold="true">Opening</text>
    <text x="90" y="1" w="25" h="6" align="right" bold="true">Debit</text>
    <text x="115" y="1" w="25" h="6" align="right" bold="true">Credit</text>
    <text x="140" y="1" w="25" h="6" align="right" bold="true">Closing Dr</text>
    <text x="165" y="1" w="25" h="6" align="right" bold="true">Closing Cr</text>
    <line x1="0" y1="8" x2="190" y2="8"/>
  </pageheader>
  <group column="GROUP_KEY" order="none" repeatheader="true">
    <header height="7">
      <field column="GROUP_NAME" x="0" y="0.5" w="190" h="6" bold="true"/>
    </header>
    <footer height="8">
      <line x1="90" y1="0.5" x2="190" y2="0.5"/>
      <sum column="SUM_DR" format="money" x="90" y="1" w="25" h="6" align="right"/>
      <sum column="SUM_CR" format="money" x="115" y="1" w="25" h="6" align="right"/>
      <sum column="CLOSING_DR" format="money" x="140" y="1" w="25" h="6" align="right"/>
      <sum column="CLOSING_CR" format="money" x="165" y="1" w="25" h="6" align="right"/>
    </footer>
  </group>
  <detail height="5">
    <field column="LEDGER_NAME" x="4" y="0" w="58" h="5"/>
    <field column="OPENING_TEXT" x="62" y="0" w="28" h="5" align="right"/>
    <field column="SUM_DR" format="money" x="90" y="0" w="25" h="5" align="right"/>
    <field column="SUM_CR" format="money" x="115" y="0" w="25" h="5" align="right"/>
    <field column="CLOSING_DR" format="money" zero="blank" x="140" y="0" w="25" h="5" align="right"/>
    <field column="CLOSING_CR" format="money" zero="blank" x="165" y="0" w="25" h="5" align="right"/>
  </detail>
  <reportfooter height="10">
    <line x1="62" y1="1" x2="190" y2="1"/>
    <text x="0" y="2" w="62" h="6" bold="true">Grand Total</text>
    <sum column="SUM_DR" format="money" x="90" y="2" w="25" h="6" align="right" bold="true"/>
    <sum column="SUM_CR" format="money" x="115" y="2" w="25" h="6" align="right" bold="true"/>
    <sum column="CLOSING_DR" format="money" x="140" y="2" w="25" h="6" align="right" bold="true"/>
    <sum column="CLOSING_CR" format="money" x="165" y="2" w="25" h="6" align="right" bold="true"/>
  </reportfooter>
  <pagefooter height="7">
    <pageno x="0" y="1" w="190" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>
</report>)";

} // namespace

// Gives each design the name under which the report functions ask ReportLayout::load for it, so it
// belongs before the first account book is built. The same name stands in three places, which have
// to agree: here, in the name attribute of the XML and in the load call. It keeps no state of its
// own and passes the same constants on each call.
void registerBookLayouts() {
    // The eight columns fill the width exactly: 24 + 32 + 55 + 62 + 24 + 26 + 26 + 28 = 277, which
    // is A4 landscape at 297 less two margins of 10. The totals add DR_AMT and CR_AMT with the
    // opening line included, so their difference is the closing balance: an opening debit of
    // 650.00 and a period debit of 100.00 give a total of 750.00 and "750.00 Dr".
    report::ReportLayout::registerBuiltInXml(QStringLiteral("dsrLedger"), QString::fromUtf8(kLedger));
    // The widths add up here as well: 62 + 28 and four times 25 make 190, which is A4 portrait at
    // 210 less two margins of 10. The opening column has no total because OPENING_TEXT is text
    // with its side, not an amount. The closing columns are summed separately, so debit and credit
    // ledgers of a group do not cancel each other out.
    report::ReportLayout::registerBuiltInXml(QStringLiteral("dsrTrialBalance"),
                                             QString::fromUtf8(kTrialBalance));
}

} // namespace telvo::accounts
