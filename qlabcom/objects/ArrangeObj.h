#pragma once
// One line of text set along the outline of a shape (ellipse, rectangle,
// line, arch or wave), between a base shape and an optional top shape.

#include "base/WordArray.h"
#include "objects/FontObj.h"

#include <memory>

class CArrangeObj : public CFontObj
{
    DECLARE_SERIAL(CArrangeObj)

public:
    static constexpr WORD kRecordVersion = 100;

    CArrangeObj();
    ~CArrangeObj() override;

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x13F; }
    CString GetText() const override;

    std::unique_ptr<CTlObj> m_pBaseShape;
    CRect m_baseFrame;
    std::unique_ptr<CTlObj> m_pTopShape;
    CRect m_topFrame;
    int m_bReverse = 0;
    CWordArray m_text;
    FontRecord m_arrangeFont;
    int m_nKind = 0;
    int m_nWidth = 100;
    int m_nSpacing = 0;
    int m_nMode = 0;
    int m_nOffset = 0;
    int m_nStart = 0;
    int m_nEnd = 100;
    int m_nFlag = 1;
    int m_nWantedSpacing = 0;
};
