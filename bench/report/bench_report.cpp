// Times the report engine on a fee register of 2,000 receipts in 12 classes:
// sorting and grouping, laying out pages with group and grand totals, and
// writing the PDF with its fonts embedded. Then the program's own prints on a
// database of the backend named: a receipt of 30 fee heads and a pay bill of
// 200 employees, each without a logo, with a 5 MB logo stored for the firm,
// and with that logo printed by a copy of the layout; beside the time each
// prints the memory the print took at its peak (the growth of VmHWM), whose
// difference to the same print without a logo is the figure that counts; a
// receipt with a camera's 12-megapixel JPEG as its logo; and the photo report
// and the identity cards of 400 and 2,000 students, with their photographs and
// without (the same rows), written to a PDF file as Save as PDF and a
// printer's spool take it, their peak beside the same print's without photos.
//   bench_report [--backend=sqlite|postgresql] [benchmark options]
// The engine cases need no database and run with SQLite (the default) only.
// PostgreSQL: the server of TELVO_BENCH_PGHOST / TELVO_BENCH_PGPORT /
// TELVO_BENCH_PGUSER (default 127.0.0.1:5432, postgres); a throwaway database
// is created and dropped.
#include "../common/BenchDatabase.h"
#include "PrintFixture.h"
#include "fees/collection/ReceiptPrint.h"
#include "hr/payroll/rptPaybill.h"
#include "platform/picture/PictureFiles.h"
#include "platform/core/Settings.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "students/StudentReports.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>

using namespace telvo;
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

void BM_GroupedRegisterLayoutOnly(benchmark::State& state) {
    const ReportLayout layout = ReportLayout::fromXml(QString::fromUtf8(kRegister));
    const RowSet rows = registerRows(int(state.range(0)));
    for (auto _ : state) {
        Report r(layout);
        r.setRows(rows);
        benchmark::DoNotOptimize(r.document()->pageCount());
    }
}

// ---------------------------------------------------------------- the prints

bench::PrintFixture g_prints;
QByteArray g_logo;       // 5 MB
QByteArray g_cameraLogo; // a JPEG of 4000 x 3000 pixels
bench::PhotoStudents g_photoStudents;
QString g_dataDir;

// What a print is run with: its logo stored or not, and printed by a copy of
// its layout or not.
enum class Logo { None, Stored, Printed };

// Where a layout copy that prints the logo lies (the data folder's copy for
// every firm); the case that prints the logo writes it, every other removes it.
void layoutPrintsLogo(const QString& layout, const QString& bandTag, const QString& element, bool on) {
    const QString path = g_dataDir + QStringLiteral("/Report/") + layout + QStringLiteral(".xml");
    QFile::remove(path);
    if (!on)
        return;
    QFile shipped(QStringLiteral(":/Report/") + layout + QStringLiteral(".xml"));
    if (!shipped.open(QIODevice::ReadOnly))
        throw std::runtime_error("no shipped layout");
    QString xml = QString::fromUtf8(shipped.readAll());
    xml.replace(bandTag, bandTag + element);
    QDir().mkpath(g_dataDir + QStringLiteral("/Report"));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(xml.toUtf8()) <= 0)
        throw std::runtime_error("the layout copy cannot be written");
}

struct PrintFigures {
    std::string base; // the same print without the pictures measured
    double ms = 0;
    double peakMb = 0;
    int rows = 0, pages = 0, pictures = 0;
    bench::DecoderCost decoder; // the decoder process's, at the most over the turns
};
std::map<std::string, PrintFigures> g_figures;

int picturesOf(const Document& doc) {
    int n = 0;
    for (const Page& p : doc.pages)
        for (const PageItem& it : p.items)
            n += it.kind == PageItem::Kind::Image ? 1 : 0;
    return n;
}

// Where a print's PDF goes: kept in memory (as a document mailed or stored
// is), or written to a file as Save as PDF and a printer's spool file take it,
// so that what is measured is the print's own memory and not its output's.
enum class Output { Memory, File, Preview };

// The report shown in the report window's viewer and paged through from the
// first page to the last, each page drawn as it comes into view.
void previewEveryPage(Report& r) {
    ReportView view;
    view.resize(1000, 800);
    view.setDocument(r.document());
    for (int page = 1; page <= view.pageCount(); ++page) {
        view.goToPage(page);
        benchmark::DoNotOptimize(view.grab());
    }
}

// Runs a print (read, lay out, write the PDF) as the program does, each turn
// measured for its time and its peak memory; `base` names the same print
// without the pictures it is compared with.
void runPrint(benchmark::State& state, const std::string& name, const std::string& base,
              const std::function<Report()>& make, Output output = Output::Memory) {
    PrintFigures f;
    f.base = base;
    const QString pdfPath = g_dataDir + QStringLiteral("/print.pdf");
    double peak = 0, seconds = 0;
    int turns = 0;
    auto print = [&] {
        Report r = make();
        if (output == Output::Preview) {
            previewEveryPage(r);
        } else if (output == Output::File) {
            r.writePdf(pdfPath);
        } else {
            const QByteArray pdf = r.toPdf();
            benchmark::DoNotOptimize(pdf.data());
        }
        f.rows = r.rows().rowCount();
        f.pages = r.document()->pageCount();
        f.pictures = picturesOf(*r.document());
    };
    print(); // fonts and statements made ready once, outside the turns
    for (auto _ : state) {
        bench::endDecoder(); // a fresh decoder a turn, measured on its own
        QElapsedTimer t;
        t.start();
        const qint64 grown = bench::peakGrowth(print);
        const bench::DecoderCost decoder = bench::endDecoder();
        f.decoder.cpuSeconds = std::max(f.decoder.cpuSeconds, decoder.cpuSeconds);
        f.decoder.peakMb = std::max(f.decoder.peakMb, decoder.peakMb);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        seconds += double(t.nsecsElapsed()) / 1e9;
        ++turns;
        peak = std::max(peak, double(grown) / (1024.0 * 1024.0));
    }
    f.ms = turns > 0 ? 1000.0 * seconds / turns : 0;
    // TELVO_BENCH_PDF_DIR keeps each print's PDF there, for checking by eye.
    const QString keep = qEnvironmentVariable("TELVO_BENCH_PDF_DIR");
    if (!keep.isEmpty())
        make().writePdf(keep + QLatin1Char('/') +
                        QString::fromStdString(name).replace(QLatin1Char('/'), QLatin1Char('_')) +
                        QStringLiteral(".pdf"));
    state.counters["peak_mb"] = peak;
    state.counters["rows"] = f.rows;
    state.counters["pictures"] = f.pictures;
    state.counters["decoder_cpu_s"] = f.decoder.cpuSeconds;
    state.counters["decoder_peak_mb"] = f.decoder.peakMb;
    f.peakMb = peak;
    g_figures[name] = f;
}

void setLogo(Logo logo, const QString& layout, const QString& bandTag, const QString& element) {
    bench::storeLogo(db::Db::main(), logo == Logo::None ? QByteArray() : g_logo);
    layoutPrintsLogo(layout, bandTag, element, logo == Logo::Printed);
}

void BM_ReceiptOf30Heads(benchmark::State& state, const std::string& name, Logo logo) {
    setLogo(logo, QStringLiteral("rptFeeReceipt"), QStringLiteral("<reportheader height=\"62\">"),
            QStringLiteral("<image column=\"PHOTO1\" x=\"0\" y=\"0\" w=\"14\" h=\"12\"/>"));
    runPrint(state, name, "BM_ReceiptOf30Heads/NoLogo",
             [] { return fees::feeReceiptReport(g_prints.feesId); });
}

void BM_PaybillOf200(benchmark::State& state, const std::string& name, Logo logo) {
    setLogo(logo, QStringLiteral("rptPaybill"), QStringLiteral("<reportheader height=\"16\">"),
            QStringLiteral("<image column=\"PHOTO1\" x=\"0\" y=\"0\" w=\"16\" h=\"15\"/>"));
    hr::PaybillCriteria c;
    c.month = g_prints.paybillMonth;
    c.firmId = 1;
    const report::ReportQuery q = *hr::paybillQuery(c);
    runPrint(state, name, "BM_PaybillOf200/NoLogo",
             [&] { return hr::paybillReport(QStringLiteral("rptPaybill"), q); });
}

// The receipt with a real camera's picture as its logo: 4000 x 3000 pixels.
void BM_ReceiptLogo12MP(benchmark::State& state, const std::string& name) {
    bench::storeLogo(db::Db::main(), g_cameraLogo);
    layoutPrintsLogo(QStringLiteral("rptFeeReceipt"), QStringLiteral("<reportheader height=\"62\">"),
                     QStringLiteral("<image column=\"PHOTO1\" x=\"0\" y=\"0\" w=\"14\" h=\"12\"/>"), true);
    runPrint(state, name, "BM_ReceiptOf30Heads/NoLogo",
             [] { return fees::feeReceiptReport(g_prints.feesId); });
}

// A report of the students' pictures as the program makes it: its rows and
// the pictures its layout prints, read apart once each.
Report studentPrint(const QString& layout, const report::ReportQuery& q) {
    Report r(ReportLayout::load(layout));
    r.setRows(RowSet::fromQuery(db::Db::main(), q.sql, q.binds));
    r.setPictures(db::Db::main(), q.pictures);
    return r;
}

// The photo report (a row and a photograph a student) and the identity cards
// (eight to a sheet, each with its student's photograph) of `students`
// students, with their photographs or without (the same rows, no picture).
void BM_PhotoReport(benchmark::State& state, const std::string& name, const std::string& base, int count,
                    bool photos) {
    bench::storeLogo(db::Db::main(), {});
    bench::setStudentPictures(db::Db::main(), count, photos);
    runPrint(
        state, name, base, [] { return studentPrint(QStringLiteral("dsrPhoto"), students::photoQuery()); },
        Output::File);
}

// The photo report paged through on screen in the report window.
void BM_PhotoReportPreview(benchmark::State& state, const std::string& name, const std::string& base,
                           int count, bool photos) {
    bench::storeLogo(db::Db::main(), {});
    bench::setStudentPictures(db::Db::main(), count, photos);
    runPrint(
        state, name, base, [] { return studentPrint(QStringLiteral("dsrPhoto"), students::photoQuery()); },
        Output::Preview);
}

// The photo report and the cards with each student's photograph a camera's
// 12-megapixel JPEG.
void BM_Camera(benchmark::State& state, const std::string& name, const std::string& base, int count,
               bool cards) {
    bench::storeLogo(db::Db::main(), {});
    layoutPrintsLogo(QStringLiteral("rptStudentCard"), {}, {}, false);
    bench::setStudentPhoto(db::Db::main(), count, g_cameraLogo);
    students::CardCriteria c;
    c.option = students::CardOption::Section; // the first 400, `count` of them with a photograph
    c.sectionId = g_photoStudents.firstSection;
    const report::ReportQuery q = cards ? *students::cardQuery(c) : students::photoQuery();
    const QString layout = cards ? QStringLiteral("rptStudentCard") : QStringLiteral("dsrPhoto");
    runPrint(
        state, name, base, [&] { return studentPrint(layout, q); }, Output::File);
}

void BM_StudentCards(benchmark::State& state, const std::string& name, const std::string& base, int count,
                     bool photos) {
    bench::storeLogo(db::Db::main(), {});
    layoutPrintsLogo(QStringLiteral("rptStudentCard"), {}, {}, false);
    bench::setStudentPictures(db::Db::main(), count, photos);
    students::CardCriteria c;
    // The first 400 are a section of their own; all of them, the class.
    c.option = count <= 400 ? students::CardOption::Section : students::CardOption::Course;
    c.sectionId = g_photoStudents.firstSection;
    c.courseId = g_photoStudents.course;
    const report::ReportQuery q = *students::cardQuery(c);
    runPrint(
        state, name, base, [&] { return studentPrint(QStringLiteral("rptStudentCard"), q); }, Output::File);
}

void registerPictures() {
    const std::string logo = "BM_ReceiptOf30Heads/Logo12MPPrinted";
    benchmark::RegisterBenchmark(logo.c_str(), BM_ReceiptLogo12MP, logo)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    using Case = void (*)(benchmark::State&, const std::string&, const std::string&, int, bool);
    const std::pair<const char*, Case> prints[] = {{"BM_PhotoReport", BM_PhotoReport},
                                                   {"BM_StudentCards", BM_StudentCards},
                                                   {"BM_PhotoReportPreview", BM_PhotoReportPreview}};
    // TELVO_BENCH_STUDENTS (e.g. "400") runs fewer sizes; TELVO_BENCH_CAMERA
    // the number of students with a camera's photograph (default 100).
    QList<int> sizes{400, 2000};
    if (qEnvironmentVariableIsSet("TELVO_BENCH_STUDENTS")) {
        sizes.clear();
        for (const QString& n : qEnvironmentVariable("TELVO_BENCH_STUDENTS").split(QLatin1Char(',')))
            sizes << n.toInt();
    }
    const int camera = qEnvironmentVariableIsSet("TELVO_BENCH_CAMERA")
                           ? qEnvironmentVariableIntValue("TELVO_BENCH_CAMERA")
                           : 100;
    for (const bool cards : {false, true}) {
        const std::string name = std::string(cards ? "BM_StudentCards/" : "BM_PhotoReport/") +
                                 std::to_string(camera) + "/Photos12MP";
        const std::string base = std::string(cards ? "BM_StudentCards/" : "BM_PhotoReport/") + "400/NoPhotos";
        benchmark::RegisterBenchmark(name.c_str(), BM_Camera, name, base, camera, cards)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    for (const auto& [print, run] : prints)
        for (const int students : sizes) {
            const std::string prefix = std::string(print) + "/" + std::to_string(students);
            const std::string base = prefix + "/NoPhotos";
            for (const bool photos : {false, true}) {
                const std::string name = photos ? prefix + "/Photos" : base;
                benchmark::RegisterBenchmark(name.c_str(), run, name, base, students, photos)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(students <= 400 ? 3 : 1);
            }
        }
}

void registerPrints() {
    const std::pair<const char*, Logo> logos[] = {
        {"NoLogo", Logo::None}, {"Logo5MB", Logo::Stored}, {"Logo5MBPrinted", Logo::Printed}};
    for (const auto& [label, logo] : logos) {
        const std::string name = std::string("BM_ReceiptOf30Heads/") + label;
        benchmark::RegisterBenchmark(name.c_str(), BM_ReceiptOf30Heads, name, logo)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [label, logo] : logos) {
        const std::string name = std::string("BM_PaybillOf200/") + label;
        benchmark::RegisterBenchmark(name.c_str(), BM_PaybillOf200, name, logo)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

// Each print's peak beside the same print's without its pictures.
void printSummary(bool postgres) {
    std::printf("\n%-40s %9s %9s %16s %6s %6s %9s %12s %14s   (%s)\n", "print", "ms", "peak MB",
                "beyond no picture", "rows", "pages", "pictures", "decoder cpu s", "decoder peak MB",
                postgres ? "PostgreSQL" : "SQLite");
    for (const auto& [name, f] : g_figures) {
        const auto b = g_figures.find(f.base);
        const double beyond = b == g_figures.end() ? 0.0 : f.peakMb - b->second.peakMb;
        std::printf("%-40s %9.1f %9.1f %16.1f %6d %6d %9d %12.2f %14.1f\n", name.c_str(), f.ms, f.peakMb,
                    std::abs(beyond) < 0.05 ? 0.0 : beyond, f.rows, f.pages, f.pictures, f.decoder.cpuSeconds,
                    f.decoder.peakMb);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::measureMemoryPerStep();
    QApplication app(argc, argv);
    bench::BenchArguments args(argc, argv);
    const bool postgres = args.postgres();
    benchmark::Initialize(args.count(), args.values());
    if (!postgres) {
        benchmark::RegisterBenchmark("BM_GroupedRegisterToPdf", BM_GroupedRegisterToPdf)
            ->Arg(2000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_GroupedRegisterLayoutOnly", BM_GroupedRegisterLayoutOnly)
            ->Arg(2000)
            ->Unit(benchmark::kMillisecond);
    }
    // A data folder of the run's own, so no layout copy of the user's is taken.
    QTemporaryDir data;
    g_dataDir = data.path();
    setDataDir(g_dataDir);
    const db::ConnectionSettings s = bench::openBenchDatabase(postgres, QStringLiteral("telvo_bench_report"));
    QElapsedTimer t;
    t.start();
    g_prints = bench::generatePrints(db::Db::main());
    g_logo = bench::pictureOfSize(kPictureFileLimit);
    g_cameraLogo = bench::photographJpeg(QSize(4000, 3000), 12, 2);
    g_photoStudents = bench::addPhotoStudents(db::Db::main(), 2000);
    std::printf("prints: a receipt of %d heads, a pay bill of %d employees, a logo of %lld bytes, a camera's "
                "logo of %lld bytes, %d students with photographs, made in %.1f s (%s)\n",
                g_prints.heads, g_prints.employees, qlonglong(g_logo.size()), qlonglong(g_cameraLogo.size()),
                g_photoStudents.count, double(t.elapsed()) / 1000.0, postgres ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    registerPrints();
    registerPictures();
    benchmark::RunSpecifiedBenchmarks();
    printSummary(postgres);
    bench::dropBenchDatabase(s);
    benchmark::Shutdown();
    return 0;
}
