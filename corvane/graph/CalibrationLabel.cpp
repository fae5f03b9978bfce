/*
 * Draws the calibration label's three pictures from a document and writes each one to its own
 * temporary BMP file. MakePicture takes the size from GetPictureSize, draws the chosen picture on
 * a white image DC and turns the DC into a DIB. WritePicture encodes that DIB as BMP bytes and
 * writes them to a newly created file. Each path it writes is kept in m_files, and the destructor
 * removes them all, so the object must outlive whatever reads the files.
 */
#include "graph/CalibrationLabel.h"

#include "document/CorvaneDoc.h"
#include "gdi/BmpFile.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "graph/DisplayScale.h"
#include "graph/GraphConstants.h"
#include "graph/SweepPlot.h"
#include "signal/Accelerometer.h"
#include "signal/AngularTrace.h"
#include "signal/FrequencySweepData.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace
{

using graphdraw::kBlack;
using graphdraw::kWhite;
constexpr int kStepsPerTurn = CAngularTrace::kStepsPerTurn;

// A black-outlined white rectangle over the whole picture.
void DrawFrame(CDC& dc, int width, int height)
{
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(0, 0, width, height);
}

std::string TemporaryFolder()
{
    // Only an absolute TMPDIR is used; an unset, empty or relative one falls back to /tmp.
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] == '/' ? folder : "/tmp";
}

bool WriteAll(int descriptor, const std::vector<BYTE>& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        // A short write is continued from where it stopped, and a write interrupted by a signal is
        // tried again; a write that writes nothing or fails ends with false.
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

CCalibrationLabel::~CCalibrationLabel()
{
    for (const CString& path : m_files)
        ::unlink(path.ToUtf8().c_str());
}

void CCalibrationLabel::GetPictureSize(Picture picture, int& width, int& height)
{
    width = picture == Picture::Trace ? kTraceWidth : kSquareSide;
    height = picture == Picture::Trace ? kTraceHeight : kSquareSide;
}

void CCalibrationLabel::DrawTracePicture(CDC& dc, int width, int height, const CAngularTrace& trace,
                                         double baseline, double zoom)
{
    DrawFrame(dc, width, height);
    if (width <= 0 || height <= 0)
        return;
    // The lock is held for the whole drawing, so the first and last indices and every sample are
    // read under it.
    std::lock_guard lock(trace.GetLock());
    const int first = trace.GetFirstIndex();
    const int last = trace.GetLastIndex();
    if (last < first)
        return;
    int firstTurn = 0;
    int firstStep = 0;
    int lastTurn = 0;
    int lastStep = 0;
    trace.SplitIndex(first, firstTurn, firstStep);
    trace.SplitIndex(last, lastTurn, lastStep);
    // Each turn gets an equal share of the width: three turns in 1200 pixels give 400 pixels a
    // turn.
    const double turnWidth = static_cast<double>(width) / (lastTurn - firstTurn + 1);
    // With twice as many steps a turn as the picture is wide, every second step is drawn; the
    // increment is never less than one step.
    const int increment = std::max(1, kStepsPerTurn / width);
    const long long middle = trace.GetCount() / 2;
    // Zoom and baseline come from the data file: held in range as on screen.
    baseline = DisplayScale::Baseline(baseline);
    zoom = DisplayScale::Zoom(zoom);
    bool started = false;
    for (int turn = firstTurn; turn <= lastTurn; ++turn)
    {
        const int startStep = turn == firstTurn ? firstStep : 0;
        const int endStep = turn == lastTurn ? lastStep : kStepsPerTurn - 1;
        // The turns are placed from the first one recorded, so a recording
        // that began by turning backwards (negative turns) stays inside
        // the picture.
        const int turnLeft = static_cast<int>(turnWidth * (turn - firstTurn));
        for (int step = startStep; step <= endStep; step += increment)
        {
            // Turn 0 starts at the middle of the trace's storage, so negative turns lie below it:
            // turn -1, step 5 reads the sample kStepsPerTurn - 5 places before the middle.
            const long long index = middle + static_cast<long long>(turn) * kStepsPerTurn + step;
            const int value = trace.GetValue(static_cast<int>(index));
            // Empty samples and samples below the baseline are skipped, and the line joins the
            // points drawn on either side of them.
            if (value == CAngularTrace::kEmptySample || value < baseline)
                continue;
            const long long heightAbove = DisplayScale::Height((value - baseline) * zoom);
            // The step's place within its turn: at half a turn, with 400 pixels a turn, x lies 200
            // pixels right of the turn's left edge.
            const int x = static_cast<int>(step * turnWidth) / kStepsPerTurn + turnLeft;
            // Heights grow upward from the bottom edge: kFullScale reaches the top, and anything
            // higher is held at y = 0. The product is taken in long long because Height allows
            // values up to 1e9, which are then multiplied by the picture's height.
            const int y = static_cast<int>(
                std::max<long long>(0, height - heightAbove * height / kFullScale));
            // The first point drawn only moves the pen; each later point draws a line from the one
            // before.
            if (started)
                dc.LineTo(x, y);
            else
                dc.MoveTo(x, y);
            started = true;
        }
    }
}

void CCalibrationLabel::DrawAccelerometerPicture(CDC& dc, int width, int height,
                                                 const CAccelerometer& accelerometer)
{
    DrawFrame(dc, width, height);
    const int side = accelerometer.GetGridSide();
    if (side > 0)
    {
        // Each recorded dot is a black square at its place in the picture.
        // Squares for the cells left clear would cover the whole picture:
        // the cells stand closer than a square is wide, and the picture
        // would come out black with its caption lost in it.
        dc.SelectStockObject(BLACK_BRUSH);
        dc.SelectStockObject(NULL_PEN);
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column)
                if (accelerometer.IsDotSet(row, column))
                {
                    // Cell places are spread over the picture, computed in long long so that
                    // column times width cannot overflow: 100 cells across 300 pixels put column
                    // 50 at x = 150.
                    const int x = static_cast<int>(static_cast<long long>(column) * width / side);
                    const int y = static_cast<int>(static_cast<long long>(row) * height / side);
                    // A null pen leaves a filled rectangle one pixel smaller.
                    dc.Rectangle(x, y, x + kDotSize + 1, y + kDotSize + 1);
                }
        dc.SelectStockObject(BLACK_PEN);
        dc.SelectStockObject(WHITE_BRUSH);
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    dc.TextOut(10, 10, kAccelerometerCaption);
}

void CCalibrationLabel::DrawSweepPicture(CDC& dc, int width, int height,
                                         const CFrequencySweepData& sweep)
{
    DrawFrame(dc, width, height);
    // Black, as on paper: the screen's white text and axis would vanish on
    // the white picture.
    CSweepPlot::DrawFrequencySweep(dc, CRect(0, 0, width, height), sweep, true, true);
}

std::unique_ptr<CDib> CCalibrationLabel::MakePicture(Picture picture, const CCorvaneDoc& document)
{
    int width = 0;
    int height = 0;
    GetPictureSize(picture, width, height);
    CImageDC dc(width, height, kWhite, 96, true);
    // When the image DC cannot be made, nothing is drawn and the caller gets null.
    if (!dc.IsValid())
        return nullptr;
    switch (picture)
    {
    case Picture::Trace:
        DrawTracePicture(dc, width, height, document.m_CalibrationTrace, document.m_dBaseline,
                         document.m_dZoom.load());
        break;
    case Picture::Accelerometer:
        DrawAccelerometerPicture(dc, width, height, document.m_Accelerometer);
        break;
    case Picture::Sweep:
        DrawSweepPicture(dc, width, height, document.m_FrequencySweepData);
        break;
    }
    return dc.ToDib();
}

CString CCalibrationLabel::WritePicture(Picture picture, const CCorvaneDoc& document,
                                        CString* error)
{
    auto fail = [&](const CString& reason)
    {
        if (error != nullptr)
            *error = reason;
        return CString();
    };
    const auto dib = MakePicture(picture, document);
    if (!dib)
        return fail("The label picture cannot be drawn.");
    std::vector<BYTE> bytes;
    CString reason;
    if (!CBmpFile::Write(*dib, bytes, reason))
        return fail(reason);

    std::string path = TemporaryFolder() + "/corvane-label-XXXXXX.bmp";
    // The last four characters, .bmp, are kept while XXXXXX becomes a unique name; the file is
    // created new, so no existing file is reused.
    const int descriptor = ::mkstemps(path.data(), 4);
    if (descriptor < 0)
        return fail(CString::FromUtf8("No temporary file for the label picture: ") +
                    CString::FromUtf8(std::strerror(errno)));
    const bool written = WriteAll(descriptor, bytes);
    // The file is closed whether or not writing worked, and a failed close also counts as a
    // failure.
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed)
    {
        ::unlink(path.c_str());
        return fail(CString::FromUtf8("The label picture cannot be written: ") +
                    CString::FromUtf8(path));
    }
    const CString name = CString::FromUtf8(path);
    m_files.push_back(name);
    return name;
}
