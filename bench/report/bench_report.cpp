// Times the report engine on a fee register of 2,000 receipts in 12 classes:
// sorting and grouping, laying out pages with group and grand totals, and
// writing the PDF with its fonts embedded.
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace telvo::report;

namespace {

const char* const kRegister = R"(
<report title="Fee Register">
  <page size="A4" margins="10"/>
  <reportheader height="12"><textobject name="txtTitle" x="0" y="0" w="190" h="10" align="center" size="14" bold="true"/></reportheader>
  <pageheader height="8">
    <text x="0" y="0" w="20" h="6" bold="true">Receipt</text>
    <text x="20" y="0" w="25" h="6" bold="true">Date</text>
    <text x="45" y="0" w="70" h="6" bold="true">Student</text>
    <text x="115" y="0" w="35" h="6" bold="true">Fee head</text>
    <text x="150" y="0" w="40" h="6" align="right" bold="true">Amount</text>
    <line x1="0" y1="7" x2="190" y2="7"/>
  </pageheader>
  <group column="COURSE_NAME" repeatheader="true">
    <header height="7"><field x="0" y="0" w="190" h="6" bold="true">Class: {COURSE_NAME}</field></header>
    <footer height="8">
      <count x="0" y="0" w="40" h="6" prefix="Receipts: "/>
      <text x="100" y="0" w="50" h="6">Class total</text>
      <sum column="FEES_COLLECTED" format="money" separators="true" x="150" y="0" w="40" h="6" align="right"/>
    </footer>
  </group>
  <sort column="COLLECTION_DATE"/>
  <detail height="5">
    <field column="FEE_VNO_TXT" x="0" y="0" w="20" h="5"/>
    <field column="COLLECTION_DATE" format="date" x="20" y="0" w="25" h="5"/>
    <field column="STUDENT_NAME" x="45" y="0" w="70" h="5"/>
    <field column="LEDGER_NAME" x="115" y="0" w="35" h="5"/>
    <field column="FEES_COLLECTED" format="money" x="150" y="0" w="40" h="5" align="right"/>
  </detail>
  <reportfooter height="10">
    <text x="100" y="2" w="50" h="6" bold="true">Grand total</text>
    <sum column="FEES_COLLECTED" format="money" separators="true" x="150" y="2" w="40" h="6" align="right" bold="true"/>
  </reportfooter>
  <pagefooter height="8"><pageno x="0" y="1" w="190" h="6" align="right">Page {page} of {pages}</pageno></pagefooter>
</report>)";

RowSet registerRows(int n) {
    const QStringList heads{QStringLiteral("TUITION FEE"), QStringLiteral("BUS FEE"),
                            QStringLiteral("COMPUTER FEE"), QStringLiteral("LIBRARY FEE")};
    std::vector<QVariant> cells;
    for (int i = 0; i < n; ++i) {
        cells.push_back(QStringLiteral("FR/%1").arg(i + 1));
        cells.push_back(QDate(2024, 7, 1).addDays((i * 7919) % 300).toString(Qt::ISODate));
        cells.push_back(QStringLiteral("STUDENT NUMBER %1 OF THE SCHOOL").arg((i * 31) % 977));
        cells.push_back(QStringLiteral("CLASS %1").arg((i * 13) % 12 + 1));
        cells.push_back(heads[i % heads.size()]);
        cells.push_back(QVariant::fromValue<qlonglong>(50000 + (i * 7717) % 900000));
    }
    return RowSet({QStringLiteral("FEE_VNO_TXT"), QStringLiteral("COLLECTION_DATE"),
                   QStringLiteral("STUDENT_NAME"), QStringLiteral("COURSE_NAME"),
                   QStringLiteral("LEDGER_NAME"), QStringLiteral("FEES_COLLECTED")},
                  std::move(cells));
}

void BM_GroupedRegisterToPdf(benchmark::State& state) {
    const ReportLayout layout = ReportLayout::fromXml(QString::fromUtf8(kRegister));
    const RowSet rows = registerRows(int(state.range(0)));
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        Report r(layout);
        r.setRows(rows);
        r.setText(QStringLiteral("txtTitle"), QStringLiteral("DETAILED FEE REGISTER"));
        const QByteArray pdf = r.toPdf();
        bytes = pdf.size();
        pages = r.document()->pageCount();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages"] = pages;
    state.counters["pdf_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_GroupedRegisterToPdf)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_GroupedRegisterLayoutOnly(benchmark::State& state) {
    const ReportLayout layout = ReportLayout::fromXml(QString::fromUtf8(kRegister));
    const RowSet rows = registerRows(int(state.range(0)));
    for (auto _ : state) {
        Report r(layout);
        r.setRows(rows);
        benchmark::DoNotOptimize(r.document()->pageCount());
    }
}
BENCHMARK(BM_GroupedRegisterLayoutOnly)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
