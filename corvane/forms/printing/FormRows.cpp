/*
 * Lays out the fields of a turned form with a cursor made of the current row's x (m_rowX) and the
 * position along that row (m_position). The position starts at the near end and falls toward the
 * far end as each CGraphPainter call is given its address and moves it. The constructor takes
 * every metric from the height of "Test" in the selected font. Field and FlowYesNo start a new row
 * through BeginRow when their text would pass the far end; the other fields take their share and
 * never wrap.
 */
#include "forms/printing/FormRows.h"

#include "gdi/DC.h"
#include "graph/GraphPainter.h"

#include <algorithm>

namespace
{
constexpr double kRowStepFactor = 1.2;
// A row's last field ends this far before the far end.
constexpr int kLastFieldGap = 10;
}

CFormRows::CFormRows(CDC& dc, int x, int top, int bottom) : m_dc(dc)
{
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    m_cy = dc.GetTextExtent("Test").cy;
    // A text height of 20 gives a step of 24 and an inset of 5; with top 0 and bottom 1000, the
    // near end is 995, the far end 5 and the span 990.
    m_step = static_cast<int>(m_cy * kRowStepFactor);
    m_inset = m_cy / 4;
    m_near = bottom - m_inset;
    m_far = top + m_inset;
    m_span = m_near - m_far;
    m_rowX = x + m_inset;
    m_position = m_near;
}

CFormRows::TextFit CFormRows::FitText(int room, const std::function<int(double)>& widthAt)
{
    // In twentieths, so that every resolution shrinks a form alike (its
    // truncated sizes differ by a few units).
    constexpr int kSteps = 20;
    // Full scale first, then 19/20, 18/20 and so on down to 10/20, stopping at the first scale
    // that fits. If none fits, the result is 0.5 with a width still past `room`. For room 900 with
    // widths 1000, 950 and 900, the scale is 0.9.
    TextFit fit{1.0, widthAt(1.0)};
    for (int step = kSteps - 1; fit.width > room && step >= kMinTextScale * kSteps; --step)
        fit = {static_cast<double>(step) / kSteps, widthAt(static_cast<double>(step) / kSteps)};
    return fit;
}

void CFormRows::BeginRow()
{
    // The first row stays at x + inset; each later one moves a step across.
    if (!m_first)
        m_rowX += m_step;
    m_first = false;
    // Each row starts again at the near end.
    m_position = m_near;
}

void CFormRows::Field(const CString& label, const CString& value, double share, bool last)
{
    // A value longer than its share (a long maker's name) pushes the next
    // field along rather than being printed over its label, and a field
    // pushed past the row's end starts the next row.
    const int length = m_dc.GetTextExtent(label + ": " + value).cx;
    // Only a last field must stop kLastFieldGap short of the far end.
    const int lastFieldGap = last ? kLastFieldGap : 0;
    // A field at the start of a row never wraps, so an overlong one is drawn there rather than
    // opening empty rows. At position 300, a 320-long text with far end 5 gives -20 < 5, so it
    // starts a new row.
    if (m_position != m_near && m_position - length < m_far + lastFieldGap)
        BeginRow();
    // A quarter share of 990 is 247; a 300-long text with text height 20 takes 320 instead. A last
    // field takes its bare share.
    const int step = last ? Share(share) : std::max(Share(share), length + m_cy);
    CGraphPainter::DrawLabelValue(&m_dc, m_rowX, &m_position, step, m_far, label, value,
                                  last ? TRUE : FALSE);
}

void CFormRows::YesNo(const CString& label, int flag, double share, bool last)
{
    // Takes its share whatever its text length, and never starts a new row.
    CGraphPainter::DrawYesNoField(&m_dc, m_rowX, &m_position, Share(share), m_far, label,
                                  flag != 0 ? TRUE : FALSE, last ? TRUE : FALSE);
}

void CFormRows::FlowYesNo(const CString& label, int flag, double share)
{
    const CString text = label + ": " + (flag != 0 ? "Yes" : "No");
    const int length = m_dc.GetTextExtent(text).cx;
    // The same wrap test as Field, with no gap before the far end.
    if (m_position != m_near && m_position - length < m_far)
        BeginRow();
    const int step = std::max(Share(share), length + m_cy);
    CGraphPainter::DrawYesNoField(&m_dc, m_rowX, &m_position, step, m_far, label,
                                  flag != 0 ? TRUE : FALSE, FALSE);
}

void CFormRows::Text(const CString& text)
{
    // Drawn at the current position, which does not move.
    m_dc.TextOut(m_rowX, m_position, text);
}

void CFormRows::Wrapped(const CString& label, const CString& value, double share)
{
    // A copy of the position is handed over, so the row's position is unchanged; m_rowX is passed
    // by address, so later fields follow the last wrapped line.
    int y = m_position;
    CGraphPainter::DrawWrappedLabelValue(&m_dc, &m_rowX, &y, Share(share), label, value);
}

void CFormRows::ConditionCompact(const CString& label, int code, double share, bool last)
{
    // Like every choice field, it takes its share and never starts a new row.
    CGraphPainter::DrawConditionChoiceCompact(&m_dc, m_rowX, &m_position, Share(share), m_far,
                                              label, code, last ? TRUE : FALSE);
}

void CFormRows::Condition(const CString& label, int code, double share, bool last)
{
    CGraphPainter::DrawConditionChoice(&m_dc, m_rowX, &m_position, Share(share), m_far, label, code,
                                       last ? TRUE : FALSE);
}

void CFormRows::DiscardTumble(const CString& label, int code, double share, bool last)
{
    CGraphPainter::DrawDiscardTumbleChoice(&m_dc, m_rowX, &m_position, Share(share), m_far, label,
                                           code, last ? TRUE : FALSE);
}

void CFormRows::Disposition(const CString& label, int code, const CString& other, double share,
                            bool last)
{
    CGraphPainter::DrawDispositionChoice(&m_dc, m_rowX, &m_position, Share(share), m_far, label,
                                         code, other, last ? TRUE : FALSE);
}
