#pragma once
// What the arranged-text tests build their objects from.

#include "objects/ArrangeObj.h"

#include <cstring>
#include <memory>

namespace arrangedtext
{
inline void SetFace(FontRecord& font, const char* face, int size, BYTE charSet = 0)
{
    std::memset(font.lf.lfFaceName, 0, LF_FACESIZE);
    std::strcpy(font.lf.lfFaceName, face);
    font.lf.lfWeight = 400;
    font.lf.lfCharSet = charSet;
    font.textColor = RGB(128, 0, 0);
    font.SetSize(size);
}

// An arrangement of `kind` in Arial with its default shapes; an ellipse
// runs from 270 to 90 degrees.
inline std::unique_ptr<CArrangeObj> MakeArranged(int kind, const char* text, CRect rect,
                                                 int size = 200)
{
    auto object = std::make_unique<CArrangeObj>();
    object->m_rect = rect;
    object->m_nKind = kind;
    if (kind == 2)
        object->m_nStart = 270, object->m_nEnd = 90;
    SetFace(object->m_font, "Arial", size);
    object->MakeDefaultShapes();
    object->SetText(text);
    return object;
}
} // namespace arrangedtext
