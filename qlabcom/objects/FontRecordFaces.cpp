/*
 * Builds the face lists and style lists from the font library's enumeration. Families reduces the
 * installed faces to one per family. ToEnumLogFont turns a face into the ENUMLOGFONT a FontRecord
 * is made from. EnumerateFaces fills a FaceList and counts its multi-byte and Shift-JIS records
 * through Note. PanelFaces and TextObjectFaces are static lists filled on first use.
 * BuildStyleList takes a face's character set from the panels' list, gathers that family's
 * variants, and adds made-up italic, bold and bold italic copies of its first variant.
 */
#include "objects/FontRecordFaces.h"

#include "base/AnsiCodePage.h"
#include "base/StringTable.h"
#include "text/FontLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

namespace facelists
{
namespace
{
constexpr BYTE kShiftJisCharSet = 128;
constexpr BYTE kDefaultCharSet = 1;

void RegisterOnce()
{
    // A static local's initializer runs once, so the texts are registered a single time however
    // often LoadText is called.
    static const bool registered = []
    {
        // The default faces are the names labels use; the font layer draws
        // them with their installed stand-ins. Japanese is the multi-byte
        // text the labels carry (code page 932).
        AfxRegisterStrings({
            {kMadeUpItalic, "Italic"},
            {kMadeUpBold, "Bold"},
            {kMadeUpBoldItalic, "Bold Italic"},
            {kSingleByteFace, "Arial"},
            {kMultiByteFace, "MS Gothic"},
            {kSingleByteStyle, "Regular"},
            {kMultiByteStyle, "Regular"},
            {kMultiByteCharSets, "128,129,134,136"},
            {kMultiByteCharSet, "128"},
        });
        return true;
    }();
    (void)registered;
}

void CopyText(char* to, const std::string& from, size_t size)
{
    // Zero-fills, then copies at most size-1 bytes, so the result is always terminated; a
    // 40-character style in a 32-byte field keeps 31 characters.
    std::memset(to, 0, size);
    std::memcpy(to, from.data(), std::min(from.size(), size - 1));
}

bool IsRegularStyle(const InstalledFace& face)
{
    // The 500 threshold matches FontRecord::IsBold.
    return !face.italic && face.weight < 500;
}

// GDI's pitch and family byte, as far as the face list tells it.
BYTE PitchAndFamily(const InstalledFace& face)
{
    constexpr BYTE kVariablePitch = 2, kFixedPitch = 1;
    constexpr BYTE kRoman = 0x10, kSwiss = 0x20, kModern = 0x30;
    if (face.fixedPitch)
        return kModern | kFixedPitch;
    // The name a face stands for decides the family when it is set. "Serif" counts only without
    // "Sans", so a name with "Sans Serif" stays swiss.
    const std::string& name = face.standsFor.empty() ? face.family : face.standsFor;
    const bool serif =
        (name.find("Serif") != std::string::npos && name.find("Sans") == std::string::npos) ||
        name.find("Roman") != std::string::npos || name.find("Mincho") != std::string::npos;
    return static_cast<BYTE>((serif ? kRoman : kSwiss) | kVariablePitch);
}

ENUMLOGFONT ToEnumLogFont(const InstalledFace& face, BYTE charSet, const std::string& name)
{
    ENUMLOGFONT e;
    LOGFONT& lf = e.elfLogFont;
    lf.lfWeight = face.weight;
    lf.lfItalic = face.italic ? 255 : 0;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = 3; // as enumerated: outline (stroke) precision
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = PitchAndFamily(face);
    CopyText(lf.lfFaceName, name, sizeof lf.lfFaceName);
    std::string fullName = face.fullName;
    // BuildStyleList passes "@" plus the family for a vertical face; the full name then gets the
    // "@" too.
    if (name != face.family) // the vertical form of a face
        fullName = "@" + fullName;
    CopyText(e.elfFullName, fullName, sizeof e.elfFullName);
    CopyText(e.elfStyle, face.style, sizeof e.elfStyle);
    return e;
}

// One face per family, as the family enumeration hands them over: the
// family's regular TrueType face, else its first TrueType one, else its
// first.
std::vector<const InstalledFace*> Families()
{
    std::vector<const InstalledFace*> families;
    std::map<std::string, size_t> index;
    for (const InstalledFace& face : CFontLibrary::Get().EnumerateFaces())
    {
        auto found = index.find(face.family);
        if (found == index.end())
        {
            // The map records each family's slot, so later faces of the same family compete with
            // the face kept there.
            index[face.family] = families.size();
            families.push_back(&face);
            continue;
        }
        const InstalledFace*& kept = families[found->second];
        // TrueType is worth 2 and regular style 1, so a TrueType italic (2) beats a non-TrueType
        // regular (1); on a tie the earlier face stays.
        const auto rank = [](const InstalledFace* f)
        { return (f->trueType ? 2 : 0) + (IsRegularStyle(*f) ? 1 : 0); };
        if (rank(&face) > rank(kept))
            kept = &face;
    }
    return families;
}

void Note(FaceList& list, const FontRecord& record, int& multiByte, int& shiftJis)
{
    // Each kind keeps the last record noted. A Shift-JIS record raises both counts.
    const int cls = record.GetCharsetClass();
    if (cls != 0)
    {
        ++multiByte;
        list.lastMultiByte = record;
    }
    else
    {
        list.lastSingleByte = record;
    }
    if (cls == 2)
        ++shiftJis;
}
} // namespace

CString LoadText(UINT id)
{
    // The texts must be registered before the first load can find them.
    RegisterOnce();
    CString text;
    AfxLoadString(id, text);
    return text;
}

const std::vector<BYTE>& MultiByteCharSets()
{
    static const std::vector<BYTE> sets = []
    {
        std::vector<BYTE> parsed;
        const CString text = LoadText(kMultiByteCharSets);
        const char* p = text.GetString();
        // atoi stops at the comma, so "128,129,134,136" yields 128, 129, 134, 136; an empty text
        // yields an empty list.
        while (*p != '\0')
        {
            parsed.push_back(static_cast<BYTE>(std::atoi(p)));
            const char* comma = std::strchr(p, ',');
            if (comma == nullptr)
                break;
            p = comma + 1;
        }
        return parsed;
    }();
    return sets;
}

BYTE DefaultMultiByteCharSet()
{
    // atoi gives 0 when the text does not start with a number.
    return static_cast<BYTE>(std::atoi(LoadText(kMultiByteCharSet).GetString()));
}

int CharsetClass(BYTE charSet)
{
    // Shift-JIS is checked first, so it is class 2 whether or not the list names it.
    if (charSet == kShiftJisCharSet)
        return 2;
    const auto& sets = MultiByteCharSets();
    return std::find(sets.begin(), sets.end(), charSet) != sets.end() ? 1 : 0;
}

bool IsMultiByteCodePage()
{
    return AnsiCodePage::IsDoubleByte();
}

bool IsSkippedFace(const char* faceName, bool trueType)
{
    // Prefix matches: any name starting with "@" or one of the two decoration prefixes is skipped,
    // as is every non-TrueType face.
    return !trueType || faceName[0] == '@' || std::strncmp(faceName, "TL Frame", 8) == 0 ||
           std::strncmp(faceName, "HN Face", 7) == 0;
}

void EnumerateFaces(FaceList& list, bool everyCharSet)
{
    // Resets the list first, so a repeated enumeration starts from empty records and zero counts.
    list.faces.RemoveAll();
    list.lastSingleByte = FontRecord::Zeroed();
    list.lastMultiByte = FontRecord::Zeroed();
    int multiByte = 0;
    int shiftJis = 0;
    const std::vector<const InstalledFace*> families = Families();
    for (const InstalledFace* face : families)
    {
        if (IsSkippedFace(face->family.c_str(), face->trueType))
            continue;
        FontRecord record;
        // The first pass uses only each face's first character set.
        record.FromEnumFont(ToEnumLogFont(*face, face->charSets.front(), face->family));
        list.faces.Add(record);
        Note(list, record, multiByte, shiftJis);
    }
    if (everyCharSet)
    {
        // Every face and character set pair: a listed face writing a
        // multi-byte set counts as multi-byte; met again with a multi-byte
        // set, it serves several and gets the default character set.
        for (const InstalledFace* face : families)
        {
            if (IsSkippedFace(face->family.c_str(), face->trueType))
                continue;
            for (const BYTE charSet : face->charSets)
            {
                if (CharsetClass(charSet) == 0)
                    continue;
                for (int i = 0; i < list.faces.GetSize(); ++i)
                {
                    FontRecord& entry = list.faces[i];
                    if (face->family != entry.lf.lfFaceName)
                        continue;
                    // Set 1 is not in the multi-byte list, so an entry moved to it counts as
                    // single-byte again when the face's next multi-byte set is met.
                    if (entry.IsMultiByte())
                    {
                        entry.lf.lfCharSet = kDefaultCharSet;
                    }
                    else
                    {
                        entry.lf.lfCharSet = charSet;
                        Note(list, entry, multiByte, shiftJis);
                    }
                }
            }
        }
    }
    list.multiByteCount = multiByte;
    list.shiftJisCount = shiftJis;
    // Three multi-byte records with one Shift-JIS give 2, two with none give 1, and none give 0.
    // This replaces the code-page default the list started with.
    list.multiByteMode = multiByte > 0 ? (shiftJis > 0 ? 2 : 1) : 0;
}

FaceList& PanelFaces()
{
    static FaceList list;
    // An empty list marks "not yet enumerated", so when no face can be listed, enumeration runs
    // again on every call.
    if (list.faces.IsEmpty())
        EnumerateFaces(list, false);
    return list;
}

FaceList& TextObjectFaces()
{
    static FaceList list;
    if (list.faces.IsEmpty())
        EnumerateFaces(list, true);
    return list;
}

int MultiByteMode()
{
    // Calling this enumerates the panels' list if that has not happened yet.
    return PanelFaces().multiByteMode;
}

void BuildStyleList(const char* faceName, FontRecordArray& list, BYTE charSet)
{
    list.RemoveAll();
    // A vertical face ("@" before the name) has the variants of its face.
    const bool vertical = faceName[0] == '@';
    // The "@" is stripped for matching; name keeps it so the variants carry the vertical face
    // name.
    const std::string family = vertical ? faceName + 1 : faceName;
    const std::string name = vertical ? "@" + family : family;
    const FaceList& installed = PanelFaces();
    for (int i = 0; i < installed.faces.GetSize(); ++i)
        if (family == installed.faces[i].lf.lfFaceName)
        {
            // For a family in the panels' list, that list's character set replaces the argument;
            // the argument is used only for unlisted families.
            charSet = installed.faces[i].lf.lfCharSet;
            break;
        }
    const bool multiByte = CharsetClass(charSet) != 0;
    for (const InstalledFace& face : CFontLibrary::Get().EnumerateFaces())
    {
        // Family names match case-insensitively; non-TrueType faces are left out.
        if (!face.trueType || strcasecmp(face.family.c_str(), family.c_str()) != 0)
            continue;
        // A multi-byte face is asked for in its character set; a
        // single-byte one in the set it writes.
        if (multiByte &&
            std::find(face.charSets.begin(), face.charSets.end(), charSet) == face.charSets.end())
            continue;
        FontRecord variant;
        variant.FromEnumFont(
            ToEnumLogFont(face, multiByte ? charSet : face.charSets.front(), name));
        // A zero width lets the font mapper choose the width from the height.
        variant.lf.lfWidth = 0;
        variant.lf.lfOutPrecision = 7;
        bool known = false;
        for (int i = 0; i < list.GetSize() && !known; ++i)
            known = std::strcmp(list[i].style, variant.style) == 0;
        if (!known)
            list.Add(variant);
    }
    if (list.IsEmpty())
        return;

    bool regular = false, italicOnly = false, boldOnly = false, boldItalic = false;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const bool italic = list[i].IsItalic();
        const bool bold = list[i].IsBold();
        regular = regular || (!italic && !bold);
        italicOnly = italicOnly || (italic && !bold);
        boldOnly = boldOnly || (!italic && bold);
        boldItalic = boldItalic || (italic && bold);
    }
    // These marks go on list[0] before any copy is made, so every made-up variant inherits them.
    if (!italicOnly)
        list[0].syntheticItalic = 1;
    if (!boldOnly)
        list[0].syntheticBold = 1;
    // Copies list[0] (the first variant found, which need not be the regular one) and forces
    // italic and/or weight 700. The flags are set to the style bits: 1 italic, 2 bold, 3 both.
    const auto madeUp = [&](bool italic, bool bold, UINT styleName, DWORD flags)
    {
        FontRecord copy = list[0];
        if (italic)
            copy.lf.lfItalic = 255;
        if (bold)
            copy.lf.lfWeight = 700;
        CopyText(copy.style, LoadText(styleName).GetString(), sizeof copy.style);
        copy.flags = flags;
        list.Add(copy);
    };
    if (regular)
    {
        if (!italicOnly)
            madeUp(true, false, kMadeUpItalic, 1);
        if (!boldOnly)
            madeUp(false, true, kMadeUpBold, 2);
        if (!boldItalic)
            madeUp(true, true, kMadeUpBoldItalic, 3);
    }
    else if ((italicOnly || boldOnly) && !boldItalic)
    {
        madeUp(true, true, kMadeUpBoldItalic, 3);
    }

    // Regular, italic, bold, bold italic; enumeration order within a kind.
    std::vector<FontRecord> ordered;
    for (int i = 0; i < list.GetSize(); ++i)
        ordered.push_back(list[i]);
    // Two stable partitions: upright before italic, then non-bold before bold, each keeping the
    // earlier order. [BI, R, B, I] becomes [R, B, BI, I], then [R, I, B, BI].
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const FontRecord& r) { return !r.IsItalic(); });
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const FontRecord& r) { return !r.IsBold(); });
    for (int i = 0; i < list.GetSize(); ++i)
        list[i] = ordered[static_cast<size_t>(i)];
}
} // namespace facelists
