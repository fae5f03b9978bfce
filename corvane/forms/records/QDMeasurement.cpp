/*
 * Holds one measured flaw: a depth in inches with a flag for metric display, a description,
 * condition and location codes, and an optional JPEG picture. A picture that decodes lives in
 * m_pPicture. One that fails the check is kept in m_pUndecodedPicture, so a save writes it back
 * byte for byte. Serialize stores whichever of the two is present, and LoadPicture reads the bytes
 * in bounded steps before sorting them into one pointer or the other. The preferred display unit
 * is a process-wide atomic flag, set and read without a lock.
 */
#include "forms/records/QDMeasurement.h"

#include "gdi/TurboJpegCalls.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <string>

IMPLEMENT_SERIAL(CQDMeasurement, CObject, 0)

namespace
{
std::atomic<bool> g_preferMetric{false};

constexpr const char* kUnknownText = "Unknown";
constexpr const char* kLocationTexts[CQDMeasurement::kLocationCount] = {"Sidewall", "Bottom",
                                                                        "Crown"};
constexpr const char* kConditionTexts[CQDMeasurement::kConditionCount] = {
    "Isolated Pits", "Line Corrosion", "General Corrosion", "Dents", "Gouges/Cuts/Dings"};

// A picture arrives in steps of at most this many bytes when the stream
// cannot tell its size, so a damaged count costs no more memory than the
// bytes that really came.
constexpr DWORD kPictureReadStep = 1u << 20;
// A picture is a frame of the video; a side beyond this is damage.
constexpr int kMostPicturePixels = 16384;
constexpr int kCheckScale = 8;
} // namespace

CString CQDMeasurement::FormatDepth() const
{
    CString text;
    // The depth is kept in inches, and metric only changes the display: converted with
    // kMillimetresPerInch to two decimals. Inches keep three decimals, so 0.05 gives "0.050in".
    if (m_metric != 0)
        text.Format("%.2fmm", m_depth * kMillimetresPerInch);
    else
        text.Format("%.3fin", m_depth);
    return text;
}

CString CQDMeasurement::FormatDepthValue() const
{
    CString text;
    if (m_metric != 0)
        text.Format("%.2f", m_depth * kMillimetresPerInch);
    else
        text.Format("%.3f", m_depth);
    return text;
}

CString CQDMeasurement::LocationText(int location)
{
    if (location < 0 || location >= kLocationCount)
        return kUnknownText;
    return kLocationTexts[location];
}

CString CQDMeasurement::ConditionText(int condition)
{
    if (condition < 0 || condition >= kConditionCount)
        return kUnknownText;
    return kConditionTexts[condition];
}

void CQDMeasurement::SetPreferredUnitMetric(bool metric)
{
    g_preferMetric = metric;
}

bool CQDMeasurement::IsPreferredUnitMetric()
{
    return g_preferMetric;
}

void CQDMeasurement::SetPicture(Picture jpegBytes)
{
    m_pUndecodedPicture.reset();
    // Both pointers are replaced, so an old undecoded picture cannot be saved in place of the new
    // one. An empty vector means no picture.
    if (jpegBytes.empty())
        m_pPicture.reset();
    else
        m_pPicture = std::make_shared<const Picture>(std::move(jpegBytes));
}

void CQDMeasurement::SetPicture(std::shared_ptr<const Picture> jpegBytes)
{
    m_pUndecodedPicture.reset();
    // A null pointer and an empty buffer both leave no picture. Neither overload checks that the
    // bytes decode.
    if (jpegBytes && jpegBytes->empty())
        jpegBytes.reset();
    m_pPicture = std::move(jpegBytes);
}

void CQDMeasurement::RemovePicture()
{
    m_pPicture.reset();
    m_pUndecodedPicture.reset();
}

bool CQDMeasurement::PictureDecodes(const Picture& jpegBytes)
{
    std::string missing;
    const TurboJpegCalls* jpeg = TurboJpegCalls::Get(missing);
    // Without the library, or with a buffer too long for the unsigned long size the calls take,
    // the picture counts as not decoding.
    if (jpeg == nullptr || jpegBytes.empty() ||
        jpegBytes.size() > std::numeric_limits<unsigned long>::max())
        return false;
    const std::unique_ptr<void, int (*)(tjhandle)> decoder(jpeg->tjInitDecompress(),
                                                           jpeg->tjDestroy);
    if (!decoder)
        return false;
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourSpace = 0;
    const auto size = static_cast<unsigned long>(jpegBytes.size());
    if (jpeg->tjDecompressHeader3(decoder.get(), jpegBytes.data(), size, &width, &height,
                                  &subsampling, &colourSpace) != 0 ||
        width <= 0 || height <= 0 || width > kMostPicturePixels || height > kMostPicturePixels)
        return false;
    // The whole picture is decoded, at an eighth of its size: damage shows
    // as well, for a fraction of the memory.
    const int scaledWidth = (width + kCheckScale - 1) / kCheckScale;
    const int scaledHeight = (height + kCheckScale - 1) / kCheckScale;
    // A 1921-pixel-wide frame scales to (1921+7)/8 = 241 columns, and each pixel takes 3 bytes. At
    // the 16384 limit, the buffer stays near 12.6 MB.
    std::vector<unsigned char> pixels(static_cast<size_t>(scaledWidth) * scaledHeight * 3);
    // Warnings (a picture cut short, say) still give a picture to show.
    return jpeg->tjDecompress2(decoder.get(), jpegBytes.data(), size, pixels.data(), scaledWidth, 0,
                               scaledHeight, TJPF_RGB, 0) == 0 ||
           jpeg->tjGetErrorCode(decoder.get()) == TJERR_WARNING;
}

void CQDMeasurement::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        const std::shared_ptr<const Picture>& stored =
            m_pPicture ? m_pPicture : m_pUndecodedPicture;
        // The flag is written as 1 or 0, and the size and raw bytes follow only when a picture
        // exists.
        ar << kVersion << m_depth << m_metric << m_strDescription << (stored ? 1 : 0);
        if (stored)
        {
            ar << static_cast<DWORD>(stored->size());
            ar.Write(stored->data(), static_cast<UINT>(stored->size()));
        }
        ar << m_condition << m_location;
        return;
    }
    int version = 0;
    int hasImage = 0;
    ar >> version >> m_depth >> m_metric >> m_strDescription >> hasImage;
    // Any picture from before the load is dropped, so one the stream lacks does not linger.
    RemovePicture();
    if (hasImage != 0)
        LoadPicture(ar);
    ar >> m_condition >> m_location;
}

void CQDMeasurement::LoadPicture(CArchive& ar)
{
    DWORD size = 0;
    ar >> size;
    ar.RequireAvailable(size);
    Picture bytes;
    bytes.reserve(static_cast<size_t>(ar.SafeReserve(size)));
    while (bytes.size() < size)
    {
        // A 2.5 MiB picture arrives as 1 MiB, 1 MiB, then 0.5 MiB, each resize covering only bytes
        // about to be read. A short read throws end of file.
        const DWORD step =
            std::min<DWORD>(size - static_cast<DWORD>(bytes.size()), kPictureReadStep);
        const size_t done = bytes.size();
        bytes.resize(done + step);
        if (ar.Read(bytes.data() + done, step) != step)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
    // A count of zero leaves no picture to show: the measurement has none.
    if (bytes.empty())
        return;
    // Bytes that fail the check are still kept, unshown, so saving the document does not lose
    // them.
    if (PictureDecodes(bytes))
        SetPicture(std::move(bytes));
    else
        m_pUndecodedPicture = std::make_shared<const Picture>(std::move(bytes));
}
