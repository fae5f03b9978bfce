/*
 * Stores a background object as the base record followed by one zero word. It draws its design
 * filled in its colour before the base drawing, and takes its theme number and colour from
 * document settings.
 */
#include "objects/BkgrObj.h"
#include "objects/ObjectStrings.h"

#include "base/Archive.h"
#include "objects/RecordIo.h"
#include "objects/ShapeData.h"

IMPLEMENT_SERIAL(CBkgrObj, CTlObj, 0)

void CBkgrObj::Serialize(CArchive& ar)
{
    CTlObj::Serialize(ar);
    // The trailing word is always written as 0 and skipped on load.
    if (ar.IsStoring())
        ar << WORD{0};
    else
        labelrecord::LoadWord(ar);
}

void CBkgrObj::Draw(CDC* dc, UINT flags)
{
    // A size of 0 or less draws nothing, not even the base object's part.
    if (m_nSize <= 0)
        return;
    CShapeData shape;
    // The design number is kDesignBase plus the size, e.g. size 3 gives shape 1003; draw flag 0x40
    // is passed on as 1.
    shape.DrawFilled(dc, kDesignBase + m_nSize, GetNormalRect(), m_nRotation,
                     (flags & 0x40) ? 1 : 0, m_crColor, m_logpen.lopnColor);
    CTlObj::Draw(dc, flags);
}

CString CBkgrObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kBackground);
}

void CBkgrObj::SetTheme(const ThemeSettings& settings)
{
    m_bThemeEnabled = 1;
    m_nThemeId = settings.themeId;
    m_crColor = settings.color;
}
