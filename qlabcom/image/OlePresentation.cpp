#include "image/OlePresentation.h"

#include "image/Bytes.h"
#include "image/PictureImport.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr const char* kStreamPrefix = "\002OlePres";
// A clipboard format given by its number, not by a registered name.
constexpr DWORD kStandardFormat = 0xFFFFFFFF;
constexpr DWORD kStandardFormatToo = 0xFFFFFFFE;
// The longest registered format name a stream may hold.
constexpr DWORD kMaxFormatName = 0x201;
// What the target device size counts besides the device itself: itself.
constexpr DWORD kTargetDeviceSizeField = 4;

// Reads little-endian fields in order, refusing any that would pass the
// stream's end.
class FieldReader
{
public:
    explicit FieldReader(ByteView bytes) : m_bytes(bytes) {}
    bool Dword(DWORD& value)
    {
        if (!Has(4))
            return false;
        value = imagebytes::Le32(m_bytes.data() + m_at);
        m_at += 4;
        return true;
    }
    bool Skip(std::size_t count)
    {
        if (!Has(count))
            return false;
        m_at += count;
        return true;
    }
    bool Take(std::size_t count, ByteView& out)
    {
        if (!Has(count))
            return false;
        out = m_bytes.subspan(m_at, count);
        m_at += count;
        return true;
    }

private:
    bool Has(std::size_t count) const { return count <= m_bytes.size() - m_at; }

    ByteView m_bytes;
    std::size_t m_at = 0;
};

bool Damaged(CString& reason, const char* what)
{
    reason = CString("its picture is damaged: ") + what;
    return false;
}

CString FormatName(DWORD format)
{
    char text[48];
    std::snprintf(text, sizeof text, "clipboard format %lu", static_cast<unsigned long>(format));
    return text;
}

// The clipboard format: a number, or a registered name, which no picture
// here is kept in (0 then, with the name as the reason).
bool ReadFormat(FieldReader& reader, DWORD& format, CString& reason)
{
    DWORD marker = 0;
    if (!reader.Dword(marker))
        return Damaged(reason, "it ends before its clipboard format");
    if (marker == kStandardFormat || marker == kStandardFormatToo)
    {
        if (!reader.Dword(format))
            return Damaged(reason, "it ends inside its clipboard format");
        return true;
    }
    if (marker == 0)
        return Damaged(reason, "it names no clipboard format");
    if (marker > kMaxFormatName)
        return Damaged(reason, "its clipboard format name is too long");
    ByteView name;
    if (!reader.Take(marker, name))
        return Damaged(reason, "it ends inside its clipboard format name");
    std::string text(name.begin(), name.end());
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    format = 0;
    reason = CString("its picture is kept in the format \"") + text.c_str() +
             "\", which cannot be shown here";
    return true;
}

// The window a Windows metafile sets for itself (its origin and extent
// records) before it draws: the part of its coordinates the item's picture
// covers, which fills the rectangle it is shown in. False when it sets no
// extent; the records are read only as far as they lie within the bits.
bool MetafileWindow(ByteView bits, RECT& window)
{
    constexpr DWORD kSetWindowOrg = 0x020B;
    constexpr DWORD kSetWindowExt = 0x020C;
    constexpr std::size_t kHeaderBytes = 18;
    POINT origin{0, 0};
    bool hasExtent = false;
    for (std::size_t at = kHeaderBytes; at + 6 <= bits.size();)
    {
        const unsigned long long words = imagebytes::Le32(bits.data() + at);
        const DWORD function = imagebytes::Le16(bits.data() + at + 4);
        if (words < 3 || 2 * words > bits.size() - at || function == 0)
            break;
        if ((function == kSetWindowOrg || function == kSetWindowExt) && words >= 5)
        {
            const LONG y = static_cast<SHORT>(imagebytes::Le16(bits.data() + at + 6));
            const LONG x = static_cast<SHORT>(imagebytes::Le16(bits.data() + at + 8));
            if (function == kSetWindowOrg)
                origin = POINT{x, y};
            else if (x != 0 && y != 0)
            {
                window = RECT{origin.x, origin.y, origin.x + x, origin.y + y};
                hasExtent = true;
            }
        }
        at += static_cast<std::size_t>(2 * words);
    }
    // The header's bounds are 16-bit: a window beyond them is not used.
    const auto fits = [](LONG v) { return v >= -32768 && v <= 32767; };
    return hasExtent && fits(window.left) && fits(window.top) && fits(window.right) &&
           fits(window.bottom);
}

// A Windows metafile behind a placeable header framing its own window, or,
// when it sets none, the proportion of the item's extents.
ImageBuffer PlaceableMetafile(ByteView bits, LONG width, LONG height)
{
    const SIZE extents{width, height};
    ImageBuffer picture = pictureimport::PlaceableFromMetafileBits(bits, &extents);
    RECT window;
    if (picture.empty() || !MetafileWindow(bits, window))
        return picture;
    const ImageBuffer header = dib::BuildPlaceableHeader(window);
    std::copy(header.begin(), header.end(), picture.begin());
    return picture;
}

ImageBuffer MakePicture(DWORD format, ByteView data, LONG width, LONG height, CString& reason)
{
    ImageBuffer picture;
    switch (format)
    {
    case olepresentation::kMetafilePict:
        picture = PlaceableMetafile(data, width, height);
        break;
    case olepresentation::kDib:
        picture = pictureimport::ImportBytes(pictureimport::BitmapFileFromPacked(data),
                                             pictureimport::kBmp);
        break;
    case olepresentation::kEnhMetafile:
        picture = pictureimport::ImportBytes(data, pictureimport::kEmf);
        break;
    default:
        reason = "its picture is kept in " + FormatName(format) + ", which cannot be shown here";
        return {};
    }
    if (picture.empty())
        reason = "its picture (" + FormatName(format) + ") is damaged";
    return picture;
}
} // namespace

namespace olepresentation
{
int StreamNumber(const CString& name)
{
    const std::string text = name.GetString();
    const std::string prefix = kStreamPrefix;
    if (text.size() != prefix.size() + 3 || text.compare(0, prefix.size(), prefix) != 0)
        return -1;
    int number = 0;
    for (std::size_t i = prefix.size(); i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

bool Read(ByteView stream, Presentation& out, CString& reason)
{
    out = Presentation();
    FieldReader reader(stream);
    DWORD format = 0;
    if (!ReadFormat(reader, format, reason))
        return false;
    DWORD deviceSize = 0;
    if (!reader.Dword(deviceSize))
        return Damaged(reason, "it ends before its target device");
    if (deviceSize < kTargetDeviceSizeField)
        return Damaged(reason, "its target device has a size below its own field");
    if (!reader.Skip(deviceSize - kTargetDeviceSizeField))
        return Damaged(reason, "it ends inside its target device");
    DWORD aspect = 0, index = 0, advise = 0, reserved = 0, width = 0, height = 0, size = 0;
    if (!reader.Dword(aspect) || !reader.Dword(index) || !reader.Dword(advise) ||
        !reader.Dword(reserved) || !reader.Dword(width) || !reader.Dword(height) ||
        !reader.Dword(size))
        return Damaged(reason, "it ends inside its header");
    ByteView data;
    if (!reader.Take(size, data))
        return Damaged(reason, "its data is longer than the stream");
    // A registered format was named: the reason is already told.
    if (format == 0)
        return false;
    out.format = format;
    out.aspect = aspect;
    out.width = static_cast<LONG>(width);
    out.height = static_cast<LONG>(height);
    out.picture = MakePicture(format, data, out.width, out.height, reason);
    return !out.picture.empty();
}
} // namespace olepresentation
