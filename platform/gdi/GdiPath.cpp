/*
 * Feeds a recorded path to Cairo element by element, adding the same offset to both coordinates of
 * every point.
 */
#include "gdi/GdiPath.h"

void CGdiPath::Replay(cairo_t* cr, double offset) const
{
    for (const Element& e : m_elements)
    {
        switch (e.op)
        {
        case Op::Move:
            cairo_move_to(cr, e.x[0] + offset, e.y[0] + offset);
            break;
        case Op::Line:
            cairo_line_to(cr, e.x[0] + offset, e.y[0] + offset);
            break;
        case Op::Curve:
            cairo_curve_to(cr, e.x[0] + offset, e.y[0] + offset, e.x[1] + offset, e.y[1] + offset,
                           e.x[2] + offset, e.y[2] + offset);
            break;
        case Op::Close:
            // Close carries no point and closes back to the current subpath's start.
            cairo_close_path(cr);
            break;
        }
    }
}
