// The label server's two steps of every label the main program prints:
// opening the calibration label file, and printing it (texts, barcodes
// and pictures filled) to a PDF page at 300 dots per inch through the file
// printer. Beside them, in the same run, glabels-3-batch printing a label
// of comparable content (five texts, three barcodes, 4 x 3 inches) to PDF,
// start-up included, when Debian's glabels is installed.

#include "printing/Spooler.h"
#include "printing/TlPrinterList.h"
#include "server/TlDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const std::string kTemplate = std::string(CORVANE_SHARE_BUILD_DIR) + "/CalibrationLabel.lbl";

std::string Folder()
{
    static const std::string folder = []
    {
        const auto path = std::filesystem::temp_directory_path() / "qlabcom-bench";
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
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

void BM_PrintCalibrationLabelToPdf300(benchmark::State& state)
{
    CTlPrinterList::SetFileFolder(Folder().c_str());
    CTlDoc document;
    if (!document.Open(kTemplate.c_str()))
    {
        state.SkipWithError("the calibration label does not open");
        return;
    }
    document.GetCurrentPage().m_sheet.SetPrinter(GetPrinterList().FindPrinter("Save as PDF", 0));
    FillLabel(document);
    for (auto _ : state)
        if (!document.DoPrint(0x10000000, "Corvane,1"))
            state.SkipWithError(document.GetLastError().GetString());
}
BENCHMARK(BM_PrintCalibrationLabelToPdf300)->Unit(benchmark::kMillisecond);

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

void BM_GlabelsBatchToPdf(benchmark::State& state)
{
    if (std::system("command -v glabels-3-batch >/dev/null 2>&1") != 0)
    {
        state.SkipWithError("glabels-3-batch is not installed (Debian package glabels)");
        return;
    }
    const std::string label = WriteGlabelsLabel();
    const std::string command =
        "glabels-3-batch -o '" + Folder() + "/glabels.pdf' '" + label + "' >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("glabels-3-batch failed");
}
BENCHMARK(BM_GlabelsBatchToPdf)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
