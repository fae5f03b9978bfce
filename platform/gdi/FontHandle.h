#pragma once
// The object behind a font handle: the LOGFONT it was made from and the face
// it resolves to.

#include "gdi/FontFace.h"
#include "gdi/GdiHandle.h"

#include <memory>

class CFontHandle : public CGdiHandle
{
public:
    explicit CFontHandle(const LOGFONT& font);

    const LOGFONT& GetLogFont() const { return m_logFont; }
    const CFontFace& GetFace() const;

    int GetObjectData(int size, void* buffer) const override;

private:
    LOGFONT m_logFont;
    mutable std::shared_ptr<const CFontFace> m_face;
};
