#pragma once
// Formatted multi-line text: a list of text runs, each in one font, with the
// alignment, text-control mode, spacing and number ranges of the object. Its
// lines are the texts the automation interface reads and replaces. Layout
// and drawing come with the text layout; the record is complete here.

#include "objects/FontObj.h"
#include "objects/TlObjList.h"
#include "objects/TlString.h"

#include <memory>
#include <utility>
#include <vector>

class CTextObj : public CFontObj
{
    DECLARE_SERIAL(CTextObj)

public:
    static constexpr WORD kRecordVersion = 210;

    CTextObj();
    ~CTextObj() override;

    void Serialize(CArchive& ar) override;
    UINT SupportsAttributes(UINT mask) const override { return mask & 0x33F; }
    int QueryState(int code, int arg = 0, void* out = nullptr) override;
    CString GetText() const override;
    CTlObjList* GetMembers() override { return &m_children; }
    // A text record of an older flat label file: the fixed block, then the
    // text, font and number-range chunks up to the end tag.
    int ImportRecord(CFile* file, int version, const BYTE* header) override;

    // Replaces the whole text: one run per paragraph in the object's font
    // (carriage return, line feed or both end a paragraph; control
    // characters become spaces).
    void SetPlainText(const CString& text);
    // The number of lines as the automation interface counts them.
    int GetLineCount() const;
    CString GetLineText(int line) const;

    // Mode number 0-7 of the five text-control fields, and back.
    int GetTextControlMode() const;
    void SetTextControlMode(int mode);

    const std::vector<std::unique_ptr<CTlString>>& GetRuns() const { return m_runs; }

    int m_bVertical = 0;
    int m_bOneFont = 0;
    int m_nBaseSize = 0;
    int m_nReserved = 0;
    int m_nAlignment = 0;
    int m_nVerticalAlignment = 0;
    int m_nCaret = 0;
    int m_nCharCount = 0;
    int m_nSelAnchor = 0;
    int m_nSelEnd = 0;
    std::vector<std::pair<int, int>> m_ranges;
    WORD m_nRecordVersion = kRecordVersion;
    int m_nFitKind = 3;
    int m_bFit = 0;
    int m_bWrap = 0;
    int m_bProportional = 1;
    int m_bClip = 0;
    int m_bFlowAround = 0;
    int m_nHeightScale = 10000;
    int m_bLegacySpacing = 0;
    int m_bPrompt = 0;
    int m_nLayoutState = 1;
    int m_nCharInterval = 0;
    int m_nLineInterval = 0;

private:
    void LoadVersionedFields(CArchive& ar, int& mode);

    std::vector<std::unique_ptr<CTlString>> m_runs;
    CTlObjList m_children;
};
