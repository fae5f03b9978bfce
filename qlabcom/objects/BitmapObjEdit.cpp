// The bitmap object's editing side: crop handles, the picture commands of
// the editor's menus, and the state queries the editor asks.

#include "objects/BitmapObj.h"

#include "base/File.h"
#include "gdi/Bitmap.h"
#include "gdi/Brush.h"
#include "gdi/DC.h"
#include "image/Bytes.h"
#include "image/ImageFilters.h"
#include "image/PictureImport.h"
#include "objects/PicturePrinting.h"
#include "objects/PictureResolution.h"

#include <algorithm>
#include <cstdlib>

namespace
{
bool MovesLeft(int handle)
{
    // Handles 1-3 run along the top, 4 and 5 are the middles of the left and right sides, and 6-8
    // run along the bottom. A corner handle moves two edges, and any other number moves none.
    return handle == 1 || handle == 4 || handle == 6;
}
bool MovesRight(int handle)
{
    return handle == 3 || handle == 5 || handle == 8;
}
bool MovesTop(int handle)
{
    return handle == 1 || handle == 2 || handle == 3;
}
bool MovesBottom(int handle)
{
    return handle == 6 || handle == 7 || handle == 8;
}
} // namespace

// --- Crop handles --------------------------------------------------------------

bool CBitmapObj::IsCropping()
{
    // Cropping needs both the crop state and a bitmap. Metafiles never crop.
    return m_bState == kCropMode && dib::KindOf(GetPicture()) == dib::kBitmap;
}

CRect CBitmapObj::CropHandleRect(int handle, int x, int y)
{
    // Each moved edge is held at least kMinCropSide from the opposite edge, and then held inside
    // PictureRect. With limit.left 100, r.right 400 and x 50, the new left is max(100, min(50, 400
    // - kMinCropSide)) = 100.
    CRect r = GetNormalRect();
    const CRect limit = PictureRect();
    // The smallest side wins over the picture's edge only where the picture
    // itself is smaller; the window never leaves the picture.
    if (MovesLeft(handle))
        r.left = std::max(static_cast<int>(limit.left), std::min(x, r.right - kMinCropSide));
    if (MovesRight(handle))
        r.right = std::min(static_cast<int>(limit.right), std::max(x, r.left + kMinCropSide));
    if (MovesTop(handle))
        r.top = std::max(static_cast<int>(limit.top), std::min(y, r.bottom - kMinCropSide));
    if (MovesBottom(handle))
        r.bottom = std::min(static_cast<int>(limit.bottom), std::max(y, r.top + kMinCropSide));
    return r;
}

BOOL CBitmapObj::SetCropWindow(const RECT& rect)
{
    const CRect shown = Normalized(rect);
    const SIZE extent = dib::PictureExtent(GetPicture());
    // CropMap turns the shown rectangle on the label into the picture's pixel window, measured
    // against PictureRect and the picture's extent.
    m_cropRect = CropMap(PictureRect(), CRect(0, 0, extent.cx, extent.cy), shown);
    // Only the photo effect depends on the crop window, so only its cache is emptied here.
    if (m_nEffect == imagefilter::kPhoto)
        m_effectCache.clear();
    // The object's own rectangle becomes the crop window, while PictureRect is left unchanged.
    return CTlObj::SetRect(rect);
}

BOOL CBitmapObj::MoveHandleTo(int handle, int x, int y)
{
    if (!IsCropping())
        return CImageObj::MoveHandleTo(handle, x, y);
    // An outline handle is first turned into an edge handle. A number that moves no edge, such as
    // 0 or 9, is refused.
    handle = CropEdgeHandle(handle);
    if (!MovesLeft(handle) && !MovesRight(handle) && !MovesTop(handle) && !MovesBottom(handle))
        return FALSE;
    // The picture stays where it is; only its visible window changes.
    m_bClipping = 1;
    return SetCropWindow(CropHandleRect(handle, x, y));
}

void CBitmapObj::TrackHandle(CDC* dc, int handle, int x, int y, int mode, RECT* out)
{
    // Outside cropping, only the tracking rectangle moves and the object is untouched.
    if (mode != kCropMode || !IsCropping())
    {
        // The handle moves the rectangle alone; moving it for the moment of
        // drawing would drop the photo effect's picture at every step.
        TrackRectangle(dc, handle, x, y, out);
        return;
    }
    // The crop preview is computed the same way as a real move, but nothing in the object changes.
    // It is drawn when a context is given and reported when `out` is given.
    const CRect moved = CropHandleRect(CropEdgeHandle(handle), x, y);
    if (dc != nullptr)
        DrawShape(dc, moved);
    if (out != nullptr)
        *out = moved;
}

void CBitmapObj::DrawHandles(CDC* dc, int mode) const
{
    const bool clippedBitmap =
        m_bClipping && dib::KindOf(const_cast<CBitmapObj*>(this)->GetPicture()) == dib::kBitmap;
    // A null context always goes to the base class.
    if (dc != nullptr && mode == kCropMode && clippedBitmap)
        DrawHandleSquares(dc, mode, 0);
    else
        CImageObj::DrawHandles(dc, mode);
}

HandleCursor CBitmapObj::GetHandleCursor(int handle) const
{
    // While cropping, every handle shows the crop cursor.
    if (const_cast<CBitmapObj*>(this)->IsCropping())
        return HandleCursor::Crop;
    return CImageObj::GetHandleCursor(handle);
}

// --- Attributes --------------------------------------------------------------

UINT CBitmapObj::SupportsAttributes(UINT mask) const
{
    // The picture is unpacked on first use; asking for it changes nothing
    // the object shows.
    const auto kind = dib::KindOf(const_cast<CBitmapObj*>(this)->GetPicture());
    // A metafile keeps the bits in 0x0A. Any other picture, including an empty one, also keeps bit
    // 0x20.
    const bool metafile = kind == dib::kPlaceable || kind == dib::kEnhanced;
    return mask & (metafile ? 0x0Au : 0x2Au);
}

BOOL CBitmapObj::CopyAttributes(const CTlObj* from, UINT mask)
{
    // The base attributes come first. Copying from itself skips the bitmap fields.
    const BOOL result = CImageObj::CopyAttributes(from, mask);
    if (const auto* other = dynamic_cast<const CBitmapObj*>(from); other && other != this)
    {
        m_nEffect = other->m_nEffect;
        m_nBrightness = other->m_nBrightness;
        m_nContrast = other->m_nContrast;
        m_nPhotoIndex = other->m_nPhotoIndex;
        m_bClipping = other->m_bClipping;
        m_nClipShape = other->m_nClipShape;
        m_bTransparent = other->m_bTransparent;
        m_crTransparent = other->m_crTransparent;
        m_mono = other->m_mono;
        m_bOwnFile = other->m_bOwnFile;
        m_effectCache.clear();
    }
    return result;
}

CRect CBitmapObj::PlaceInFrame(const CRect& frame, SIZE size) const
{
    // Where the anchor handle lies along each side: 0 at the start, 1 in
    // the middle, 2 at the end (handles 1-9; any other is the top left).
    int across = 0, down = 0;
    switch (m_nAnchor)
    {
    case 2:
        across = 1;
        break;
    case 3:
        across = 2;
        break;
    case 4:
        down = 1;
        break;
    case 5:
        across = 2;
        down = 1;
        break;
    case 6:
        down = 2;
        break;
    case 7:
        across = 1;
        down = 2;
        break;
    case 8:
        across = 2;
        down = 2;
        break;
    case 9:
        across = 1;
        down = 1;
        break;
    default:
        break;
    }
    // The offset is the spare room times 0, ½ or 1. In a frame 1000 wide with a size of 400,
    // anchor 3 gives left = 600 × 2 / 2 = 600, and anchor 9 centres the picture. A size larger
    // than the frame makes the offset negative.
    const LONG left = frame.left + (frame.Width() - size.cx) * across / 2;
    const LONG top = frame.top + (frame.Height() - size.cy) * down / 2;
    return CRect(left, top, left + size.cx, top + size.cy);
}

// --- Picture commands ----------------------------------------------------------

bool CBitmapObj::EffectsAvailable()
{
    // Code 23 answers 0 for any non-empty picture, so for a bitmap this is the kind test.
    return dib::KindOf(GetPicture()) == dib::kBitmap && QueryState(23) == 0;
}

bool CBitmapObj::IsMonochrome()
{
    dib::Layout layout;
    return dib::KindOf(GetPicture()) == dib::kBitmap && dib::ReadLayout(GetPicture(), layout) &&
           layout.bitCount == 1;
}

int& CBitmapObj::GradeOf(UINT id)
{
    // The result is a reference into the object. Any id other than the two brightness ids selects
    // contrast.
    return (id == kBrightnessUp || id == kBrightnessDown) ? m_nBrightness : m_nContrast;
}

bool CBitmapObj::RaisesGrade(UINT id)
{
    return id == kBrightnessUp || id == kContrastUp;
}

BOOL CBitmapObj::IsCommandEnabled(UINT id, BOOL* checked)
{
    // `checked` is reset first, so every path leaves it defined.
    if (checked)
        *checked = FALSE;
    switch (id)
    {
    case kBrightnessUp:
    case kBrightnessDown:
    case kContrastUp:
    case kContrastDown:
    {
        // The grade commands are off for 1-bit pictures, for the monochrome and photo effects and
        // for bound objects. Otherwise they stay on while there is room: up below 100, down above
        // 0.
        if (!EffectsAvailable() || IsMonochrome() || m_nEffect == kEffectMonochrome ||
            m_nEffect == kEffectPhoto || IsBound())
            return FALSE;
        const int value = GradeOf(id);
        return (RaisesGrade(id) ? value < 100 : value > 0) ? TRUE : FALSE;
    }
    case kMonoSettings:
    case kEffectNormal:
    case kEffectMonochrome:
    case kEffectGrey:
    case kEffectTinted:
    case kEffectNegative:
    case kEffectFaded:
    case kEffectPhoto:
        // The effect ids are the command ids, because DoCommand stores the id itself in m_nEffect.
        if (checked)
            *checked = static_cast<int>(id) == m_nEffect ? TRUE : FALSE;
        return (EffectsAvailable() && !IsBound()) ? TRUE : FALSE;
    default:
        return CImageObj::IsCommandEnabled(id, checked);
    }
}

BOOL CBitmapObj::DoCommand(UINT id, const std::function<void()>& beforeChange)
{
    // The callback runs only once a command is sure to change something, just before the change.
    auto change = [&]
    {
        if (beforeChange)
            beforeChange();
    };
    switch (id)
    {
    case kBrightnessUp:
    case kBrightnessDown:
    case kContrastUp:
    case kContrastDown:
    {
        if (!EffectsAvailable() || IsMonochrome())
            return FALSE;
        int& value = GradeOf(id);
        const int step = RaisesGrade(id) ? 5 : -5;
        // Steps are 5 and are clamped to 0-100. 97 goes up to 100, and a further step at 100
        // returns FALSE.
        const int next = std::clamp(value + step, 0, 100);
        // At the end of its range the step changes nothing, and keeps no
        // undo step for nothing.
        if (next == value)
            return FALSE;
        change();
        value = next;
        break;
    }
    case kEffectNormal:
    case kEffectMonochrome:
    case kEffectGrey:
    case kEffectTinted:
    case kEffectNegative:
    case kEffectFaded:
    case kEffectPhoto:
    {
        if (!EffectsAvailable())
            return FALSE;
        const bool monochrome = IsMonochrome();
        // A single-colour picture has nothing to tint or grade: only normal
        // and negative apply to it.
        if (monochrome && id != kEffectNormal && id != kEffectNegative)
            return FALSE;
        change();
        m_nEffect = static_cast<int>(id);
        // Faded sets brightness 95 and contrast 10. Every other effect resets both to 50, and all
        // effects switch transparency off.
        const bool faded = !monochrome && id == kEffectFaded;
        m_nBrightness = faded ? 95 : 50;
        m_nContrast = faded ? 10 : 50;
        m_bTransparent = 0;
        break;
    }
    default:
        return CImageObj::DoCommand(id, beforeChange);
    }
    // Only handled commands reach this point. Each of them empties the filtered copy and redraws.
    m_effectCache.clear();
    Invalidate();
    return TRUE;
}

// --- State queries -------------------------------------------------------------

int CBitmapObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 3:
        return 1;
    case 5:
    {
        CRect natural;
        if (!GetNaturalRect(natural))
            return 0;
        // For code 5, `out` is read as a RECT and may be null.
        if (out)
            *static_cast<RECT*>(out) = natural;
        return 1;
    }
    case 27:
    {
        // For code 27, the int behind `out` is both input and output: 1 on input allows any file,
        // and it is replaced by the answer.
        int* third = static_cast<int*>(out);
        const int answer = PasteMatch(arg, third != nullptr && *third == 1);
        if (third != nullptr)
            *third = answer;
        return answer;
    }
    case 14:
        return 1024;
    case 16:
        if (!GetPicture().empty())
            return 0;
        // Code 16 answers 1 only when there is no picture and a side of the rectangle is under 5.
        return (GetNormalRect().Width() < 5 || GetNormalRect().Height() < 5) ? 1 : 0;
    case 18:
    {
        const ImageBuffer& picture = GetPicture();
        if (picture.empty())
            return 0;
        // Code 18 answers 0 with no picture and 1 when arg is 0. A bitmap answers 0 when it is
        // 1-bit, 2 with the photo effect, otherwise 1.
        if (arg == 0)
            return 1;
        switch (dib::KindOf(picture))
        {
        case dib::kBitmap:
            return IsMonochrome() ? 0 : (m_nEffect == kEffectPhoto ? 2 : 1);
        case dib::kPlaceable:
        case dib::kEnhanced:
            return 1;
        default:
            return 0;
        }
    }
    case 23:
        // An empty picture passes the same arguments on to code 31, which answers 2 when unbound.
        return GetPicture().empty() ? QueryState(31, arg, out) : 0;
    case 30:
        return (arg & 0x400) ? 2 : 0;
    case 31:
        return IsBound() ? CImageObj::QueryState(31, arg, out) : 2;
    case 2:
        // For code 2, `out` is read as the list of offered clipboard formats.
        return PasteFormat(arg, static_cast<const std::vector<UINT>*>(out));
    case 33:
        // A printer mode 1 takes no outline clipping shapes.
        return pictureprinting::PrinterMode() == 1 && m_nClipShape > 1 ? 0 : 1;
    default:
        return CImageObj::QueryState(code, arg, out);
    }
}

bool CBitmapObj::GetNaturalRect(CRect& rect)
{
    const ImageBuffer& picture = GetPicture();
    SIZE size{0, 0};
    switch (dib::KindOf(picture))
    {
    case dib::kPlaceable:
    case dib::kEnhanced:
        size = dib::PictureExtent(picture);
        break;
    case dib::kBitmap:
    {
        // A bitmap without a usable resolution has no natural size.
        const SIZE dpi = pictureresolution::For(picture);
        if (dpi.cx <= 0 || dpi.cy <= 0)
            return false;
        // A clipped picture shows its cropped part: that part takes its
        // natural size, and stays the part shown.
        const SIZE extent = dib::PictureExtent(picture);
        const CRect crop =
            m_bClipping ? CRect(Normalized(m_cropRect)) : CRect(0, 0, extent.cx, extent.cy);
        // Pixels are scaled by 720 over the resolution: 300 pixels at 150 gives MulDiv(300, 720,
        // 150) = 1440. Metafiles use their extent directly.
        size = {MulDiv(crop.Width(), 720, dpi.cx), MulDiv(crop.Height(), 720, dpi.cy)};
        break;
    }
    default:
        return false;
    }
    const CRect r = GetNormalRect();
    // The top left stays where it is, and only the size changes.
    rect = CRect(r.left, r.top, r.left + size.cx, r.top + size.cy);
    return true;
}

int CBitmapObj::PasteFormat(int wanted, const std::vector<UINT>* offered)
{
    // With no list, nothing can be chosen.
    if (offered == nullptr)
        return 0;
    auto isOffered = [offered](UINT format)
    { return std::find(offered->begin(), offered->end(), format) != offered->end(); };
    // Metafiles first: they keep their sharpness at any size.
    for (const UINT format : {ClipboardPicture::kEnhMetafile, ClipboardPicture::kMetafilePict,
                              ClipboardPicture::kDib, ClipboardPicture::kBitmap})
        if ((wanted == 0 || static_cast<UINT>(wanted) == format) && isOffered(format))
            return static_cast<int>(format);
    return 0;
}

int CBitmapObj::PasteMatch(int format, bool any, const CString* path)
{
    // Code 23 answers 0 for a non-empty picture. An empty picture passes only when code 31 also
    // answers 0.
    if (QueryState(23) == 0)
        return 0;
    if (format != 0 && format != static_cast<int>(ClipboardPicture::kEnhMetafile) &&
        format != static_cast<int>(ClipboardPicture::kMetafilePict) &&
        format != static_cast<int>(ClipboardPicture::kDib) &&
        format != static_cast<int>(ClipboardPicture::kBitmap))
        return 0;
    // When any file may match, or the object has no file name, the answer is 1. Otherwise a path
    // is needed.
    if (any || m_strFileName.IsEmpty())
        return 1;
    if (path == nullptr)
        return 0;
    auto filePart = [](const CString& p)
    {
        CString name = p;
        // Both separators are accepted. "C:\a\Logo.png" and "logo.PNG" compare equal, which gives
        // 2.
        name.Replace('\\', '/');
        const int slash = name.ReverseFind('/');
        return slash < 0 ? name : name.Mid(slash + 1);
    };
    return filePart(*path).CompareNoCase(filePart(m_strFileName)) == 0 ? 2 : 0;
}

// --- Paste and merge -----------------------------------------------------------

namespace
{
// A clipboard picture larger than a picture file may be is refused whole.
bool ReadPasted(CFile& file, ImageBuffer& bytes)
{
    const ULONGLONG length = file.GetLength();
    // An empty clipboard file, or one over the import limit, is refused before anything is
    // allocated.
    if (length == 0 || length > pictureimport::kMaxFileSize)
        return false;
    bytes.resize(static_cast<std::size_t>(length));
    file.SeekToBegin();
    // The read must return every byte, otherwise the paste fails.
    return file.Read(bytes.data(), static_cast<UINT>(length)) == length;
}

// A pasted metafile's bits with the extents it came with (two 32-bit
// values), when it came with any.
ImageBuffer PlaceableFromPasted(ByteView bits, const BYTE* data)
{
    // Without extra data, the metafile gets no stated extents. Otherwise the first two
    // little-endian 32-bit values are read as its x and y extents.
    if (data == nullptr)
        return pictureimport::PlaceableFromMetafileBits(bits);
    const SIZE extents{static_cast<LONG>(imagebytes::Le32(data)),
                       static_cast<LONG>(imagebytes::Le32(data + 4))};
    return pictureimport::PlaceableFromMetafileBits(bits, &extents);
}
} // namespace

BOOL CBitmapObj::ReplaceData(CFile* file, int kind, const BYTE* data)
{
    // A null file clears the picture and the file name, and still reports success.
    if (file == nullptr)
    {
        ClearPicture();
        m_strFileName.Empty();
        return TRUE;
    }
    using namespace pictureimport;
    ImageBuffer picture;
    ImageBuffer bytes;
    // For a device bitmap, `data` is read as a CBitmap and the file is not read at all.
    if (kind == static_cast<int>(ClipboardPicture::kBitmap))
    {
        // A device bitmap comes as its handle, not as bytes.
        if (data == nullptr)
            return FALSE;
        picture =
            ImportBytes(dib::CreateDibFromBitmap(*reinterpret_cast<const CBitmap*>(data)), kBmp);
    }
    else if (!ReadPasted(*file, bytes))
        return FALSE;
    switch (kind)
    {
    case ClipboardPicture::kBitmap:
        break;
    // Kind 0 tests the bytes in this order: bitmap file, placeable metafile, enhanced metafile,
    // packed DIB. Anything else is taken as bare metafile bits.
    case 0:
        if (dib::IsBitmapFile(bytes))
            picture = ImportBytes(bytes, kBmp);
        else if (dib::IsPlaceableMetafile(bytes))
            picture = ImportBytes(bytes, kWmf);
        else if (dib::IsEnhancedMetafile(bytes))
            picture = ImportBytes(bytes, kEmf);
        else if (LooksPackedDib(bytes))
            picture = ImportBytes(BitmapFileFromPacked(bytes), kBmp);
        else
            picture = PlaceableFromPasted(bytes, data);
        break;
    case ClipboardPicture::kEnhMetafile:
        picture = ImportBytes(bytes, kEmf);
        break;
    case ClipboardPicture::kMetafilePict:
        picture = PlaceableFromPasted(bytes, data);
        break;
    case ClipboardPicture::kDib:
        picture = ImportBytes(BitmapFileFromPacked(bytes), kBmp);
        break;
    default:
        // An unknown kind fails after reading, with the object unchanged.
        return FALSE;
    }
    const dib::PictureKind pictureKind = dib::KindOf(picture);
    // Failures up to this point leave the object untouched.
    if (pictureKind == dib::kNone)
        return FALSE;
    if (pictureKind == dib::kBitmap && m_nRotation != 0)
    {
        // A turned object shows the pasted picture turned with it.
        ImageBuffer turned = dib::RotateDib(picture, m_nRotation, 0);
        // A rotation that fails rejects the whole paste.
        if (turned.empty())
            return FALSE;
        picture = std::move(turned);
    }
    // The picture is in hand: only now does the object change. A JPEG file
    // the object came from is no longer its picture, so its bytes are not
    // stored for it.
    if (pictureKind != dib::kBitmap)
    {
        // Metafiles drop rotation and clipping.
        m_nRotation = 0;
        m_bClipping = 0;
    }
    m_logpen.lopnWidth = {0, 0};
    // Pen style 5 with width 0 gives the new picture no clipping outline in DrawClipOutline.
    m_logpen.lopnStyle = 5;
    // The extent is read before the picture is moved out of `picture`.
    const SIZE extent = dib::PictureExtent(picture);
    SetPicture(std::move(picture));
    // The crop window becomes the whole new picture, and the picture rectangle becomes the current
    // one.
    m_cropRect = CRect(0, 0, extent.cx, extent.cy);
    m_pictureRect = GetNormalRect();
    return TRUE;
}

void CBitmapObj::ClearPicture()
{
    // The stored blob, the decoded picture, the JPEG bytes and the filtered copy are all emptied
    // together, so none can outlive the others.
    SetBlob({});
    m_picture.clear();
    m_jpeg.clear();
    m_effectCache.clear();
    m_bForeign = false;
    // The empty state counts as decoded for the current blob generation.
    m_bDecoded = true;
    m_decodedFrom = m_nBlobGeneration;
}

void CBitmapObj::FillFromMergeField(const ILabelMergeFields& fields, BOOL names)
{
    // An unbound object ignores merge data.
    if (!IsBound())
        return;
    // m_nMergeField counts from 1, while the fields are read from 0.
    const CString text = fields.GetMergeFieldText(m_nMergeField - 1, names);
    // In names mode, only the text is stored as the file name and no picture is loaded.
    if (names)
    {
        m_strFileName = text;
        m_bOwnFile = 0;
    }
    else
        FillFromPath(text);
    Invalidate();
}

void CBitmapObj::FillFromPath(const CString& path)
{
    // Loading from a path always clears m_bOwnFile.
    m_bOwnFile = 0;
    CString error;
    // Effects and the place on the label stay; only the picture changes.
    if (!IsUsablePictureFile(path) || !ReplaceImageFile(path, 1 | 2, error))
        ClearPicture();
    // The path is kept even when loading failed.
    m_strFileName = path;
}
