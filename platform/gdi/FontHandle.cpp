/*
 * Holds a copy of the LOGFONT a font handle was made from, resolves its face only on first use,
 * and copies the record out for GetObject.
 */
#include "gdi/FontHandle.h"

#include <algorithm>
#include <cstring>

CFontHandle::CFontHandle(const LOGFONT& font) : CGdiHandle(OBJ_FONT), m_logFont(font)
{
    // The face name always ends inside its field.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
}

const CFontFace& CFontHandle::GetFace() const
{
    if (!m_face)
        m_face = CFontFace::Resolve(m_logFont);
    return *m_face;
}

int CFontHandle::GetObjectData(int size, void* buffer) const
{
    // A null buffer asks for the size.
    if (buffer == nullptr)
        return sizeof m_logFont;
    const int n = std::min<int>(size, sizeof m_logFont);
    std::memcpy(buffer, &m_logFont, n);
    return n;
}
