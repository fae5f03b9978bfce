#include "objects/TableObj.h"
#include "objects/TextObj.h"

#include "registry/Profile.h"

#include <algorithm>
#include <vector>

namespace
{
// Double-byte digits, capitals and small letters count within these ranges;
// a numbering format names each kind by the range's last character.
constexpr WORD kIniWideDigitLast = 0x8258;
constexpr WORD kIniWideCapitalLast = 0x8279;
constexpr WORD kIniWideSmallLast = 0x829A;

void AppendDescriptionCode(CString& out, WORD code)
{
    if (code > 255)
        out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

// One character of a numbering format: the kind of the character it counts.
void AppendNumberFormatCode(CString& format, WORD code)
{
    if (code >= '0' && code <= '9')
        format += '9';
    else if (code >= 'A' && code <= 'Z')
        format += 'Z';
    else if (code >= 'a' && code <= 'z')
        format += 'z';
    else if (code >= 0x824F && code <= kIniWideDigitLast)
        AppendDescriptionCode(format, kIniWideDigitLast);
    else if (code >= 0x8260 && code <= kIniWideCapitalLast)
        AppendDescriptionCode(format, kIniWideCapitalLast);
    else if (code >= 0x8281 && code <= kIniWideSmallLast)
        AppendDescriptionCode(format, kIniWideSmallLast);
    else
        AppendDescriptionCode(format, code);
}

// "TextControl" and "TextControl2" from the fit kind, fit and wrap switches.
int IniTextControl(int kind, bool fit, bool inTable)
{
    if (inTable)
        return 0;
    if (kind == 3)
        return 1;
    if (kind == 0 && !fit)
        return 2;
    return 0;
}

int IniTextControl2(int kind, bool fit, bool wrap)
{
    if (kind == 0 && fit && !wrap)
        return 0;
    if (kind == 4 || (kind == 0 && wrap))
        return 1;
    if (wrap)
        return 2;
    if (kind == 2)
        return 3;
    if (kind == 3)
        return 4;
    return 5;
}
} // namespace

CString CTextObj::DescriptionText() const
{
    // Every code of the text in order, with the byte offset each starts at
    // (a paragraph end is written as two bytes, carriage return and line
    // feed), so that the first number range can be cut out by bytes.
    std::vector<WORD> codes;
    for (const auto& run : m_runs)
        for (INT_PTR i = 0; i < run->GetSize(); ++i)
            codes.push_back(run->GetAt(i));
    const CString text = GetText();
    const auto byteOffset = [&](int index)
    {
        int bytes = 0;
        const int limit = std::min<int>(index, static_cast<int>(codes.size()));
        for (int i = 0; i < limit; ++i)
            bytes += (codes[static_cast<size_t>(i)] > 255 || codes[static_cast<size_t>(i)] == 13)
                         ? 2
                         : 1;
        return std::min(bytes, text.GetLength());
    };
    int head = 0, tail = 0;
    if (!m_ranges.empty())
    {
        head = byteOffset(m_ranges.front().first);
        tail = std::max(head, byteOffset(m_ranges.front().second));
    }
    CString left = text.Left(head);
    CString middle = text.Mid(head, tail - head);
    CString right = text.Mid(tail);
    EscapeDescriptorText(left);
    EscapeDescriptorText(middle);
    EscapeDescriptorText(right);
    if (!middle.IsEmpty())
    {
        CString format;
        const int last = std::min<int>(m_ranges.front().second, static_cast<int>(codes.size()));
        for (int i = std::max(0, m_ranges.front().first); i < last; ++i)
            AppendNumberFormatCode(format, codes[static_cast<size_t>(i)]);
        EscapeDescriptorText(format);
        middle = "{{Num," + format + "," + middle + ",1}}";
    }
    return "\"" + left + middle + right + "\"";
}

BOOL CTextObj::WriteIni(BOOL enabled, LPCSTR file, LPCSTR section, IniExportContext& context)
{
    if (!CFontObj::WriteIni(enabled, file, section, context))
        return FALSE;
    const auto write = [&](const char* key, const CString& value)
    { return WritePrivateProfileString(section, key, value.GetString(), file) != 0; };
    const auto number = [](int value)
    {
        CString text;
        text.Format("%d", value);
        return text;
    };
    // Any character writes the key, even where the text reads as nothing
    // (a prompt).
    if (m_nCharCount > 0 && !write("Text", DescriptionText()))
        return FALSE;
    CString font;
    font.Format("%s,%d,%d,%d,%d,%d,%d,%d", m_font.lf.lfFaceName, m_bVertical,
                m_font.IsBold() ? 1 : 0, m_font.IsItalic() ? 1 : 0, m_font.Underline != 0 ? 1 : 0,
                m_font.Strikeout != 0 ? 1 : 0, m_font.Size, m_font.GetEffectIndex());
    const bool inTable = dynamic_cast<const CTableObj*>(m_pOwner) != nullptr;
    return write("Font", font) && write("Alignment", number(m_nAlignment)) &&
                   write("TextControl", number(IniTextControl(m_nFitKind, m_bFit != 0, inTable))) &&
                   write("TextControl2",
                         number(IniTextControl2(m_nFitKind, m_bFit != 0, m_bWrap != 0))) &&
                   write("CharInterval", number(m_nCharInterval)) &&
                   write("LineInterval", number(m_nLineInterval)) &&
                   write("Rotate", number(m_nRotation)) &&
                   write("VerticalAlignment", number(m_nVerticalAlignment))
               ? TRUE
               : FALSE;
}
