/*
 * CQDMeasurement holds one measurement: a depth kept in inches with a flag choosing metric
 * display, a description, an optional JPEG picture held through a shared pointer, and condition
 * and location codes. The text helpers turn the depth and the codes into display strings.
 * Serialize writes the fields to an MFC archive in a fixed order and reads them back in that same
 * order. The picture's length and bytes appear only when the image flag is set.
 */
#include "forms/QDMeasurement.h"

#include <algorithm>
#include <atomic>

IMPLEMENT_SERIAL(CQDMeasurement, CObject, 0)

namespace
{
// Shared across threads, so the preferred unit is set and read only through SetPreferredUnitMetric
// and IsPreferredUnitMetric.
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
} // namespace

CString CQDMeasurement::FormatDepth() const
{
    CString text;
    // The metric form multiplies the stored inches by kMillimetresPerInch and shows two decimals;
    // the inch form shows three.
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
    // Negative or too-large codes, such as those from a damaged archive, give the unknown text
    // instead of reading past the table.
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
    // An empty byte vector is kept as no picture, so the two states never differ.
    if (jpegBytes.empty())
        m_pPicture.reset();
    else
        m_pPicture = std::make_shared<const Picture>(std::move(jpegBytes));
}

void CQDMeasurement::SetPicture(std::shared_ptr<const Picture> jpegBytes)
{
    if (jpegBytes && jpegBytes->empty())
        jpegBytes.reset();
    m_pPicture = std::move(jpegBytes);
}

void CQDMeasurement::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        // This order is the file format: the load branch reads the same fields in the same order,
        // so a new field must be added to both.
        ar << kVersion << m_depth << m_metric << m_strDescription << HasImage();
        if (m_pPicture)
        {
            ar << static_cast<DWORD>(m_pPicture->size());
            ar.Write(m_pPicture->data(), static_cast<UINT>(m_pPicture->size()));
        }
        ar << m_condition << m_location;
        return;
    }
    int version = 0;
    int hasImage = 0;
    ar >> version >> m_depth >> m_metric >> m_strDescription >> hasImage;
    // Cleared first so that a record without a picture does not keep the previous bytes.
    m_pPicture.reset();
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
        // For a 2.5 MiB picture, the reads are 1 MiB, 1 MiB and then 0.5 MiB.
        const DWORD step =
            std::min<DWORD>(size - static_cast<DWORD>(bytes.size()), kPictureReadStep);
        const size_t done = bytes.size();
        bytes.resize(done + step);
        // A short read throws endOfFile, so a cut-off picture fails the whole load.
        if (ar.Read(bytes.data() + done, step) != step)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
    // A count of zero leaves no picture to show: the measurement has none.
    SetPicture(std::move(bytes));
}
