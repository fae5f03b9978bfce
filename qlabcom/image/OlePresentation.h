#pragma once
// The picture an embedded item keeps of itself in its storage, for
// containers that cannot run the item's program: a presentation stream
// ("\002OlePres000" and on) holding a clipboard format, a target device,
// the aspect, the extents in 0.01 mm and the data (a Windows metafile, a
// packed bitmap or an enhanced metafile). Every count is checked against
// the stream's length before it is used; a damaged stream is refused with
// a reason.

#include "image/DibBuffer.h"

namespace olepresentation
{
// The clipboard formats a presentation is shown from.
constexpr DWORD kMetafilePict = 3;
constexpr DWORD kDib = 8;
constexpr DWORD kEnhMetafile = 14;
// The aspects of an item: its content, and the icon that stands for it.
constexpr DWORD kAspectContent = 1;
constexpr DWORD kAspectIcon = 4;

// The number of a presentation stream's name ("\002OlePres" and three
// digits), -1 for any other name.
int StreamNumber(const CString& name);

struct Presentation
{
    DWORD format = 0;
    DWORD aspect = 0;
    // 0.01 mm, as the stream gives them.
    LONG width = 0;
    LONG height = 0;
    // A whole bitmap file, placeable metafile or enhanced metafile.
    ImageBuffer picture;
};

// Reads one presentation stream and makes its picture. False, with the
// reason, for a damaged stream or one whose data cannot be shown here.
bool Read(ByteView stream, Presentation& out, CString& reason);
} // namespace olepresentation
