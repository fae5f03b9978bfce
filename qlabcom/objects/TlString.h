#pragma once
// One run of text in one font, the unit of a text object's lines: 16-bit
// character codes (a double-byte character is one code), its font, rotation
// and writing direction, and optionally an embedded object (a symbol picture
// or a nested text) that the run stands for. Measuring and drawing the run
// come with the font layer; the record is complete here.

#include "base/WordArray.h"
#include "objects/FontRecord.h"

#include <memory>

class CTlObj;

class CTlString : public CWordArray
{
    DECLARE_SERIAL(CTlString)

public:
    static constexpr int kRecordVersion = 200;

    CTlString();
    explicit CTlString(const FontRecord& font);
    ~CTlString() override;

    void Serialize(CArchive& ar) override;

    // Inserts 8-bit text, one code per character (13 ends a paragraph).
    void InsertText(int position, const CString& text);
    CString GetText() const;
    // 1 when the last character is a carriage return, 2 for the paragraph
    // end flag, else 0.
    int EndsParagraph() const;
    void SetRotation(int tenths);
    CTlObj* GetEmbeddedObject() const { return m_pEmbedded.get(); }
    void SetEmbeddedObject(std::unique_ptr<CTlObj> object);

    FontRecord m_font;
    int m_nTextAlign = 24;
    int m_nRotation = 0;
    int m_bVertical = 0;
    COLORREF m_crBack = RGB(255, 255, 255);
    int m_bParagraphEnd = 0;
    int m_nSpacing = 0;
    int m_nAspectCorrection = 0;
    // Set by a text object loaded from a record older than its spacing rule.
    int m_bLegacySpacing = 0;

private:
    std::unique_ptr<CTlObj> m_pEmbedded;
};
