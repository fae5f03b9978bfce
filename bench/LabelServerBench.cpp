// The label server's two steps of every label the main program prints:
// opening the calibration label file, and printing it (texts, barcodes
// and pictures filled) to a PDF page at 300 dots per inch through the file
// printer. Beside them, in the same run, glabels-3-batch printing a label
// of comparable content (five texts, three barcodes, 4 x 3 inches) to PDF,
// when Debian's glabels is installed.
//
// A whole job of one label is mostly what a job costs once, and for
// glabels-3-batch that is the start of its process; so the two are compared
// by the cost of each further label in a job: a job of 1 001 labels less a
// job of one, over 1 000 (BM_PrintEachFurtherLabel beside
// BM_GlabelsEachFurtherLabel). The start of glabels-3-batch varies by a
// tenth of a second or more on a busy machine, as much as 200 of its labels
// take, so the long job is long enough for that to matter little. The
// one-label jobs stay as rows of their own.

#include "printing/Spooler.h"
#include "printing/TlPrinterList.h"
#include "server/TlDoc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

namespace
{
const std::string kTemplate = std::string(CORVANE_SHARE_BUILD_DIR) + "/CalibrationLabel.lbl";

// The long job of the further-label rows; the short job prints one label.
constexpr int kLongJob = 1001;

// A folder of this process's own, removed at its end; the file printer
// writes into its "pdf" folder.
struct BenchFolder
{
    BenchFolder()
        : path(std::filesystem::temp_directory_path() /
               ("qlabcom-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path / "pdf");
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

std::string Folder()
{
    static const BenchFolder folder;
    return folder.path.string();
}

std::string PdfFolder()
{
    return Folder() + "/pdf";
}

// The file printer never overwrites: each job takes the next free numbered
// name, which it looks for past every file before it. Emptied after each
// job, the folder stays as a user's would instead of filling with thousands
// of files that would slow the later jobs.
void EmptyPdfFolder()
{
    for (const auto& entry : std::filesystem::directory_iterator(PdfFolder()))
        std::filesystem::remove(entry.path());
}

// The pages of the PDF files in the folder, by their page objects
// ("/Type /Page", not "/Type /Pages"): a job that quietly printed fewer
// labels than asked would flatter its time.
int PdfPagesInFolder()
{
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PdfFolder()))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        for (size_t at = bytes.find("/Page"); at != std::string::npos;
             at = bytes.find("/Page", at + 5))
        {
            size_t before = at;
            while (before > 0 && (bytes[before - 1] == ' ' || bytes[before - 1] == '\n'))
                --before;
            const bool typed = before >= 5 && bytes.compare(before - 5, 5, "/Type") == 0;
            const bool tree = at + 5 < bytes.size() && bytes[at + 5] == 's';
            pages += typed && !tree ? 1 : 0;
        }
    }
    return pages;
}

void FillLabel(CTlDoc& document)
{
    for (const char* field : {"CalDate", "CRSerNo", "ProbeSerNo", "CalStdSerNo", "CalibrationData"})
        document.SetText(document.GetTextIndex(field), "12/13/2026 CR-000123");
    for (long barcode = 0; barcode < 3; ++barcode)
        document.SetBarcodeData(barcode, "1234567");
}

void BM_OpenCalibrationLabel(benchmark::State& state)
{
    for (auto _ : state)
    {
        CTlDoc document;
        if (!document.Open(kTemplate.c_str()))
            state.SkipWithError(document.GetLastError().GetString());
        benchmark::DoNotOptimize(document.GetTextCount());
    }
}
BENCHMARK(BM_OpenCalibrationLabel)->Unit(benchmark::kMillisecond);

// The calibration label, filled, on the PDF file printer; false when it
// does not open.
bool OpenForPrinting(CTlDoc& document)
{
    CTlPrinterList::SetFileFolder(PdfFolder().c_str());
    if (!document.Open(kTemplate.c_str()))
        return false;
    document.GetCurrentPage().m_sheet.SetPrinter(GetPrinterList().FindPrinter("Save as PDF", 0));
    FillLabel(document);
    return true;
}

// One job of `labels` copies of the label, as the main program asks for
// them ("job name,copies").
bool PrintJob(CTlDoc& document, int labels)
{
    return document.DoPrint(0x10000000, ("Corvane," + std::to_string(labels)).c_str()) != FALSE;
}

void BM_PrintCalibrationLabelToPdf300(benchmark::State& state)
{
    CTlDoc document;
    if (!OpenForPrinting(document))
    {
        state.SkipWithError("the calibration label does not open");
        return;
    }
    for (auto _ : state)
    {
        if (!PrintJob(document, 1))
            state.SkipWithError(document.GetLastError().GetString());
        state.PauseTiming();
        EmptyPdfFolder();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrintCalibrationLabelToPdf300)->Unit(benchmark::kMillisecond);

// Times a job of kLongJob labels and a job of one, and reports the
// difference over the further labels as the iteration's time.
void EachFurtherLabel(benchmark::State& state, const std::function<bool(int)>& job)
{
    using Clock = std::chrono::steady_clock;
    auto timed = [&](int labels, double& seconds)
    {
        const auto start = Clock::now();
        const bool done = job(labels);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const int pages = PdfPagesInFolder();
        EmptyPdfFolder();
        return done && pages == labels;
    };
    double longJob = 0;
    double shortJob = 0;
    for (auto _ : state)
    {
        if (!timed(kLongJob, longJob) || !timed(1, shortJob))
        {
            state.SkipWithError("the print job failed or printed other than the labels asked");
            return;
        }
        state.SetIterationTime(std::max(0.0, longJob - shortJob) / (kLongJob - 1));
    }
    state.counters["long_job_ms"] = longJob * 1e3;
    state.counters["short_job_ms"] = shortJob * 1e3;
}

void BM_PrintEachFurtherLabel(benchmark::State& state)
{
    CTlDoc document;
    if (!OpenForPrinting(document))
    {
        state.SkipWithError("the calibration label does not open");
        return;
    }
    EachFurtherLabel(state, [&](int labels) { return PrintJob(document, labels); });
}
// A few iterations only: the time measured is a small part of each one.
BENCHMARK(BM_PrintEachFurtherLabel)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// The same content as the calibration label, in glabels' own file.
std::string WriteGlabelsLabel()
{
    const std::string path = Folder() + "/calibration.glabels";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n"
           "<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
           " <Template brand=\"Corvane\" part=\"Calibration\" size=\"Other\" width=\"4in\""
           " height=\"3in\" description=\"Calibration label\">\n"
           "  <Label-rectangle id=\"0\" width=\"4in\" height=\"3in\" round=\"0in\""
           " x_waste=\"0in\" y_waste=\"0in\">\n"
           "   <Layout nx=\"1\" ny=\"1\" x0=\"0in\" y0=\"0in\" dx=\"4in\" dy=\"3in\"/>\n"
           "  </Label-rectangle>\n"
           " </Template>\n"
           " <Objects id=\"0\" rotate=\"False\">\n";
    const double tops[] = {0.11, 0.42, 0.72, 1.03, 1.36};
    for (double top : tops)
        out << "  <Object-text x=\"0.14in\" y=\"" << top
            << "in\" w=\"1.8in\" h=\"0.2in\" justify=\"Left\" valign=\"Top\""
               " auto_shrink=\"False\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\">\n"
               "   <Span color=\"0x000000ff\" font_family=\"Liberation Sans\" font_size=\"9\""
               " font_weight=\"Regular\" font_italic=\"False\" line_spacing=\"1\">"
               "12/13/2026 CR-000123</Span>\n"
               "  </Object-text>\n";
    for (double top : {0.36, 0.69, 1.03})
        out << "  <Object-barcode x=\"2.08in\" y=\"" << top
            << "in\" w=\"1.78in\" h=\"0.3in\" style=\"Code39\" backend=\"built-in\""
               " text=\"True\" checksum=\"False\" color=\"0x000000ff\" data=\"1234567\""
               " a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\"/>\n";
    out << " </Objects>\n <Data/>\n</Glabels-document>\n";
    return path;
}

bool HaveGlabels(benchmark::State& state)
{
    if (std::system("command -v glabels-3-batch >/dev/null 2>&1") == 0)
        return true;
    state.SkipWithError("glabels-3-batch is not installed (Debian package glabels)");
    return false;
}

// The label's sheet holds one label, so each sheet is one label
// (--copies applies to merged labels only and prints one sheet here).
bool GlabelsJob(const std::string& label, int labels)
{
    const std::string command = "glabels-3-batch --sheets=" + std::to_string(labels) + " -o '" +
                                PdfFolder() + "/glabels.pdf' '" + label + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void BM_GlabelsBatchToPdf(benchmark::State& state)
{
    if (!HaveGlabels(state))
        return;
    const std::string label = WriteGlabelsLabel();
    for (auto _ : state)
        if (!GlabelsJob(label, 1))
            state.SkipWithError("glabels-3-batch failed");
}
// Wall time: the work is done in the child process.
BENCHMARK(BM_GlabelsBatchToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GlabelsEachFurtherLabel(benchmark::State& state)
{
    if (!HaveGlabels(state))
        return;
    const std::string label = WriteGlabelsLabel();
    EachFurtherLabel(state, [&](int labels) { return GlabelsJob(label, labels); });
}
BENCHMARK(BM_GlabelsEachFurtherLabel)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
} // namespace

BENCHMARK_MAIN();
