#pragma once
// The VIP detailed cylinder inspection form on the form page: three
// heading blocks (store, customer, cylinder), the question tables of the
// external, internal, threading and valve checks with their answers, and
// the cylinder's condition. Turned a quarter turn like the PSI form, with
// bold underlined captions in place of the caption bands and no frame
// around the page.

#include "base/Rect.h"
#include "base/String.h"
#include "gdi/Font.h"

#include <functional>
#include <vector>

class CCorvaneDoc;
class CDC;
class CFormRows;
class CGraphPainter;

class CVIPFormPrinter
{
public:
    static constexpr double kRowFontInches = 0.11;

    // One question of a table: its texts and what its answer field holds.
    struct Question
    {
        const char* question;
        const char* proceed;
        const char* takeAction;
        const char* action;
        int answer;
        // The steel-cylinder questions: "Yes" is the value 1 only, any
        // other value but 0 (not applicable) leaves both cells empty.
        bool steelOnly = false;
    };

    // `painter` draws the captions; its document is the inspection printed.
    explicit CVIPFormPrinter(CGraphPainter& painter);

    // Every part of the form into the form rectangle, in type small enough
    // for the form to fit it.
    void DrawVIPPages(CDC& dc, const CRect& form);

    int DrawVIPForm(CDC& dc, int x, int top, int right, int bottom);
    int DrawVIPExternal(CDC& dc, int x, int top, int right, int bottom);
    int DrawVIPInternal(CDC& dc, int x, int top, int right, int bottom);
    int DrawVIPThreading(CDC& dc, int x, int top, int right, int bottom);
    int DrawVIPValve(CDC& dc, int x, int top, int right, int bottom);
    int DrawVIPCondition(CDC& dc, int x, int top, int right, int bottom);

    // The texts of a question's Proceed and Take Action? cells.
    static void AnswerCells(const Question& question, CString& proceed, CString& takeAction);

private:
    // The row and table-head fonts in the current type scale.
    void CreateFonts(CDC& dc);
    // Every part of the form in the fonts made; answers where the last one
    // ends.
    int DrawParts(CDC& dc, const CRect& form);
    int Caption(CDC& dc, int x, int top, int bottom, const CString& caption, bool underline);
    // An underlined caption and the rows `fill` writes after it; answers
    // where the next part starts.
    int Section(CDC& dc, int x, int top, int bottom, const CString& caption,
                const std::function<void(CFormRows&)>& fill);
    // A caption and a question table; answers where the next part starts.
    int DrawQuestionSection(CDC& dc, int x, int top, int bottom, const CString& caption,
                            const std::vector<Question>& questions);
    static int DrawCellText(CDC& dc, int x, int y, int limit, const CString& text);
    // One table row of four cells starting at x; answers where the next
    // row starts.
    int DrawTableRow(CDC& dc, int x, int nearEnd, int inset, int step,
                     const std::vector<int>& widths, const std::vector<CString>& cells);

    CGraphPainter& m_painter;
    CCorvaneDoc& m_doc;
    CFont m_rowFont;
    CFont m_headFont;
    // The fonts' size as a share of their full size: below 1 for a form
    // whose texts would run past its page in full-size type.
    double m_dTextScale = 1.0;
};
