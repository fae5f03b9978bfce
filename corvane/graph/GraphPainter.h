#pragma once
// The drawing of the graph view without its window: every trace display,
// the images display, the header line and printed caption, and the small
// members the printed forms are built from. Each member draws into any CDC
// and rectangle, so one piece of code draws on the screen (the window's
// paint context), on paper (a printer or PDF page) and into a captured
// image. CGraphView is this class on a window.
//
// Two schemes: the screen is black with white text and white or coloured
// lines; paper (printing, or a capture asked on white) is white with black
// text and lines. Live elements (level meter, position cursors) appear only
// on the screen, never in a capture or on paper.
//
// Threads: painting runs on the user-interface thread while the acquisition
// thread adds samples. The trace displays never read the document's trace
// sample by sample: each paint takes a snapshot of it under the trace's
// lock and draws from that (CTraceSnapshot), so a picture never mixes two
// moments and never races the writer.

#include "base/Rect.h"
#include "base/Size.h"
#include "base/String.h"
#include "gdi/GdiTypes.h"
#include "graph/TraceSnapshot.h"

#include <cairo.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class CCorvaneDoc;
class CDC;
class CFont;
class CQDMeasurement;

// The live values of the unit link that the view shows while recording.
struct GraphLiveValues
{
    int m_nLastValue = 0; // last signal value, 0..1023
    int m_nSpeed = 0;     // probe speed, turns a minute
    // The link's packet counts ("Osc: ..., RcvGood: ..."), shown over the
    // accelerometer calibration display; empty without a unit link.
    CString m_strLinkStatistics;
};

class CGraphPainter
{
public:
    // Display types (the document's display-type integer).
    static constexpr int kThreadOverlay = 1;
    static constexpr int kIndividualThreads = 2;
    static constexpr int kMultiRowLinear = 3;
    static constexpr int kSpiral = 4;
    static constexpr int kSingleRowLinear = 5;
    static constexpr int kImages = 6;
    static constexpr int kHydro = 7;
    static constexpr int kFrequencySweep = 100;
    static constexpr int kAccelerometerCalibration = 110;

    static constexpr int kHeaderHeight = 25;
    // Where the link statistics stand on the accelerometer calibration
    // display.
    static constexpr int kStatisticsLeft = 10;
    static constexpr int kStatisticsTop = 5;
    static constexpr int kScrollMin = 0;
    static constexpr int kScrollMax = 999;
    static constexpr int kScrollPage = 50;
    static constexpr int kThreadColourCount = 14;
    // Threads cycle through the first 13 colours; the last one is never used.
    static constexpr int kThreadColourCycle = 13;
    static constexpr std::array<COLORREF, kThreadColourCount> kThreadColours = {
        RGB(255, 0, 0),   RGB(0, 255, 0),     RGB(255, 0, 255), RGB(128, 128, 0),  RGB(0, 255, 255),
        RGB(127, 0, 0),   RGB(128, 128, 128), RGB(0, 0, 255),   RGB(0, 127, 0),    RGB(0, 0, 127),
        RGB(255, 128, 0), RGB(127, 0, 127),   RGB(0, 127, 127), RGB(127, 127, 127)};
    static COLORREF ThreadColour(int thread);

    CGraphPainter() = default;
    virtual ~CGraphPainter() = default;
    CGraphPainter(const CGraphPainter&) = delete;
    CGraphPainter& operator=(const CGraphPainter&) = delete;

    void SetDocument(CCorvaneDoc* document) { m_pDocument = document; }
    CCorvaneDoc* GetDocument() const { return m_pDocument; }
    // Where the level meter and cursors take the live values from; without
    // a source they read 0.
    void SetLiveValueSource(std::function<GraphLiveValues()> source);
    // Renders the 3D spiral off screen onto a CDC (printing, capture), on
    // white for paper; the window sets it, as it links OpenGL and keeps the
    // rotation the user turned. False, with the reason in `error`, when
    // nothing could be rendered; without a drawer type 4 cannot be drawn
    // here at all. Either way a page says so in the spiral's place and a
    // capture fails.
    using SpiralDrawer =
        std::function<bool(CDC&, const CRect&, bool whiteBackground, CString* error)>;
    void SetSpiralDrawer(SpiralDrawer drawer);
    // Draws the summary block at the top of a printed page (the forms
    // subsystem provides it); without one the block stays an empty frame.
    void SetSummaryPageDrawer(std::function<void(CDC&, const CRect&)> drawer);

    // ---- Whole displays

    // The picture of display type `displayType` (every type but the
    // spiral's window rendering) on `dc` covering `client`: on the screen
    // the plot over a black client area with the header line under it; when
    // `dc` prints, the page layout (summary above, graph in the lower 60 %,
    // printed caption). Draws off-screen first (CMemoryDC) unless printing.
    void DrawDisplay(CDC& dc, const CRect& client, int displayType);
    // What a capture draws: the display of the document's type over
    // `rect`, on white or black, without header line and live elements.
    // Types 4, 100 and 110 go to their drawers; 2, 6 and any other type
    // draw the individual threads. False, with the reason in `error`, when
    // the display could not be drawn (the spiral without an off-screen
    // context).
    bool DrawCaptureDisplay(CDC& dc, const CRect& rect, bool whiteBackground,
                            CString* error = nullptr);

    // ---- Trace plots (each into the rectangle)

    void DrawThreadOverlay(CDC* dc, int left, int top, int right, int bottom);
    void DrawIndividualThreads(CDC* dc, int left, int top, int right, int bottom);
    void DrawMultiRowLinear(CDC* dc, int left, int top, int right, int bottom);
    void DrawSingleRowLinear(CDC* dc, int left, int top, int right, int bottom);
    // The screen point of angle step `step` at signal height `height`.
    static void PolarToScreen(int step, int height, int radius, const CRect& rect, int& x, int& y,
                              double zoom);
    void DrawPolarGrid(CDC* dc, const CRect& rect, int radius, int tickCount, double sizeFactor,
                       bool skip180);
    // Moves the rectangle's right edge left past the meter.
    void DrawLevelMeter(CDC* dc, CRect* rect);
    // Moves the rectangle's left edge right past the labels. On a printed
    // page a number that would overlap one already drawn is left out (its
    // tick stays): with many rows the rows are too low for four numbers
    // each. The screen and pictures show every number.
    void DrawScaleLabels(CDC* dc, CRect* rect, int rows, int rowHeight, int textHeight);
    // The boxes of the scale numbers the last call drew.
    const std::vector<CRect>& ScaleLabelBoxes() const { return m_scaleLabelBoxes; }
    // One indication mark (kind 0..7) at sample `index` of a linear graph
    // whose cells start at turn `firstTurn`.
    void DrawIndicationMark(CDC* dc, const CRect& rect, int firstTurn, int rowHeight,
                            int cellsPerRow, int cellWidth, int index, int value, int markKind,
                            int scrollOffset, int textHeight);
    void DrawHeaderLine(CDC* dc, const CRect& strip);
    void DrawPrintedCaption(CDC* dc, const CRect& rect);
    // The header line's text for the document's calibration and display scale.
    CString FormatHeaderLine() const;

    // Rows of the displays for a trace spanning `turnSpan` turns (last turn
    // minus first).
    static int IndividualThreadRows(int turnSpan);
    static int MultiRowLinearRows(int turnSpan);

    // ---- Images display

    void DrawImageGrid(CDC* dc, int left, int top, int right, int bottom);
    // One picture and its caption in the cell (device pixels); `usedHeight`
    // gets the picture's height plus the caption's. `paperDpi` is the
    // page's resolution on paper (black caption a tenth of an inch high),
    // 0 on the screen (white caption of 10 pixels).
    void DrawMeasurementImage(cairo_t* cr, const CRect& cell, const CQDMeasurement& measurement,
                              bool rotate, int paperDpi, int& usedHeight);

    // ---- Printed-form members (in the caller's mapping mode)

    int DrawShadedCaptionBox(CDC* dc, CRect rect, const CString& caption, BOOL shaded, CFont* font);
    int CreatePrintFont(CDC* dc, const CRect& rect, const CString& caption, BOOL underline);
    static void DrawStackedBoxes(CDC* dc, int x, int y, int width, int h1, int h2, int h3, int h4);
    static void DrawLabelValue(CDC* dc, int x, int* p, int step, int base, const CString& label,
                               const CString& value, BOOL flag);
    static void DrawWrappedLabelValue(CDC* dc, int* x, int* y, int limit, const CString& label,
                                      const CString& value);
    static void DrawWrappedText(CDC* dc, int* x, int* y, int limit, const CString& text);
    static void DrawYesNoField(CDC* dc, int x, int* p, int step, int base, const CString& label,
                               BOOL yes, BOOL flag);
    static void DrawConditionChoice(CDC* dc, int x, int* p, int step, int base,
                                    const CString& label, int code, BOOL flag);
    static void DrawConditionChoiceCompact(CDC* dc, int x, int* p, int step, int base,
                                           const CString& label, int code, BOOL flag);
    static void DrawDiscardTumbleChoice(CDC* dc, int x, int* p, int step, int base,
                                        const CString& label, int code, BOOL flag);
    static void DrawDispositionChoice(CDC* dc, int x, int* p, int step, int base,
                                      const CString& label, int code, const CString& other,
                                      BOOL flag);

    // ---- State the drawing reads

    // Set while a capture draws (no live elements, no header line).
    bool m_bCapture = false;
    // The capture's background choice.
    bool m_bWhiteBackground = true;

protected:
    // The single-row graph's scroll position (0..999); the window keeps it
    // in its scroll bar, a bare painter in the document.
    virtual int GetGraphScrollPos() const;
    // While recording the single-row graph follows the probe.
    virtual void SetGraphScrollPos(int position);

private:
    static constexpr int kHeaderLineInset = 10;

    // Where the header line starts in its strip.
    static CPoint HeaderLineOrigin(CDC* dc, const CRect& strip);
    static CFont* SelectHeaderFont(CDC* dc, CFont& font);
    bool IsPaper(const CDC* dc) const;
    void DrawLinkStatistics(CDC& dc);
    bool ShowsLive(const CDC* dc) const;
    bool IsAcquiring() const;
    GraphLiveValues LiveValues() const;
    double Zoom() const;
    double Baseline() const;
    int TraceLineWidth(const CDC* dc) const;
    int TextHeight(const CDC* dc) const;
    void CreatePlotFont(CDC* dc, CFont& font) const;
    const CTraceSnapshot& Trace() const { return m_snapshot; }
    void TakeSnapshot();
    int CalibrationCrackHeight() const;
    void DrawPrintedPage(CDC& dc, int displayType);
    void DrawScreen(CDC& dc, const CRect& client, int displayType);
    void DrawType(CDC& dc, const CRect& rect, int displayType, bool printing);
    // The trace plot of types 1, 3 and 5; any other type draws the
    // individual threads.
    void DrawTracePlot(CDC& dc, const CRect& plot, int displayType);
    // The displays that drawers of their own draw (types 4, 100 and 110);
    // false, drawing nothing, for any other type.
    bool DrawByDrawer(int displayType, CDC& dc, const CRect& rect);
    // The spiral through the drawer; on paper a failure is written in its
    // place.
    void DrawSpiral(CDC& dc, const CRect& rect, bool paper);
    // The set-up, cells and captions the two linear graphs share.
    class LinearFrame;
    void DrawLinearIndications(CDC* dc, const CRect& rect, int firstTurn, int rowHeight,
                               int cellWidth, int scrollOffset, int textHeight);
    void DrawLinearThread(CDC* dc, const CRect& cell, int turn, int startStep, int endStep);
    // Shades the part of a thread's cell that was filled in for signal the
    // line lost, so the flat line there is not taken for clean thread.
    void DrawFilledBands(CDC* dc, const CRect& cell, int turn, bool paper);
    int LinearY(const CRect& cell, int height) const;
    // trunc(signal), held within what the drawing arithmetic can take.
    static int Height(double signal);
    CSize GridLabelExtent(CDC* dc, int degrees, const CString& label);

    CCorvaneDoc* m_pDocument = nullptr;
    std::function<GraphLiveValues()> m_liveValues;
    std::function<void(CDC&, const CRect&)> m_summaryPage;
    CTraceSnapshot m_snapshot;
    // Sizes of the polar grid's labels in the plot being drawn.
    std::vector<std::pair<int, CSize>> m_gridLabelExtents;
    std::vector<CRect> m_scaleLabelBoxes;
    SpiralDrawer m_spiralDrawer;
    // Why the last drawing of the spiral failed; empty when it was drawn.
    CString m_strSpiralError;
    int m_nScrollPos = 0;
};
