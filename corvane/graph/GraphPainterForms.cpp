// The small drawing members the printed forms are built from. They draw in
// whatever mapping mode and font the form has set up.

#include "document/ApplicationPreferences.h"
#include "document/IDocumentHost.h"
#include "graph/GraphPainter.h"
#include "graph/TextWrap.h"
#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "gdi/Font.h"
#include "gdi/GdiConstants.h"

#include <array>

namespace
{

constexpr double kFormCaptionFontInches = 0.15;
// Escapement is in tenths of a degree, so 900 turns the caption a quarter turn.
constexpr int kRotatedEscapement = 900;
// Wrapped lines step across by 1.05 times the text height, so a height of 40 gives a step of 42.
constexpr double kLineAdvance = 1.05;

// The callable keeps the raw dc pointer and measures widths on it, so it must not outlive that DC.
TextMeasure MeasureOn(CDC* dc)
{
    return [dc](const CString& text) { return dc->GetTextExtent(text).cx; };
}

// Walks the words counting positions: code 1 in {"Tumble", "Hydro", "Discard"} gives "Hydro",
// while a negative code or one past the last word gives an empty string.
CString Choice(int code, std::initializer_list<const char*> words)
{
    int i = 0;
    for (const char* word : words)
        if (i++ == code)
            return word;
    return CString();
}

} // namespace

int CGraphPainter::DrawShadedCaptionBox(CDC* dc, CRect rect, const CString& caption, BOOL shaded,
                                        CFont* font)
{
    // An 8 x 8 monochrome pattern, rows of 0x77 and 0xDD (word-aligned rows).
    std::array<BYTE, 16> bits{};
    for (int row = 0; row < 8; ++row)
        bits[static_cast<std::size_t>(row * 2)] = row % 2 == 0 ? 0x77 : 0xDD;
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, bits.data());
    CBrush patternBrush(&pattern);
    CBrush white(RGB(255, 255, 255));

    // With no font, the DC's current font is measured and used; a font given here is left selected
    // on return.
    if (font != nullptr)
        dc->SelectObject(font);
    const CSize size = dc->GetTextExtent(caption);
    // The box width comes from the text height, since the caption runs along the box: a height of
    // 40 gives 40 + 2 × 10 = 60.
    rect.right = rect.left + size.cy + 2 * (size.cy / 4);
    dc->SetTextColor(RGB(0, 0, 0));
    const bool plain =
        GetDocumentHost().GetPreferences().m_nNoBackgroundOnPSIFormHeadings != 0 || !shaded;
    dc->FillRect(&rect, plain ? &white : &patternBrush);
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&rect);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetBkMode(TRANSPARENT);
    // The caption starts a quarter height in from the left and half the spare length in from the
    // bottom edge, so a box 300 long with text 200 long starts 50 in.
    dc->TextOut(rect.left + size.cy / 4, rect.bottom - (rect.bottom - rect.top - size.cx) / 2,
                caption);
    // Returns the width drawn less one, which is 59 for a text height of 40.
    return size.cy + 2 * (size.cy / 4) - 1;
}

int CGraphPainter::CreatePrintFont(CDC* dc, const CRect& rect, const CString& caption,
                                   BOOL underline)
{
    CFont font;
    // The height is 0.15 inch in device pixels along x, which is 90 at 600 dpi.
    font.CreateFont(static_cast<int>(dc->GetDeviceCaps(LOGPIXELSX) * kFormCaptionFontInches), 0,
                    kRotatedEscapement, 0, FW_BOLD, 0, underline ? 1 : 0, 0, ANSI_CHARSET,
                    OUT_TT_PRECIS, 0, 0, 0, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    const CSize size = dc->GetTextExtent(caption);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    // Underlined captions start at the bottom edge; the others are centred as in
    // DrawShadedCaptionBox.
    const int y = underline ? rect.bottom : rect.bottom - (rect.bottom - rect.top - size.cx) / 2;
    dc->TextOut(rect.left + size.cy / 4, y, caption);
    // The old font goes back before the local font is destroyed at return.
    dc->SelectObject(oldFont);
    return size.cy + 2 * (size.cy / 4) - 1;
}

// Each box starts where the one before ends, towards smaller y, but the third and fourth start one
// unit back: y 1000 with heights 100, 50 and 30 gives 1000–900, 900–850 and 851–821.
void CGraphPainter::DrawStackedBoxes(CDC* dc, int x, int y, int width, int h1, int h2, int h3,
                                     int h4)
{
    dc->Rectangle(x, y, x + width, y - h1);
    dc->Rectangle(x, y - h1, x + width, y - h1 - h2);
    const int y3 = y - h1 - h2 + 1;
    dc->Rectangle(x, y3, x + width, y3 - h3);
    const int y4 = y3 - h3 + 1;
    dc->Rectangle(x, y4, x + width, y4 - h4);
}

void CGraphPainter::DrawLabelValue(CDC* dc, int x, int* p, int step, int base, const CString& label,
                                   const CString& value, BOOL flag)
{
    const CString text = label + ": " + value;
    // With flag, the text is placed its own width plus 10 past base and *p goes back to base;
    // otherwise it is drawn at *p and *p drops by step, so 500 with a step of 40 leaves 460.
    const int entry = *p;
    if (flag)
        *p = dc->GetTextExtent(text).cx + base + 10;
    dc->TextOut(x, *p, text);
    *p = flag ? base : entry - step;
}

void CGraphPainter::DrawWrappedLabelValue(CDC* dc, int* x, int* y, int limit, const CString& label,
                                          const CString& value)
{
    const CString text = label + ": " + value;
    const int width = dc->GetTextExtent(text).cx;
    // Text shorter than the limit is drawn once, and *y moves on by its width.
    if (width < limit)
    {
        dc->TextOut(*x, *y, text);
        *y += width;
        return;
    }
    const int advance = static_cast<int>(kLineAdvance * dc->GetTextExtent(text).cy);
    const std::vector<CString> lines = WrapLabelValueLines(text, limit, MeasureOn(dc));
    // Lines advance in x, as across rotated text; only the last line moves *y, by its own width,
    // and an empty result changes neither.
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        dc->TextOut(*x, *y, lines[i]);
        if (i + 1 < lines.size())
            *x += advance;
        else
            *y += dc->GetTextExtent(lines[i]).cx;
    }
}

void CGraphPainter::DrawWrappedText(CDC* dc, int* x, int* y, int limit, const CString& text)
{
    const int entryY = *y;
    const CSize size = dc->GetTextExtent(text);
    const int height = size.cy;
    // The height counts in the test: a limit of 500 fits text 400 wide at height 40, since 440 <
    // 500.
    if (size.cx + height < limit)
    {
        dc->TextOut(*x, *y - height, text);
    }
    else
    {
        // x grows after every broken line, not after the remaining one.
        const std::vector<CString> lines = WrapTextLines(text, limit, height, MeasureOn(dc));
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            dc->TextOut(*x, *y - height, lines[i]);
            if (i + 1 < lines.size())
                *x += static_cast<int>(kLineAdvance * height);
        }
    }
    *y = entryY - limit;
}

void CGraphPainter::DrawYesNoField(CDC* dc, int x, int* p, int step, int base, const CString& label,
                                   BOOL yes, BOOL flag)
{
    DrawLabelValue(dc, x, p, step, base, label, yes ? "Yes" : "No", flag);
}

void CGraphPainter::DrawConditionChoice(CDC* dc, int x, int* p, int step, int base,
                                        const CString& label, int code, BOOL flag)
{
    // Codes 0 to 2 only; any other code gives an empty value after the colon.
    DrawLabelValue(dc, x, p, step, base, label,
                   Choice(code, {"Unacceptable", "Marginal", "Acceptable"}), flag);
}

void CGraphPainter::DrawConditionChoiceCompact(CDC* dc, int x, int* p, int step, int base,
                                               const CString& label, int code, BOOL flag)
{
    // The order is the reverse of DrawConditionChoice, so code 0 is Acceptable here.
    DrawLabelValue(dc, x, p, step, base, label,
                   Choice(code, {"Acceptable", "Marginal", "Unacceptable"}), flag);
}

void CGraphPainter::DrawDiscardTumbleChoice(CDC* dc, int x, int* p, int step, int base,
                                            const CString& label, int code, BOOL flag)
{
    DrawLabelValue(dc, x, p, step, base, label, Choice(code, {"Tumble", "Hydro", "Discard"}), flag);
}

void CGraphPainter::DrawDispositionChoice(CDC* dc, int x, int* p, int step, int base,
                                          const CString& label, int code, const CString& other,
                                          BOOL flag)
{
    // Code 4 takes the free text in other, codes 0 to 3 take the list, and any other code gives an
    // empty value.
    const CString value =
        code == 4 ? other
                  : Choice(code, {"Condemn and Dispose", "Condemn and Return", "Tumble", "Hydro"});
    DrawLabelValue(dc, x, p, step, base, label, value, flag);
}
