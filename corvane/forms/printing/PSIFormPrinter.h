#pragma once
// The form page and the measurement page of a printed inspection, drawn in
// printer pixels on a landscape page with the form turned a quarter turn
// (fonts at 90 degrees, rows as strips from left to right, fields from the
// bottom of the page upward). The form page is the PSI visual cylinder
// inspection form, or the VIP detailed form when the preference asks for
// it; the measurement page is the form's general block followed by the
// pit-depth pictures.

#include "base/Rect.h"
#include "base/String.h"

#include <functional>

class CCorvaneDoc;
class CDC;
class CFont;
class CFormRows;
class CGraphPainter;
struct CApplicationPreferences;

class CPSIFormPrinter
{
public:
    static constexpr double kMarginShare = 0.03;
    static constexpr double kCaptionFontInches = 0.22;
    static constexpr double kRowFontInches = 0.14;

    // `painter` draws the caption bands and the picture grid; its document
    // is the inspection printed.
    explicit CPSIFormPrinter(CGraphPainter& painter);

    void DrawPSIForm(CDC& dc);
    void DrawQuillonMeasurements(CDC& dc);

    // The sections: each starts at x and answers where the next starts.
    int DrawPSIShopInfo(CDC& dc, int x, int top, int right, int bottom, CFont& captionFont,
                        CFont& rowFont);
    int DrawPSIGeneral(CDC& dc, int x, int top, int right, int bottom, CFont& captionFont,
                       CFont& rowFont, const CString& title);
    int DrawPSIExternal(CDC& dc, int x, int top, int right, int bottom, CFont& captionFont,
                        CFont& rowFont);
    int DrawPSIInternal(CDC& dc, int x, int top, int right, int bottom, CFont& captionFont,
                        CFont& rowFont);
    int DrawPSIThreading(CDC& dc, int x, int top, int right, int bottom, CFont& captionFont,
                         CFont& rowFont);
    int DrawPSIValve(CDC& dc, int x, int top, int right, int bottom, CFont& captionFont,
                     CFont& rowFont);
    int DrawPSIHydro(CDC& dc, int x, int top, int right, int bottom, CFont& captionFont,
                     CFont& rowFont);
    int DrawPSICondition(CDC& dc, int x, int top, int right, int bottom, CFont& captionFont,
                         CFont& rowFont);

    // Whether the form prints its HYDRO section: tested by someone, and not
    // a cylinder the hydro station took in that still waits for its test
    // (whose intake stands in the hydro fields, not a test).
    static bool PrintsHydro(const CCorvaneDoc& doc);
    // The texts after the elastic and the permanent expansion values for a
    // test result code.
    static CString DispositionSuffix(const CString& resultCode);
    static CString ResultSuffix(const CString& resultCode);

private:
    // Page set-up shared by both pages: white page, the form rectangle in
    // 3 % margins, the outer frame when `frame`.
    CRect PreparePage(CDC& dc, bool frame);
    void CreateFonts(CDC& dc, CFont& captionFont, CFont& rowFont);
    int Band(CDC& dc, int x, int top, int bottom, const CString& caption, bool shaded,
             CFont& captionFont);
    // A framed section from x: its caption band, the rows `fill` writes in
    // the row font; answers where the next section starts.
    int Section(CDC& dc, int x, int top, int bottom, const CString& caption, bool shaded,
                CFont& captionFont, CFont& rowFont, const std::function<void(CFormRows&)>& fill);
    // The PSI form's sections from the form's left edge; answers where the
    // last one ends.
    int DrawPSISections(CDC& dc, const CRect& form, CFont& captionFont, CFont& rowFont);
    // The sections laid out on `scratch` in the current type scale;
    // answers how wide they came out.
    int LaidOutWidth(CDC& scratch, const CRect& form);
    // The type scale the form is drawn in: the type shrinks when the
    // sections do not fit the form's frame (see CFormRows::FitText), so
    // that no row is cut off the page.
    void FitToPage(CDC& dc, const CRect& form);
    CCorvaneDoc& Doc();
    const CApplicationPreferences& Preferences() const;

    CGraphPainter& m_painter;
    // The fonts' size as a share of their full size.
    double m_dTextScale = 1.0;
};
