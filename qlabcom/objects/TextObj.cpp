#include "objects/TextObj.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "objects/FontRecordFaces.h"
#include "objects/ImportBytes.h"
#include "objects/ObjectStrings.h"
#include "objects/RecordIo.h"

#include <algorithm>
#include <climits>
#include <map>

IMPLEMENT_SERIAL(CTextObj, CFontObj, VERSIONABLE_SCHEMA | 1)

BYTE CTextObj::AnsiDoubleByteCharSet()
{
    return facelists::IsMultiByteCodePage() ? BYTE{128} : BYTE{0}; // Shift-JIS
}

namespace
{
constexpr DWORD kExtensionLength = 8;
} // namespace

CTextObj::CTextObj() = default;

CTextObj::~CTextObj() = default;

int CTextObj::GetTextControlMode() const
{
    switch (m_nFitKind)
    {
    case 1:
        return 3;
    case 2:
        return 5;
    case 3:
        return 0;
    case 4:
        return 7;
    default:
        break;
    }
    if (m_bWrap && m_bFit)
        return 6;
    if (m_bWrap)
        return 3;
    if (m_bClip)
        return 1;
    return m_bProportional ? 2 : 4;
}

void CTextObj::SetTextControlMode(int mode)
{
    switch (mode)
    {
    case 1:
        m_nFitKind = 0, m_bFit = 0, m_bWrap = 0, m_bProportional = 1, m_bClip = 1;
        break;
    case 2:
        m_nFitKind = 0, m_bFit = 1, m_bWrap = 0, m_bProportional = 1, m_bClip = 0;
        break;
    case 3:
        m_nFitKind = m_bClip ? 0 : 1, m_bFit = 0, m_bWrap = 1, m_bProportional = 1;
        break;
    case 4:
        m_nFitKind = 0, m_bFit = 1, m_bWrap = 0, m_bProportional = 0, m_bClip = 0;
        break;
    case 5:
        m_nFitKind = 2, m_bFit = 0, m_bWrap = 0, m_bProportional = 1, m_bClip = 0;
        break;
    case 6:
        m_nFitKind = 0, m_bFit = 1, m_bWrap = 1, m_bProportional = 1, m_bClip = 0;
        break;
    case 7:
        m_nFitKind = 4, m_bFit = 1, m_bWrap = 1, m_bProportional = 1, m_bClip = 0;
        break;
    default:
        m_nFitKind = 3, m_bFit = 0, m_bWrap = 0, m_bClip = 0;
        break;
    }
}

void CTextObj::SetFixedFrame()
{
    m_nFitKind = 3, m_bFit = 0, m_bWrap = 0, m_bProportional = 0, m_bClip = 0;
    TakeBaseSizeAndMerge();
    m_nLayoutState = 1;
}

void CTextObj::SetFreeSize()
{
    m_nFitKind = 0, m_bFit = 1, m_bWrap = 1, m_bProportional = 1, m_bClip = 0;
    TakeBaseSizeAndMerge();
    m_nLayoutState = 0;
}

BOOL CTextObj::SwitchToAutoSize()
{
    if (m_nFitKind < 1 || m_nFitKind > 3)
        return FALSE;
    m_nFitKind = 0, m_bFit = 1, m_bClip = 0;
    m_bFlowAround = 0;
    m_nLayoutState = 0;
    m_nHeightScale = 10000;
    TakeBaseSizeAndMerge();
    return TRUE;
}

void CTextObj::TakeBaseSizeAndMerge()
{
    // Fitting never grows the characters beyond the size they start from.
    if (m_nBaseSize == 0)
        m_nBaseSize = m_font.Size;
    MergeRuns();
}

void CTextObj::Serialize(CArchive& ar)
{
    using namespace labelrecord;
    const UINT schema = ar.IsLoading() ? ar.GetObjectSchema() : 1;
    if (ar.IsLoading() && schema != static_cast<UINT>(-1) && schema > 1)
        ThrowBadSchema(ar);
    CFontObj::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << kRecordVersion << DWORD{0} << DWORD{0} << m_bVertical << m_nReserved << m_nAlignment
           << m_nVerticalAlignment << m_nCaret << m_nCharCount << GetTextControlMode();
        ar << m_nCharInterval << m_nLineInterval << m_bClip << m_bFlowAround;
        ar << m_bPrompt << m_nBaseSize << m_bOneFont << m_bProportional;
        ar << kExtensionLength << m_nHeightScale << DWORD{0};
        ar.WriteCount(m_ranges.size());
        for (const auto& [first, end] : m_ranges)
            ar << first << end;
        ar.WriteCount(m_runs.size());
        for (const auto& run : m_runs)
            ar.WriteObject(run.get());
        m_children.Serialize(ar);
        return;
    }

    m_nRecordVersion = LoadWord(ar);
    const int oldLineSpacing = LoadInt(ar);
    const int oldCharSpacing = LoadInt(ar);
    m_bVertical = LoadInt(ar);
    m_nReserved = LoadInt(ar);
    m_nAlignment = LoadInt(ar);
    m_nVerticalAlignment = LoadInt(ar);
    m_nCaret = LoadInt(ar);
    m_nCharCount = LoadInt(ar);
    int mode = LoadInt(ar);
    m_nBaseSize = 0;
    if (m_nRecordVersion < 101)
    {
        LoadInt(ar);
        LoadInt(ar);
        m_nLineInterval = oldLineSpacing == 0 ? -25 : oldLineSpacing == 2 ? 25 : 0;
        m_nCharInterval = oldCharSpacing == 1 ? 50 : oldCharSpacing == 2 ? 100 : 0;
    }
    else
    {
        LoadVersionedFields(ar, mode);
    }
    if (m_nRecordVersion < 200)
    {
        m_bLegacySpacing = 1;
        m_logpen.lopnStyle = 5;
        m_logbrush.lbStyle = 1;
        if (mode == 2 && m_nBaseSize <= 0)
        {
            mode = 4;
        }
        else
        {
            mode = 2;
            if (m_nBaseSize <= 0)
                m_nBaseSize = m_font.Size;
        }
        if (mode == 4 || mode == 0)
            m_bProportional = 0;
    }
    m_nLayoutState = 0;
    if (m_nAlignment < 0 || m_nAlignment > 4)
        m_nAlignment = 0;
    SetTextControlMode(mode);

    const DWORD_PTR ranges = ar.ReadCheckedCount(8);
    m_ranges.clear();
    m_ranges.reserve(ranges);
    for (DWORD_PTR i = 0; i < ranges; ++i)
    {
        const int first = LoadInt(ar);
        const int end = LoadInt(ar);
        m_ranges.emplace_back(first, end);
    }
    m_runs.clear();
    const DWORD_PTR runs = ar.ReadCheckedCount(2);
    for (DWORD_PTR i = 0; i < runs; ++i)
    {
        CTlString* run = ar.ReadObjectAs<CTlString>();
        if (run != nullptr && ar.LastReadWasReference())
            ThrowBadIndex(ar);
        if (run == nullptr)
            ThrowBadIndex(ar);
        m_runs.emplace_back(run);
        run->m_bLegacySpacing = m_bLegacySpacing;
    }
    if (m_nRecordVersion >= 110)
    {
        m_children.Serialize(ar);
        m_children.SetOwner(this);
    }
    // The count is stored beside the runs; a damaged record that disagrees
    // with them would make an edit of the whole text miss part of it, so
    // the runs hold.
    long long codes = 0;
    for (const auto& run : m_runs)
        codes += run->GetSize();
    if (codes != m_nCharCount)
        m_nCharCount = static_cast<int>(std::min<long long>(codes, INT_MAX));
    m_nCaret = std::clamp(m_nCaret, 0, m_nCharCount);
    // A range lies within the text: counting one that reaches beyond it
    // would walk indexes the text does not have.
    for (auto& [first, end] : m_ranges)
    {
        first = std::clamp(first, 0, m_nCharCount);
        end = std::clamp(end, first, m_nCharCount);
    }
    m_lineFonts.clear();
    bool lineStart = true;
    for (const auto& run : m_runs)
    {
        if (lineStart)
            m_lineFonts.push_back(run->m_font);
        lineStart = run->EndsParagraph() == 1;
    }
    m_bEditing = 0;
    // Each run's font was the current one in turn: the last run's stays,
    // and becomes the default.
    if (!m_runs.empty())
        m_font = m_runs.back()->m_font;
    StoreFont(m_font);
    m_nIntervalCopy = m_nCharInterval;
    // The stored sizes are those the last fitting chose: fitted again, a
    // text too long for its frame at the smallest size would narrow further
    // on every reading, and a label would not read back as it was written.
    LayOutAsStored();
    TakeCaretFont();
}

void CTextObj::TakeCaretFont()
{
    // Typing goes on in the font of the character before the caret.
    const auto [run, at] = FindRun(std::max(m_nCaret - 1, 0));
    (void)at;
    if (run < m_runs.size())
        m_font = m_runs[run]->m_font;
}

void CTextObj::LoadVersionedFields(CArchive& ar, int& mode)
{
    using namespace labelrecord;
    m_nCharInterval = LoadInt(ar);
    m_nLineInterval = LoadInt(ar);
    m_bClip = LoadInt(ar);
    m_bFlowAround = LoadInt(ar);
    if (m_nRecordVersion < 110)
        return;
    m_bPrompt = LoadInt(ar);
    m_nBaseSize = LoadInt(ar);
    if (m_nRecordVersion < 120)
        return;
    m_bOneFont = LoadInt(ar);
    m_bProportional = LoadInt(ar);
    m_nHeightScale = 10000;
    m_bLegacySpacing = 0;
    if (m_nRecordVersion < 210)
        return;
    const DWORD length = LoadCheckedLength(ar);
    DWORD used = 0;
    if (length > 4)
    {
        m_nHeightScale = LoadInt(ar);
        used += 4;
    }
    if (length - used >= 4)
    {
        m_bLegacySpacing = LoadInt(ar) != 0 ? 1 : 0;
        used += 4;
    }
    Skip(ar, length - used);
    (void)mode;
}

int CTextObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 4:
        return 1;
    case 10:
        return m_bEditing;
    case 11:
        return m_nSelAnchor != m_nSelEnd ? 1 : 0;
    case 12:
        return m_ranges.empty() ? 0 : 1;
    case 13:
        return SelectionRangeState();
    case 14:
        return 264959;
    case 16:
        if (IsEmpty())
            return 1;
        // Asked with an argument (a group or table looking for content),
        // a text whose runs show nothing (blanks and paragraph ends only)
        // counts as empty too.
        if (arg != 0 && m_children.IsEmpty())
            return std::all_of(m_runs.begin(), m_runs.end(),
                               [](const auto& run)
                               { return !run->GetEmbeddedObject() && !run->HasVisibleText(); })
                       ? 1
                       : 0;
        return 0;
    case 21:
        if (!m_bFlowAround)
            break;
        // Objects in front of the text moved: it flows around them anew.
        Invalidate();
        LayOut();
        Invalidate();
        return 0;
    case 27:
        for (CTlObj* child : m_children)
            if (const int answer = child->QueryState(code, arg, out))
                return answer;
        for (const auto& run : m_runs)
            if (CTlObj* embedded = run->GetEmbeddedObject())
                if (const int answer = embedded->QueryState(code, arg, out))
                    return answer;
        return 0;
    case 32:
        return SelectionEmbeddedState();
    case 22:
        return 229;
    case 23:
        return m_bPrompt;
    case 26:
        return m_bProportional ? 0 : 1;
    case 30:
        return ((m_nFlags & 1) && m_ranges.empty()) ? 0 : 1;
    case 36:
        if (IsEmpty())
        {
            if (QueryState(15) || m_bWrap)
                return 1;
            return (m_logpen.lopnStyle == 5 && m_logbrush.lbStyle == 1) ? 0 : 1;
        }
        return 1;
    default:
        break;
    }
    return CFontObj::QueryState(code, arg, out);
}

CString CTextObj::GetTypeName() const
{
    return objectstrings::Load(objectstrings::kText);
}

CString CTextObj::GetText() const
{
    return TextBetween(0, INT_MAX);
}

CString CTextObj::TextBetween(int first, int end) const
{
    CString text;
    if (m_bPrompt)
        return text;
    int index = 0;
    for (const auto& run : m_runs)
    {
        const BYTE charSet = run->m_font.lf.lfCharSet;
        for (INT_PTR i = 0; i < run->GetSize() && index < end; ++i, ++index)
        {
            if (index < first)
                continue;
            const WORD code = run->GetAt(i);
            if (code == 0)
            {
                if (const CTlObj* embedded = run->GetEmbeddedObject())
                    text += embedded->GetText();
            }
            else if (code == 13)
            {
                text += "\r\n";
            }
            else if (code > 255)
            {
                text += static_cast<char>(code >> 8);
                text += static_cast<char>(code & 0xFF);
            }
            else if (!IsLeadByte(charSet, static_cast<BYTE>(code)))
            {
                // A lead byte without its trail byte reads as nothing.
                text += static_cast<char>(code);
            }
        }
    }
    return text;
}

BOOL CTextObj::ExportPlainText(CString& out) const
{
    out = GetText();
    out.Replace("\"", "\"\"");
    return out.IsEmpty() ? FALSE : TRUE;
}

void CTextObj::SetText(const CString& text, int line)
{
    ReplaceLine(text, line);
}

BOOL CTextObj::ReplaceLine(const CString& text, int line)
{
    const int count = GetLineCount();
    if (IsLocked() || line < 0 || line >= count)
        return FALSE;
    // The object's font stays what it was; while the line is replaced the
    // line's own font is current, so that the new text takes it.
    const FontRecord entry = m_font;
    // The sizes the lines show; without wrap they are given back to the
    // lines' runs afterwards.
    std::vector<int> lineSizes;
    if (!m_bWrap)
        for (const LineRecord& record : m_lines)
            lineSizes.push_back(record.size);
    SelectLine(line);
    // A prompt gives way to the first text set, whole.
    if (m_bPrompt)
        m_nSelAnchor = 0, m_nSelEnd = m_nCharCount;
    m_nCaret = std::min(m_nSelAnchor, m_nSelEnd);
    // Double-byte text in a font that cannot show it is written in the
    // double-byte font, in the line's size and look.
    // A line stays one line: the text is cut before its first line break.
    CString kept = text;
    if (const int end = text.FindOneOf("\r\n"); !m_bWrap && end >= 0)
        kept = text.Left(end);
    if (!IsDoubleByteCharSet(m_font.lf.lfCharSet) && HasLeadByte(kept, AnsiDoubleByteCharSet()))
        m_font = DoubleByteFont();
    const FontRecord current = m_font;
    DeleteChars(0);
    m_bPrompt = 0;
    // A Thai mark that cannot stand where it comes is left out; the rest
    // goes in until the text is full.
    for (const WORD code : LineCodes(kept))
        if (!InsertChar(code) && m_nCharCount >= kMaxCodes)
            break;
    m_font = current;
    ApplyAttributes(0x100);
    if (m_nCharCount > 0)
    {
        // Every line keeps its size; the new text takes the size its line
        // had.
        size_t paragraph = 0;
        for (auto& run : m_runs)
        {
            if (paragraph >= lineSizes.size())
                break;
            if (lineSizes[paragraph] > 0)
                run->SetCharSize(run->m_font.lf.lfWidth, lineSizes[paragraph]);
            if (run->EndsParagraph())
                ++paragraph;
        }
    }
    m_font = entry;
    m_nLayoutState = 0;
    LayOut();
    m_bChanged = 1;
    return TRUE;
}

std::vector<WORD> CTextObj::LineCodes(const CString& text) const
{
    // Text in a double-byte font has double-byte characters, a lead byte
    // and its trail byte. A wrapping text keeps its paragraph ends ("\r\n" and
    // "\n\r" are one); control codes become blanks.
    const BYTE charSet = m_font.lf.lfCharSet;
    std::vector<WORD> codes;
    const int length = text.GetLength();
    for (int i = 0; i < length && static_cast<int>(codes.size()) < kMaxCodes; ++i)
    {
        const BYTE c = static_cast<BYTE>(text[i]);
        if (m_bWrap && (c == 13 || c == 10))
        {
            if (i + 1 < length && static_cast<BYTE>(text[i + 1]) == (c == 13 ? 10 : 13))
                ++i;
            codes.push_back(13);
        }
        else if (IsLeadByte(charSet, c) && i + 1 < length)
        {
            codes.push_back(static_cast<WORD>(c << 8 | static_cast<BYTE>(text[++i])));
        }
        else
        {
            codes.push_back(c < 10 ? WORD{32} : WORD{c});
        }
    }
    return codes;
}

void CTextObj::MoveRanges(int at, int removed, int inserted)
{
    // The removed codes first: ranges behind them move down, ranges
    // reaching into them are cut back to their start, and ranges left
    // empty go. Then the inserted codes: ranges from `at` on move up, and a
    // range holding `at` grows.
    std::vector<std::pair<int, int>> kept;
    for (auto [first, end] : m_ranges)
    {
        if (first >= at + removed)
        {
            first -= removed;
            end -= removed;
        }
        else if (end > at)
        {
            first = std::min(first, at);
            end = at;
        }
        if (end <= first)
            continue;
        if (first >= at)
            first += inserted, end += inserted;
        else if (end > at)
            end += inserted;
        kept.emplace_back(first, end);
    }
    m_ranges = std::move(kept);
}

bool CTextObj::IsDoubleByteCharSet(BYTE charSet)
{
    return charSet == 128 || charSet == 129 || charSet == 134 || charSet == 136;
}

bool CTextObj::IsLeadByte(BYTE charSet, BYTE c)
{
    if (charSet == 128)
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    return IsDoubleByteCharSet(charSet) && c >= 0x81 && c <= 0xFE;
}

bool CTextObj::HasLeadByte(const CString& text, BYTE charSet)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (IsLeadByte(charSet, static_cast<BYTE>(text[i])))
            return true;
    return false;
}

FontRecord CTextObj::DoubleByteFont() const
{
    FontRecord font;
    MakeStoredFont(this, &font);
    // The switched font keeps the line's direction.
    font.lf.lfEscapement = m_font.lf.lfEscapement;
    font.lf.lfOrientation = m_font.lf.lfOrientation;
    return font;
}

BOOL CTextObj::SetPlainText(const CString& text)
{
    if (IsLocked())
        return FALSE;
    m_runs.clear();
    auto run = std::make_unique<CTlString>(m_font);
    // Shift-JIS text (a font of character set 128) has double-byte
    // characters.
    const bool doubleByte = m_font.lf.lfCharSet == 128;
    int count = 0;
    const int length = text.GetLength();
    for (int i = 0; i < length && count < kMaxCodes; ++i)
    {
        const BYTE c = static_cast<BYTE>(text[i]);
        if (c == 13 || c == 10)
        {
            // "\r\n" and "\n\r" are one paragraph end.
            if (i + 1 < length && static_cast<BYTE>(text[i + 1]) == (c == 13 ? 10 : 13))
                ++i;
            run->Add(13);
            m_runs.push_back(std::move(run));
            run = std::make_unique<CTlString>(m_font);
        }
        else if (doubleByte && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) &&
                 i + 1 < length)
        {
            // A lead byte and its trail byte are one character.
            run->Add(static_cast<WORD>(c << 8 | static_cast<BYTE>(text[++i])));
        }
        else
        {
            run->Add(c < 10 ? WORD{32} : WORD{c});
        }
        ++count;
    }
    m_runs.push_back(std::move(run));
    m_nCharCount = count;
    m_nCaret = m_nSelAnchor = m_nSelEnd = 0;
    m_bPrompt = 0;
    m_nLayoutState = 0;
    LayOut();
    return TRUE;
}

int CTextObj::GetLineCount() const
{
    if (m_bWrap)
        return 1;
    int lines = 1;
    for (const auto& run : m_runs)
        if (run->EndsParagraph())
            ++lines;
    return lines;
}

CString CTextObj::GetLineText(int line) const
{
    if (line < 0 || line >= GetLineCount())
        return CString();
    const auto range = LineRange(line);
    return range ? TextBetween(range->first, range->second) : CString();
}

namespace
{
constexpr DWORD kTextChunk = 0x80000011;
constexpr DWORD kFontIndexChunk = 0x80000012;
constexpr DWORD kFontChunk = 0x80000014;
constexpr DWORD kRangeChunk = 0x80000015;
constexpr DWORD kFontChunkFontOffset = 9;
constexpr DWORD kRangeEntrySize = 12;

// What the chunks of an older text record hold.
struct ImportedText
{
    std::vector<BYTE> text;
    std::vector<BYTE> fontIndexes;
    std::map<int, FontRecord> fonts;
    std::vector<std::pair<int, int>> ranges;
};

void TakeChunk(DWORD tag, const std::vector<BYTE>& data, ImportedText& out)
{
    using namespace flatimport;
    switch (tag)
    {
    case kTextChunk:
        out.text = data;
        break;
    case kFontIndexChunk:
        out.fontIndexes = data;
        break;
    case kFontChunk:
        // A font chunk too short for its description names no font.
        if (data.size() >= kFontChunkFontOffset + FontRecord::kPackedSize)
        {
            FontRecord font;
            font.SetPacked(data.data() + kFontChunkFontOffset);
            font.lf.lfWidth *= 4; // 180ths of an inch to label units
            out.fonts[data[8]] = font;
        }
        break;
    case kRangeChunk:
        for (size_t at = 0; at + kRangeEntrySize <= data.size(); at += kRangeEntrySize)
            out.ranges.emplace_back(Le16s(&data[at + 8]), Le16s(&data[at + 10]));
        break;
    default:
        break;
    }
}
} // namespace

int CTextObj::ImportRecord(CFile* file, int version, const BYTE* header)
{
    using namespace flatimport;
    BYTE common[kCommonRecordSize];
    if (!ReadImportStart(file, version, header, common))
        return 0;
    const WORD flags = Le16(common + 2);
    const int mode = (flags & 0x04) ? 0 : ((flags & 0x01) ? 1 : 2);
    const bool first = version == 1;
    std::vector<BYTE> block;
    if (!ReadBlock(file, first ? 204 : 210, block))
        return 0;
    int consumed = kChunkHeaderSize + kCommonRecordSize + static_cast<int>(block.size());
    m_nLineInterval = block[11] == 1 ? -25 : (block[11] == 2 ? 0 : 25);
    m_bVertical = Le16(&block[12]) != 0 ? 1 : 0;
    const WORD align = Le16(&block[14]);
    m_nAlignment = align == 2 ? 0 : (align == 1 ? 1 : 2);
    SetPackedFont(&block[first ? 18 : 24]);
    m_font.SetSize(m_font.Size * 10);
    m_nCharInterval = 0;
    m_nVerticalAlignment = 0;
    const bool turned = (flags & 0x10) != 0;
    m_nRotation = (m_bVertical && turned) ? 180 : ((m_bVertical || turned) ? 270 : 0);

    ImportedText imported;
    for (;;)
    {
        BYTE chunk[kChunkHeaderSize];
        std::vector<BYTE> data;
        if (!ReadExact(file, chunk, sizeof chunk) || !ReadBlock(file, Le32(chunk + 4), data))
            return 0;
        consumed += kChunkHeaderSize + static_cast<int>(data.size());
        const DWORD tag = Le32(chunk);
        if (tag == kEndTag)
            break;
        TakeChunk(tag, data, imported);
    }

    // Runs: the longest stretches of one font index. Index bytes are taken
    // only where the text has a byte for them; text beyond the index chunk
    // is in the object's font.
    m_runs.clear();
    const size_t length = std::min<size_t>(imported.text.size(), kMaxCodes);
    // The character index of every byte position; -1 inside a double-byte
    // character, which no range may begin or end in.
    std::vector<int> charAt(length + 1, -1);
    int codes = 0;
    size_t at = 0;
    while (at < length)
    {
        auto indexAt = [&](size_t i) {
            return i < imported.fontIndexes.size() ? static_cast<int>(imported.fontIndexes[i]) : -1;
        };
        const int index = indexAt(at);
        const auto font = imported.fonts.find(index);
        auto run =
            std::make_unique<CTlString>(font != imported.fonts.end() ? font->second : m_font);
        const bool doubleByte = run->m_font.lf.lfCharSet == 128;
        // A paragraph end closes its run, as typing one does.
        while (at < length && indexAt(at) == index)
        {
            charAt[at] = codes++;
            const BYTE c = imported.text[at++];
            // A lead byte and its trail byte, both inside the text and in
            // one font, are one double-byte character.
            if (doubleByte && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) &&
                at < length && indexAt(at) == index)
            {
                run->Add(static_cast<WORD>(c << 8 | imported.text[at++]));
                continue;
            }
            run->Add(c);
            if (c == 13)
                break;
        }
        m_runs.push_back(std::move(run));
    }
    charAt[length] = codes;
    m_nCharCount = codes;
    // Number ranges are byte positions: they must lie inside the text and
    // on character boundaries to mean anything. Each is toggled on as its
    // selection would be, so a range given twice is taken away again.
    m_ranges.clear();
    for (const auto& [startByte, endByte] : imported.ranges)
    {
        if (startByte < 0 || startByte >= endByte || endByte > static_cast<int>(length))
            continue;
        const int start = charAt[static_cast<size_t>(startByte)];
        const int end = charAt[static_cast<size_t>(endByte)];
        if (start < 0 || end < 0)
            continue;
        m_nSelAnchor = start;
        m_nSelEnd = end;
        ToggleNumberRange();
    }
    m_nCaret = m_nSelAnchor = m_nSelEnd = 0;
    m_bPrompt = 0;
    SetTextControlMode(mode);
    m_nLayoutState = 0;
    m_logpen.lopnStyle = 5;
    m_logbrush.lbStyle = 1;
    LayOut();
    return consumed;
}
