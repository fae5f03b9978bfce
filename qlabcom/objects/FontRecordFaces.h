#pragma once
// What the text-bearing objects know of the installed faces: the list of
// faces (one record per family), the style variants of one face with the
// made-up italic, bold and bold italic ones, the multi-byte character sets
// and the multi-byte mode. Built from the font layer's enumeration.

#include "base/String.h"
#include "objects/FontRecordArray.h"

#include <vector>

// One enumerated face as the enumeration hands it over: its LOGFONT, full
// name and style name.
struct ENUMLOGFONT
{
    LOGFONT elfLogFont{};
    char elfFullName[64]{};
    char elfStyle[32]{};
};

namespace facelists
{
// The font texts of the resource library.
constexpr UINT kMadeUpItalic = 14001;
constexpr UINT kMadeUpBold = 14002;
constexpr UINT kMadeUpBoldItalic = 14003;
constexpr UINT kSingleByteFace = 14004;
constexpr UINT kMultiByteFace = 14005;
constexpr UINT kSingleByteStyle = 14006;
constexpr UINT kMultiByteStyle = 14007;
constexpr UINT kMultiByteCharSets = 14010;
constexpr UINT kMultiByteCharSet = 14011;
CString LoadText(UINT id);

// The multi-byte character sets (resource 14010, parsed once) and the
// character set of multi-byte fonts read from the profile (14011).
const std::vector<BYTE>& MultiByteCharSets();
BYTE DefaultMultiByteCharSet();
// 2 for Shift-JIS (128), 1 for another multi-byte set, else 0.
int CharsetClass(BYTE charSet);
// Whether the program's ANSI code page writes double-byte characters (932
// does, 1252 does not): what makes the system a multi-byte one.
bool IsMultiByteCodePage();

// Decoration faces of the program's own, vertical variants and faces
// without TrueType outlines are never listed.
bool IsSkippedFace(const char* faceName, bool trueType);

// One face list with what its enumeration found.
struct FaceList
{
    FontRecordArray faces;
    int multiByteCount = 0;
    int shiftJisCount = 0;
    FontRecord lastSingleByte = FontRecord::Zeroed();
    FontRecord lastMultiByte = FontRecord::Zeroed();
    // 0: no multi-byte face (treated as single-byte), 1: multi-byte faces,
    // 2: some of them Shift-JIS. Before any enumeration: the code page's.
    int multiByteMode = IsMultiByteCodePage() ? 1 : 0;
};

// Fills a list with one record per face; the text objects' list adds the
// character sets each face serves (a face serving several multi-byte sets
// gets character set 1).
void EnumerateFaces(FaceList& list, bool everyCharSet);
// The panels' list and the text objects' list, each enumerated on first
// use.
FaceList& PanelFaces();
FaceList& TextObjectFaces();
// The current multi-byte mode (of the panels' list once enumerated).
int MultiByteMode();

// The variants of a face, the made-up ones included, ordered regular,
// italic, bold, bold italic.
void BuildStyleList(const char* faceName, FontRecordArray& list, BYTE charSet);
} // namespace facelists
