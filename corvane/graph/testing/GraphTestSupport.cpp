/*
 * Builds a document whose inspection and calibration traces are allocated, fills the inspection
 * trace with a synthetic or constant signal at the indices IndexOf gives, and adds one-colour JPEG
 * measurements. It also offers pixel colour checks and PDF text read through an external command.
 * The constructor must run before any fill, since the fills write into the traces it allocates.
 */
#include "graph/testing/GraphTestSupport.h"

#include "base/StringTable.h"
#include "forms/QDMeasurement.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace graphtest
{

GraphFixture::GraphFixture()
{
    // String IDs 10000 and 10001 are registered before the document exists, so anything the
    // document looks up by these IDs finds them.
    AfxRegisterStrings({{10000, "Not Selected"}, {10001, "3/4-14 NGS"}});
    m_doc = std::make_unique<CCorvaneDoc>();
    // IndexOf starts at kDefaultCount / 2, so a fill of `turns` turns needs kDefaultCount / 2 +
    // turns * 1440 samples to fit in this allocation.
    m_doc->m_InspectionTrace.Allocate(CAngularTrace::kDefaultCount);
    m_doc->m_CalibrationTrace.Allocate(CAngularTrace::kDefaultCount);
}

GraphFixture::~GraphFixture() = default;

void GraphFixture::FillSyntheticInspection(int turns, int firstStep)
{
    CAngularTrace& trace = m_doc->m_InspectionTrace;
    trace.Clear();
    // Only turn 0 starts at `firstStep`; later turns cover all 1440 steps, so turns 10 and
    // firstStep 0 write 14400 samples.
    for (int turn = 0; turn < turns; ++turn)
        for (int step = turn == 0 ? firstStep : 0; step < kSteps; ++step)
        {
            // A wave of four crests a turn, shifted a little every turn.
            int value =
                kBaseSignal + static_cast<int>(40 * std::sin(step * 6.283 / 360 + turn * 0.3));
            const int distance = std::abs(step - kCrackStep);
            // The crack ramps linearly over 23 steps of turns 2 to 5: at step 360 it adds 400, at
            // 359 or 361 it adds 400 * 11 / 12 = 366, and at a distance of 12 it adds nothing.
            if (turn >= 2 && turn <= 5 && distance < 12)
                value += kCrackHeight * (12 - distance) / 12;
            trace.SetSample(IndexOf(turn, step), value);
        }
    // The peak sits at kDefaultCount / 2 + 3 * 1440 + 360; the indication spans 11 samples on each
    // side, the same reach as the ramp's distance < 12.
    const int peak = IndexOf(3, kCrackStep);
    trace.GetIndications().Add(new CIndication(peak - 11, peak + 11, peak, kCrackHeight, 4,
                                               peak - 6, peak + 6, kBaseSignal));
    m_doc->m_CalibrationResult.m_nHeight = 2 * kCrackHeight;
    m_doc->m_CalibrationResult.m_nWidth = 5;
    m_doc->m_CalibrationResult.m_nBaseline = kBaseSignal;
    m_doc->m_CalibrationResult.m_nFrequency = 150000;
    m_doc->m_dBaseline = 200;
    m_doc->m_dZoom = 1.0;
}

void GraphFixture::FillConstant(int turns, int value, int firstStep)
{
    CAngularTrace& trace = m_doc->m_InspectionTrace;
    trace.Clear();
    for (int turn = 0; turn < turns; ++turn)
        for (int step = turn == 0 ? firstStep : 0; step < kSteps; ++step)
            trace.SetSample(IndexOf(turn, step), value);
}

void GraphFixture::AddMeasurement(int width, int height, COLORREF colour, const char* description)
{
    CDib dib;
    dib.Create(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib.SetPixel(x, y, colour);
    std::vector<BYTE> bytes;
    CString error;
    // JPEG is lossy, so a decoded picture may differ slightly from `colour`; compare it with a
    // tolerance such as Near's.
    CImageFile::Encode(dib, ImageFormat::Jpeg, bytes, error);
    auto measurement = std::make_unique<CQDMeasurement>();
    measurement->m_depth = 0.05;
    measurement->m_strDescription = description;
    measurement->SetPicture(std::move(bytes));
    m_doc->m_QDMeasurementList1.AddMeasurement(std::move(measurement));
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    // Each channel is checked on its own: RGB(200, 0, 0) and RGB(170, 30, 0) differ by 30, 30 and
    // 0, so they are near at 40 and not at 25.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

bool AnyPixel(CImageDC& dc, const CRect& box, COLORREF colour, int tolerance)
{
    // The box is half-open: the right and bottom edges are left out, and an empty box returns
    // false.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (Near(dc.GetDevicePixel(x, y), colour, tolerance))
                return true;
    return false;
}

bool HavePdfToText()
{
    // CORVANE_PDFTOTEXT is fixed at build time; an empty string means no pdftotext, and PdfText
    // then returns "".
    return !std::string(CORVANE_PDFTOTEXT).empty();
}

std::string PdfText(const std::string& path)
{
    std::string text;
    if (!HavePdfToText())
        return text;
    // Appended, not joined with +: gcc 12 sees a false overflow in the
    // joined form once the file shares a batch.
    std::string command = CORVANE_PDFTOTEXT;
    // The path is quoted for the shell, and the trailing "-" sends the text to standard output,
    // where the pipe reads it.
    command.append(" '").append(path).append("' -");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    std::array<char, 4096> buffer;
    std::size_t n;
    // Exactly n bytes are appended from each chunk, until fread returns 0.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), n);
    pclose(pipe);
    return text;
}

} // namespace graphtest
