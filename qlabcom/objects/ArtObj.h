#pragma once
// Decorative text: the characters of one short text laid out one by one in
// a band between two guide curves.

#include "objects/FontObj.h"

#include <array>

class CArtObj : public CFontObj
{
    DECLARE_SERIAL(CArtObj)

public:
    static constexpr DWORD kRecordVersion = 1;

    CArtObj();

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x12D; }
    CString GetText() const override { return m_strArtText; }
    void SetText(const CString& text, int) override { m_strArtText = text; }

    // The control handles' percentages a shape starts with.
    void SetShapeDefaults();

    BYTE m_nArtShape = 0;
    int m_nOrientation = 0;
    int m_nSpacing = 0;
    int m_bReverse = 0;
    int m_bFitToPath = 0;
    int m_bFitToFrame = 0;
    int m_bShowGuides = 0;
    CString m_strArtText;
    std::array<int, 6> m_anControl{};
};
