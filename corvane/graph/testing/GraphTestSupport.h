#pragma once
// What the graph tests share: a setting of their own (registry in a
// temporary folder, the probe names), and a synthetic inspection whose
// trace, indications and calibration are known, so that pictures can be
// checked against where its points must fall.

#include "graph/testing/PictureTools.h"
#include "document/ApplicationPreferences.h"
#include "document/CorvaneDoc.h"
#include "document/IDocumentHost.h"
#include "graph/GraphPainter.h"
#include "registry/testing/TempConfigHome.h"

#include <memory>
#include <string>

class CImageDC;

namespace graphtest
{

constexpr int kSteps = 1440;
// The synthetic inspection: this many turns of a gently waving signal over
// a base of 300, with a crack of height 400 at 90 degrees (step 360) of
// turns 2 to 5.
constexpr int kTurns = 10;
constexpr int kBaseSignal = 300;
constexpr int kCrackStep = 360;
constexpr int kCrackHeight = 400;

// Owns the temporary registry and the document.
class GraphFixture
{
public:
    GraphFixture();
    ~GraphFixture();
    CCorvaneDoc& Doc() { return *m_doc; }
    CApplicationPreferences& Preferences() { return GetDocumentHost().GetPreferences(); }

    // Fills the inspection trace with the synthetic inspection (first
    // sample at turn 0, step `firstStep`), adds one indication at the crack
    // of turn 3 and a valid calibration.
    void FillSyntheticInspection(int turns = kTurns, int firstStep = 0);
    // One sample of value `value` at every step of `turns` turns.
    void FillConstant(int turns, int value, int firstStep = 0);
    // A measurement with a picture of width x height pixels of one colour.
    void AddMeasurement(int width, int height, COLORREF colour, const char* description);

    static int IndexOf(int turn, int step)
    {
        return CAngularTrace::kDefaultCount / 2 + turn * kSteps + step;
    }

private:
    TempConfigHome m_config;
    std::unique_ptr<CCorvaneDoc> m_doc;
};

// Whether two colours are within `tolerance` in every channel.
bool Near(COLORREF a, COLORREF b, int tolerance = 40);
// Whether any pixel of the box is near the colour.
bool AnyPixel(CImageDC& dc, const CRect& box, COLORREF colour, int tolerance = 60);

// The text pdftotext finds in a PDF file ("" when it is not installed).
std::string PdfText(const std::string& path);
bool HavePdfToText();

} // namespace graphtest
