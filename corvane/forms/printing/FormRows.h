#pragma once
// The layout of a printed form turned a quarter turn: rows are vertical
// strips laid from left to right, and within a row the fields run from the
// bottom of the page (the near end) upward to the top (the far end). Every
// share is taken of the span length and truncated; a field marked last ends
// 10 units before the far end. The metrics come from the row font selected
// on the page when the rows begin.

#include "base/String.h"

#include <functional>

class CDC;

class CFormRows
{
public:
    // After a caption band that ended at `x`: rows of the form rectangle's
    // top `top` and bottom `bottom` with the row font already selected; the
    // row step is 1.2 text heights.
    CFormRows(CDC& dc, int x, int top, int bottom);

    // The fonts of a turned form run a quarter turn (in tenths of a degree).
    static constexpr int kEscapement = 900;

    // The type scale a turned form fits its page in: `widthAt` lays the form
    // out, on a page nobody sees, in type of a scale and answers how wide it
    // came out. A form no wider than `room` keeps its type (scale 1); a wider
    // one, whose long texts wrap into more lines than the page holds, gets
    // the largest twentieth below that fits, at least kMinTextScale: past
    // the page's edge its last sections were lost from the printout.
    struct TextFit
    {
        double scale;
        int width; // at that scale
    };
    static TextFit FitText(int room, const std::function<int(double scale)>& widthAt);
    static constexpr double kMinTextScale = 0.5;

    // Starts the next row (the first lies at x + inset, every further one a
    // row step further down the form).
    void BeginRow();
    // A label-and-value field taking `share` of the span (or, when its text
    // is longer, that text and one text height of gap, so that it does not
    // run into the next field), or ending 10 units before the far end when
    // `last`. A field that would run into the far end or into the field
    // before it starts a new row.
    void Field(const CString& label, const CString& value, double share, bool last = false);
    void YesNo(const CString& label, int flag, double share, bool last = false);
    // A yes/no field of a row of fields too long for their shares: it takes
    // its share, or its text and one text height of gap when that is
    // longer, and starts a new row when it would pass the far end, so that
    // no field runs into the next.
    void FlowYesNo(const CString& label, int flag, double share);
    // Choice fields: the text of the stored option number, empty for others.
    void ConditionCompact(const CString& label, int code, double share, bool last = false);
    void Condition(const CString& label, int code, double share, bool last = false);
    void DiscardTumble(const CString& label, int code, double share, bool last = false);
    void Disposition(const CString& label, int code, const CString& other, double share,
                     bool last = false);
    // A plain text drawn as it stands from the near end (a row of its own).
    void Text(const CString& text);
    // A label-and-value text broken into lines as long as the span; each
    // further line lies 1.05 x the text height further down the form.
    void Wrapped(const CString& label, const CString& value, double share = 1.0);

    // The x of the row being drawn (its last line for a wrapped field).
    int GetRowX() const { return m_rowX; }
    void SetRowX(int x) { m_rowX = x; }
    // Where the section ends: last row's x + row step + inset.
    int GetEnd() const { return m_rowX + m_step + m_inset; }

    int GetTextHeight() const { return m_cy; }
    int GetStep() const { return m_step; }
    int GetInset() const { return m_inset; }
    int GetNearEnd() const { return m_near; }
    int GetFarEnd() const { return m_far; }
    int GetSpan() const { return m_span; }
    int Share(double share) const { return static_cast<int>(share * m_span); }
    CDC& GetDC() { return m_dc; }

private:
    CDC& m_dc;
    int m_cy = 0;
    int m_step = 0;
    int m_inset = 0;
    int m_near = 0;
    int m_far = 0;
    int m_span = 0;
    int m_rowX = 0;
    int m_position = 0;
    bool m_first = true;
};
