// The text object's handle cursors.

#include "objects/TextObj.h"

HandleCursor CTextObj::GetHandleCursor(int handle) const
{
    if (handle == 9)
        return HandleCursor::Move;
    if (handle == 10 && m_bState == kEditState)
    {
        // The caret stands across the lines: upright for lines that run
        // left or right, lying down for lines that run up or down.
        return GetEffectiveAngle() % 180 == 0 ? HandleCursor::IBeam : HandleCursor::IBeamVertical;
    }
    return CFontObj::GetHandleCursor(handle);
}
