// Rendering the full print job of an inspection to PDF: the graph page of
// a 100-turn recording with its summary block, the filled PSI form and the
// measurement page with four pit-depth pictures of 640 x 480, at 300 and
// 600 dots per inch, into a PDF file in the temporary folder.

#include "document/CorvaneDoc.h"
#include "graph/GraphPainter.h"
#include "forms/records/QDMeasurement.h"
#include "forms/printing/InspectionPrintJob.h"
#include "gdi/Dib.h"
#include "gdi/ImageFile.h"
#include "print/PrintJob.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace
{

// The samples are written from kMiddle on for kTurns whole turns. kMiddle + kTurns * kStepsPerTurn
// must stay within the trace.
constexpr int kStepsPerTurn = CAngularTrace::kStepsPerTurn;
constexpr int kMiddle = CAngularTrace::kDefaultCount / 2;
constexpr int kTurns = 100;

void FillInspection(CCorvaneDoc& doc)
{
    CAngularTrace& trace = doc.m_InspectionTrace;
    for (int turn = 0; turn < kTurns; ++turn)
        for (int step = 0; step < kStepsPerTurn; ++step)
            trace.SetSample(kMiddle + turn * kStepsPerTurn + step,
                            520 + static_cast<int>(30 * std::sin(step / 60.0 + turn)));
    for (int i = 0; i < 4; ++i)
    {
        // Four distinct 24-bit 640 x 480 pictures. The x offset of i * 40 in the red channel
        // differs per picture. Each is encoded as JPEG and attached with depths 0.01 to 0.04.
        CDib dib;
        dib.Create(640, 480, 24);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                dib.SetPixel(x, y, RGB((x + i * 40) & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
        std::vector<BYTE> bytes;
        CString error;
        CImageFile::Encode(dib, ImageFormat::Jpeg, bytes, error);
        auto measurement = std::make_unique<CQDMeasurement>();
        measurement->m_depth = 0.01 * (i + 1);
        measurement->m_strDescription = "Pit";
        measurement->SetPicture(std::move(bytes));
        doc.m_QDMeasurementList1.AddMeasurement(std::move(measurement));
    }
    doc.m_strCustomerName = "ACME Diving";
    doc.m_strSerialNumber = "SN-12345";
    doc.m_strShopName = "Blue Reef Dive Shop";
    doc.m_nInspectionResult = 1;
    doc.m_nDisplayType = CGraphPainter::kIndividualThreads;
    doc.m_PSIFormData.m_nFormFilled = 1;
    doc.m_PSIFormData.m_strExteriorDescription =
        "Light scratches near the boot, paint intact, no dents or gouges found.";
}

void BM_PrintInspectionToPdf(benchmark::State& state)
{
    CCorvaneDoc doc;
    FillInspection(doc);
    CGraphPainter painter;
    painter.SetDocument(&doc);
    CInspectionPrintJob printJob(painter, nullptr);
    const std::string path =
        (std::filesystem::temp_directory_path() / "corvane-print-bench.pdf").string();
    for (auto _ : state)
    {
        // A new job and print info each iteration, so Prepare runs every time. state.range(0),
        // either 300 or 600, sets the vertical resolution.
        CPrintJob job(printJob, "Bench");
        CPrintInfo info;
        info.m_devMode.dmYResolution = static_cast<short>(state.range(0));
        job.Prepare(info);
        CString error;
        if (!job.RenderPdf(info, CString(path.c_str()), error))
            state.SkipWithError(error.GetString());
    }
    // The counters come from the last rendering. The file is then removed from the temporary
    // folder.
    state.counters["pages"] = static_cast<double>(printJob.GetPageList().size());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_PrintInspectionToPdf)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
