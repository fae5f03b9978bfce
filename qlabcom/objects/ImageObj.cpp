/*
 * Implements the plain image object, which mainly stands for a picture record in an older format.
 * It loads that record into m_legacy, and on QueryState code 37 builds a CClipartObj or CBitmapObj
 * that takes the record and is handed back through the out slot as a replacement. The shared
 * header serialization takes a flag for derived classes, which are read and written only under
 * kDerivedSchema. Geometry calls change just the rectangle, and command and file-replacement calls
 * refuse. A 224-colour palette is built once and shared by all image objects.
 */
#include "objects/ImageObj.h"

#include "base/Archive.h"
#include "gdi/Palette.h"
#include "image/PictureImport.h"
#include "objects/BitmapObj.h"
#include "objects/ClipartObj.h"
#include "objects/RecordIo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CImageObj, CTlObj, VERSIONABLE_SCHEMA | 2)

namespace
{
// Whether an older record's picture is a JPEG: by its bytes (unpacked when
// packed), else by the file name's extension, as the bitmap object decodes it.
bool HoldsJpeg(const std::vector<BYTE>& blob, const CString& fileName)
{
    ImageBuffer data;
    int code = pictureimport::kUnknown;
    // An empty blob or a picture that cannot be read counts as not JPEG.
    return !blob.empty() && pictureimport::ReadStoredPicture(blob, fileName, data, code) &&
           (code == pictureimport::kJpg || code == pictureimport::kJpeg);
}
} // namespace

CImageObj::CImageObj()
{
    // Called for its side effect: the first image object creates the shared palette.
    GetSharedPalette();
}

CPalette* CImageObj::GetSharedPalette()
{
    // Kept for the whole run, as pictures drawn with it may be.
    static const std::unique_ptr<CPalette> palette = []
    {
        // Six levels per channel in steps of 51 (0, 51, ..., 255) give 216 entries; the 8 further
        // colours below bring the total to 224.
        constexpr int kEntries = 224;
        // LOGPALETTE already contains one entry, so only kEntries - 1 more are added.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + (kEntries - 1) * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = kEntries;
        PALETTEENTRY* entry = logical->palPalEntry;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    *entry++ = PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                                            static_cast<BYTE>(b * 51), 0};
        const PALETTEENTRY extra[8] = {{0, 0, 128, 0},     {0, 128, 0, 0},    {0, 128, 128, 0},
                                       {128, 0, 0, 0},     {128, 0, 128, 0},  {128, 128, 0, 0},
                                       {128, 128, 128, 0}, {192, 192, 192, 0}};
        for (const PALETTEENTRY& e : extra)
            *entry++ = e;
        auto made = std::make_unique<CPalette>();
        // If creation fails, the pointer stays null for the rest of the run and callers get
        // nullptr.
        if (!made->CreatePalette(logical))
            made.reset();
        return made;
    }();
    return palette.get();
}

CImageObj::MonoSettings CImageObj::DefaultMonoSettings()
{
    // All bytes not set below stay zero.
    MonoSettings block{};
    block[8] = 1;    // dither pattern
    block[12] = 128; // threshold
    block[16] = 100; // gamma
    block[24] = 30;  // colour weights
    block[25] = 59;
    block[26] = 11;
    return block;
}

int CImageObj::BoundPhotoIndex(int index)
{
    // Indices 0-8 pass through; anything else falls back to 4.
    return (index >= 0 && index <= 8) ? index : 4;
}

int CImageObj::BoundLevel(int level)
{
    // For example, 130 becomes 100 and -5 becomes 0.
    return std::clamp(level, 0, 100);
}

void CImageObj::SerializeImageHeader(CArchive& ar, bool derived)
{
    CTlObj::Serialize(ar);
    if (ar.IsStoring())
    {
        // Storing always writes the derived form: a version word, the file name and the option. No
        // legacy fields are written here.
        ar << WORD{1} << m_strFileName << m_dwImageOption;
        return;
    }
    UINT schema = ar.GetObjectSchema();
    // An unknown schema (-1) is taken as the derived one when reading for a derived class.
    if (derived && schema == static_cast<UINT>(-1))
        schema = kDerivedSchema;
    // The derived classes are stored with schema 42 only; a plain image
    // object only ever holds an older record (it could not write the other
    // form back under its own schema).
    if (derived != (schema == kDerivedSchema))
        labelrecord::ThrowBadSchema(ar);
    if (schema == kDerivedSchema)
    {
        // The version word is read and not checked.
        labelrecord::LoadWord(ar);
        ar >> m_strFileName >> m_dwImageOption;
        return;
    }
    // A plain record may be schema 0, 1 or 2, or unknown (-1), which LoadLegacy treats as older
    // than 2.
    if (schema != static_cast<UINT>(-1) && schema > 2)
        labelrecord::ThrowBadSchema(ar);
    LoadLegacy(ar, schema);
}

void CImageObj::Serialize(CArchive& ar)
{
    SerializeImageHeader(ar, false);
}

void CImageObj::LoadLegacy(CArchive& ar, UINT schema)
{
    using namespace labelrecord;
    const bool older = schema != 2;
    if (older)
    {
        // Records before schema 2 have their pen width halved, so 10 becomes 5.
        m_logpen.lopnWidth.x /= 2;
        m_logpen.lopnWidth.y /= 2;
    }
    LegacyRecord& r = m_legacy;
    // The first word is read and dropped.
    LoadWord(ar);
    r.l1 = LoadInt(ar);
    r.l2 = LoadInt(ar);
    r.l3 = LoadInt(ar);
    r.l4 = LoadWord(ar);
    r.l5 = LoadInt(ar);
    if (LoadWord(ar) == 0)
        m_logpen.lopnStyle = 5;
    m_logbrush.lbStyle = 1;
    r.crop = LoadRect(ar);
    r.second = LoadRect(ar);
    r.source = LoadRect(ar);
    r.pictureKind = LoadInt(ar);
    // The blob length comes through LoadCheckedLength, and a short read throws end-of-file instead
    // of keeping a partial picture.
    const DWORD length = LoadCheckedLength(ar);
    r.blob.resize(length);
    if (length > 0 && ar.Read(r.blob.data(), length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    ar >> m_strFileName;
    // A photograph is a bitmap, whatever kind the record gave it.
    if (HoldsJpeg(r.blob, m_strFileName))
        r.pictureKind = 0;
    r.l6 = LoadInt(ar);
    Skip(ar, 8);
    const DWORD flags = LoadDword(ar);
    r.flag = flags & 1;
    // Bits 4-7 of the flags give the photo index. Example: flags 0x51 give flag 1 and index 5, and
    // values 9-15 fall back to 4.
    r.photoIndex = BoundPhotoIndex(static_cast<int>((flags >> 4) & 0x0F));
    if (schema == 1 || schema == 2)
        m_dwImageOption = LoadDword(ar);
    if (schema == 2)
    {
        r.effect = LoadInt(ar);
        r.brightness = BoundLevel(LoadInt(ar));
        r.contrast = BoundLevel(LoadInt(ar));
        ar.RequireAvailable(r.mono.size());
        if (ar.Read(r.mono.data(), kMonoSettingsSize) != kMonoSettingsSize)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    }
    else
    {
        // Records before schema 2 lack these fields and get fixed values instead. The flag and
        // photo index read above are overwritten.
        r.photoIndex = 4;
        r.flag = 0;
        r.brightness = 50;
        r.contrast = 50;
        // The effect depends on the drawing mode: m_nROP 4 gives one value, any other mode the
        // other.
        r.effect = (m_nROP == 4) ? 36215 : 36211;
        r.mono = DefaultMonoSettings();
    }
    // QueryState code 37 checks this flag before it builds a replacement.
    m_bLegacyLoaded = 1;
}

CTlObj* CImageObj::Clone() const
{
    // A derived class uses the base class clone.
    if (GetRuntimeClass() != RUNTIME_CLASS(CImageObj))
        return CTlObj::Clone();
    // A plain image object stands for an older record, which this program
    // reads but does not write: it is copied member by member.
    auto copy = std::make_unique<CImageObj>();
    copy->CopyFrom(*this);
    copy->m_strFileName = m_strFileName;
    copy->m_dwImageOption = m_dwImageOption;
    return copy.release();
}

BOOL CImageObj::ReplaceImageFile(const CString&, long, CString& error)
{
    error = "This object takes no picture file.";
    return FALSE;
}

bool CImageObj::IsUsablePictureFile(const CString& path)
{
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception. Directories fail too.
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.ToUtf8(), error);
}

BOOL CImageObj::IsCommandEnabled(UINT, BOOL* checked)
{
    if (checked)
        *checked = FALSE;
    return FALSE;
}

BOOL CImageObj::DoCommand(UINT, const std::function<void()>&)
{
    return FALSE;
}

CRect CImageObj::CropMap(const CRect& reference, const CRect& shown, const CRect& sub)
{
    // A reference with no width or height returns the shown rectangle unchanged and avoids
    // dividing by zero.
    if (reference.Width() == 0 || reference.Height() == 0)
        return shown;
    // Example: reference 0..200, shown 100..150, sub.left 40 gives 40 * 50 / 200 = 10, then 10.5
    // truncated to 10, plus 100 is 110.
    auto map = [](int v, int from, int fromSize, int to, int toSize)
    {
        // Half added and the fraction dropped: toward zero, so -32.8 maps to -32.
        return static_cast<int>(static_cast<double>(v - from) * toSize / fromSize + 0.5) + to;
    };
    return CRect(map(sub.left, reference.left, reference.Width(), shown.left, shown.Width()),
                 map(sub.top, reference.top, reference.Height(), shown.top, shown.Height()),
                 map(sub.right, reference.left, reference.Width(), shown.left, shown.Width()),
                 map(sub.bottom, reference.top, reference.Height(), shown.top, shown.Height()));
}

BOOL CImageObj::FitToRect(const RECT& rect, int mode, int anchorHandle)
{
    // Images take mode 2 as mode 1 with anchor 0; other modes pass through.
    if (mode == 2)
        return CTlObj::FitToRect(rect, 1, 0);
    return CTlObj::FitToRect(rect, mode, anchorHandle);
}

BOOL CImageObj::MoveBy(int dx, int dy)
{
    // Only the rectangle is offset; the base class MoveBy is not called.
    m_rect.OffsetRect(dx, dy);
    return TRUE;
}

BOOL CImageObj::SetRect(const RECT& rect)
{
    // The rectangle is stored as given, without normalizing.
    m_rect = rect;
    return TRUE;
}

BOOL CImageObj::SetRotation(int degrees)
{
    if (degrees == m_nRotation)
        return FALSE;
    // The rectangle is turned about its own centre by the difference. m_nRotation is stored as
    // given, not wrapped to 0-359.
    m_rect = TurnRect(m_rect, GetNormalRect().CenterPoint(), degrees - m_nRotation);
    m_nRotation = degrees;
    return TRUE;
}

int CImageObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 37:
        // A replacement is built only for an object holding a legacy record and given an out slot.
        // The answer is 1 either way.
        if (m_bLegacyLoaded && out != nullptr)
        {
            std::unique_ptr<CImageObj> replacement;
            // pictureKind 2 selects the clipart object and any other kind the bitmap object. A
            // JPEG record was already set to 0 on load.
            if (m_legacy.pictureKind == 2)
                replacement = std::make_unique<CClipartObj>();
            else
                replacement = std::make_unique<CBitmapObj>();
            replacement->CopyFrom(*this);
            replacement->m_strFileName = m_strFileName;
            replacement->m_dwImageOption = m_dwImageOption;
            replacement->TakeLegacyRecord(m_legacy);
            // This object's blob is released and its flag cleared, so a second query builds
            // nothing.
            m_legacy.blob = std::vector<BYTE>();
            m_bLegacyLoaded = 0;
            // The slot holds the replacement now, and the replacement this.
            replacement->m_pStoodInFor.reset(this);
            *static_cast<CTlObj**>(out) = replacement.release();
        }
        return 1;
    case 2:
    case 3:
    case 5:
    case 14:
    case 16:
    case 19:
    case 23:
    case 27:
    case 33:
        return 0;
    case 22:
        return 85;
    case 17:
    case 26:
    case 34:
        return 1;
    case 25:
        // The file name is copied into the CString slot only when one is given.
        if (out)
            *static_cast<CString*>(out) = m_strFileName;
        return 1;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}

void CImageObj::Invalidate(ILabelView* view)
{
    if (view == nullptr)
    {
        // Without a view, the base class handles the invalidation.
        CTlObj::Invalidate(view);
        return;
    }
    CRect label = GetNormalRect();
    // The pen width is clamped before halving, so a negative or oversized width cannot shrink or
    // blow up the inflated area. Width 9 inflates each side by 4.
    const int half = std::clamp<int>(m_logpen.lopnWidth.x, 0, labelrecord::kLargestCoordinate) / 2;
    label.InflateRect(half, half);
    InvalidateInView(*view, label);
}
