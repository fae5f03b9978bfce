/*
 * Presents the text fields of the objects the walk function returns as one numbered list for
 * automation. A text object contributes one field per line, and any other object contributes one
 * field. Each read or write first selects a field: this sets m_pCurrent and m_nField and tells a
 * font object which line is meant. Font information travels as a comma-separated string of face,
 * vertical flag, bold, italic, underline, strikeout, size and effect.
 */
#include "objects/TextFieldCursor.h"

#include "objects/FontObj.h"
#include "objects/FontRecordFaces.h"
#include "objects/TextObj.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// Effect codes are stored from this base; the automation speaks 0-7.
constexpr int kEffectBase = FontRecord::kDefaultEffect;

// Field n (1-based) of a comma-separated text; empty past the end.
CString Field(const CString& text, int n)
{
    int start = 0;
    for (int i = 1; i < n; ++i)
    {
        const int comma = text.Find(',', start);
        if (comma < 0)
            return CString();
        start = comma + 1;
    }
    // "Arial,0,1" gives "0" for field 2 and an empty text for field 5.
    const int comma = text.Find(',', start);
    return comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
}

// The field as a decimal number; -1 (leave unchanged) when empty. A number
// beyond what an int holds comes from a client that means none of the
// values a field takes: it is refused and leaves its value unchanged too.
int Number(const CString& text, int n)
{
    const CString field = Field(text, n);
    if (field.IsEmpty())
        return -1;
    errno = 0;
    // A field that does not start with a number reads as 0, not as unchanged; only an empty field
    // gives -1.
    const long value = std::strtol(field.GetString(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return -1;
    return static_cast<int>(value);
}
} // namespace

CTextFieldCursor::CTextFieldCursor(ObjectWalk walk)
    : m_walk(std::move(walk)), m_findFace(&CTextFieldCursor::FindInstalledFace)
{
}

int CTextFieldCursor::FieldCountOf(CTlObj* object)
{
    if (auto* text = dynamic_cast<CTextObj*>(object))
        return text->GetLineCount();
    return 1;
}

long CTextFieldCursor::GetCount() const
{
    long count = 0;
    for (CTlObj* object : m_walk())
        count += FieldCountOf(object);
    return count;
}

void CTextFieldCursor::Select(long n)
{
    if (n < 0)
        n = 0;
    const std::vector<CTlObj*> objects = m_walk();
    m_pCurrent = nullptr;
    m_nField = 0;
    long before = 0;
    for (CTlObj* object : objects)
    {
        const int count = FieldCountOf(object);
        if (n < before + count)
        {
            m_pCurrent = object;
            m_nField = static_cast<int>(n - before);
            break;
        }
        before += count;
    }
    if (m_pCurrent == nullptr && !objects.empty())
    {
        m_pCurrent = objects.back();
        m_nField = std::max(0, FieldCountOf(m_pCurrent) - 1);
    }
    // The object is told which of its fields is meant: what is read or
    // changed next is that field's.
    if (auto* font = dynamic_cast<CFontObj*>(m_pCurrent))
        font->SelectLine(m_nField);
}

CString CTextFieldCursor::FieldText() const
{
    if (auto* text = dynamic_cast<CTextObj*>(m_pCurrent))
        return text->GetLineText(m_nField);
    return m_pCurrent ? m_pCurrent->GetText() : CString();
}

BOOL CTextFieldCursor::GetText(long n, CString& text)
{
    if (!InRange(n))
        return FALSE;
    Select(n);
    text = FieldText();
    return TRUE;
}

bool CTextFieldCursor::ReplaceFieldText(const CString& text)
{
    if (auto* object = dynamic_cast<CTextObj*>(m_pCurrent))
        return object->ReplaceLine(text, m_nField) != FALSE;
    // An object that is not a text refuses changes while locked.
    if (m_pCurrent->IsLocked())
        return false;
    m_pCurrent->SetText(text);
    return true;
}

BOOL CTextFieldCursor::SetText(long n, const CString& text)
{
    if (!InRange(n))
        return FALSE;
    Select(n);
    return ReplaceFieldText(text) ? TRUE : FALSE;
}

BOOL CTextFieldCursor::GetFontInfo(long n, CString& info)
{
    if (!InRange(n))
        return FALSE;
    Select(n);
    auto* font = dynamic_cast<CFontObj*>(m_pCurrent);
    if (font == nullptr)
        return FALSE;
    // The selected field's font: a text gives its line's.
    FontRecord record;
    font->GetFont(&record);
    auto* text = dynamic_cast<CTextObj*>(m_pCurrent);
    // Vertical is 0 for anything but a text, and the effect is reported relative to the stored
    // base.
    info.Format("%s,%d,%d,%d,%d,%d,%d,%d", record.lf.lfFaceName, text ? text->m_bVertical : 0,
                record.IsBold() ? 1 : 0, record.IsItalic() ? 1 : 0, record.Underline,
                record.Strikeout, record.Size, record.Effect - kEffectBase);
    return TRUE;
}

std::optional<FontRecord> CTextFieldCursor::FindInstalledFace(const CString& face)
{
    const FontRecordArray& faces = facelists::PanelFaces().faces;
    for (int i = 0; i < faces.GetSize(); ++i)
        if (std::strcmp(faces[i].lf.lfFaceName, face.GetString()) == 0)
            return faces[i];
    return std::nullopt;
}

BOOL CTextFieldCursor::SetFontInfo(long n, const CString& info)
{
    if (!InRange(n))
        return FALSE;
    Select(n);
    auto* object = dynamic_cast<CFontObj*>(m_pCurrent);
    if (object == nullptr)
        return FALSE;
    FontRecord record;
    object->GetFont(&record);
    const CString face = Field(info, 1);
    // A different installed face replaces the whole record, size and style included; the fields
    // after it then apply on top.
    if (!face.IsEmpty() && face != record.lf.lfFaceName && m_findFace)
    {
        // The installed face's record replaces the field's.
        if (const std::optional<FontRecord> installed = m_findFace(face))
            record = *installed;
    }
    // Field 2, the vertical-writing flag, is only reported.
    if (const int v = Number(info, 3); v != -1)
        record.lf.lfWeight = v != 0 ? 700 : 400;
    if (const int v = Number(info, 4); v != -1)
        record.lf.lfItalic = v != 0 ? 0xFF : 0;
    if (const int v = Number(info, 5); v != -1 && v < 3)
        record.Underline = v;
    if (const int v = Number(info, 6); v != -1 && v < 3)
        record.Strikeout = v;
    bool sizeChanged = false;
    // A size outside 1..2559, or equal to the current one, is ignored.
    if (const int v = Number(info, 7); v >= 1 && v <= 2559 && v != record.Size)
    {
        record.SetSize(v);
        sizeChanged = true;
    }
    if (const int v = Number(info, 8); v != -1 && v < 8)
        record.Effect = kEffectBase + v;
    // A text is adjusted to the new font before the font is applied, and only when the size
    // changed.
    if (auto* text = dynamic_cast<CTextObj*>(m_pCurrent); text != nullptr && sizeChanged)
        text->AdjustToFont(record);
    object->ChangeFont(tlattr::kFont, -1, record);
    return TRUE;
}
