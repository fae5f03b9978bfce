#include "signal/Accelerometer.h"

#include "signal/SampleCodec.h"
#include "base/MessageBox.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CAccelerometer, CObject, CAccelerometer::kVersion | VERSIONABLE_SCHEMA)

namespace
{
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr int kBitsPerByte = 8;
// A reading of 0..4095 falls on one of 512 columns or rows.
constexpr int kReadingsPerCell = 8;

// The angle arithmetic is single precision with these very constants, so
// that angles come out exactly as the unit's recordings always had them.
constexpr float kMinimumDelta = 0.0001f;
constexpr float kHalfPi = 1.5707963f;
constexpr float kPi = 3.1415925f;
constexpr float kDegreesPerRadian = 57.295784f;
constexpr float kFullTurn = 360.0f;
constexpr float kTurnsPerDegree = 0.0027777778f;
constexpr float kMeanFactor = 0.05f;                 // 1 / 20
constexpr float kSampleVarianceFactor = 0.05263158f; // 1 / 19

const char kAccelerometerEncodeFailedMessage[] =
    "Unable to encode data correctly. Aborting save operation. Please contact ZEM with this "
    "error message.";

// The run coder's worst case for `length` bytes.
size_t MaxCodedLength(size_t length)
{
    return length * 257 / 256 + 1;
}

bool IsValidGridSide(int side)
{
    return side > 0 && side <= CAccelerometer::kMaxGridSide && side % kBitsPerByte == 0;
}
} // namespace

CAccelerometer::CAccelerometer()
{
    AllocateGrid(kDefaultGridSide);
    Reset();
}

void CAccelerometer::AllocateGrid(int side)
{
    m_nGridSide = side;
    m_grid.assign(static_cast<size_t>(GetGridByteCount()), 0);
}

BYTE CAccelerometer::LoadGridByte(size_t index) const
{
    // atomic_ref takes a writable reference; the vector's bytes are never const.
    return std::atomic_ref<BYTE>(const_cast<BYTE&>(m_grid[index])).load(kRelaxed);
}

void CAccelerometer::Reset()
{
    for (auto& reading : m_readings)
        reading.store(0.0f, kRelaxed);
    m_nRingPosition.store(0, kRelaxed);
    std::fill(m_grid.begin(), m_grid.end(), BYTE{0});
    m_bRangeValid.store(FALSE, kRelaxed);
    m_nMinX.store(0, kRelaxed);
    m_nMaxX.store(0, kRelaxed);
    m_nMinY.store(0, kRelaxed);
    m_nMaxY.store(0, kRelaxed);
}

void CAccelerometer::Copy(const CAccelerometer& source)
{
    if (&source == this)
        return;
    Reset();
    m_nGridSide = source.m_nGridSide;
    m_grid = source.GetGridBytes();
    m_nMinX.store(source.GetMinX(), kRelaxed);
    m_nMaxX.store(source.GetMaxX(), kRelaxed);
    m_nMinY.store(source.GetMinY(), kRelaxed);
    m_nMaxY.store(source.GetMaxY(), kRelaxed);
    m_bRangeValid.store(source.m_bRangeValid.load(kRelaxed), kRelaxed);
    for (int i = 0; i < kReadingCount; ++i)
        m_readings[i].store(source.GetReading(i), kRelaxed);
    m_nRingPosition.store(source.GetRingPosition(), kRelaxed);
}

void CAccelerometer::AddReading(WORD x, WORD y)
{
    const int side = m_nGridSide;
    const int column = std::min(x / kReadingsPerCell, side - 1);
    // High y at the top.
    const int row = std::clamp(side - y / kReadingsPerCell - 1, 0, side - 1);

    if (!m_bRangeValid.load(kRelaxed))
    {
        m_nMinX.store(x, kRelaxed);
        m_nMaxX.store(x, kRelaxed);
        m_nMinY.store(y, kRelaxed);
        m_nMaxY.store(y, kRelaxed);
        m_bRangeValid.store(TRUE, kRelaxed);
    }
    else
    {
        if (x < GetMinX())
            m_nMinX.store(x, kRelaxed);
        else if (x > GetMaxX())
            m_nMaxX.store(x, kRelaxed);
        if (y < GetMinY())
            m_nMinY.store(y, kRelaxed);
        else if (y > GetMaxY())
            m_nMaxY.store(y, kRelaxed);
    }

    // This thread is the only writer, so a load and a store set the bit and
    // the byte changes with one store.
    std::atomic_ref<BYTE> cell(
        m_grid[static_cast<size_t>(row * (side / kBitsPerByte) + column / kBitsPerByte)]);
    const auto bit = static_cast<BYTE>(0x80u >> (column % kBitsPerByte));
    cell.store(static_cast<BYTE>(cell.load(kRelaxed) | bit), kRelaxed);
}

float CAccelerometer::ComputeAngle(WORD x, WORD y)
{
    // The middle is formed in 64 bits: extremes loaded from a file may be any
    // numbers, and their sum must not overflow.
    const LONGLONG middleX = (static_cast<LONGLONG>(GetMinX()) + GetMaxX()) / 2;
    const LONGLONG middleY = (static_cast<LONGLONG>(GetMinY()) + GetMaxY()) / 2;
    const auto dx = static_cast<float>(x - middleX);
    const auto dy = static_cast<float>(middleY - y);

    float angle = std::fabs(dx) < kMinimumDelta ? kHalfPi : std::fabs(std::atan(dy / dx));
    if (dx < 0.0f)
        angle = kPi - angle;
    if (dy < 0.0f)
        angle = -angle;

    float degrees = angle * kDegreesPerRadian + kFullTurn;
    degrees -= kFullTurn * std::trunc(degrees * kTurnsPerDegree);

    const int position = GetRingPosition();
    m_readings[position].store(degrees, kRelaxed);
    m_nRingPosition.store((position + 1) % kReadingCount, kRelaxed);
    return degrees;
}

void CAccelerometer::GetStatistics(float& mean, float& deviation) const
{
    float sum = 0.0f;
    for (const auto& reading : m_readings)
        sum += reading.load(kRelaxed);
    mean = sum * kMeanFactor;
    float squares = 0.0f;
    for (const auto& reading : m_readings)
    {
        const float difference = reading.load(kRelaxed) - mean;
        squares += difference * difference;
    }
    deviation = std::sqrt(squares * kSampleVarianceFactor);
}

BYTE CAccelerometer::GetGridByte(int index) const
{
    if (index < 0 || index >= GetGridByteCount())
        return 0;
    return LoadGridByte(static_cast<size_t>(index));
}

bool CAccelerometer::IsDotSet(int row, int column) const
{
    if (row < 0 || row >= m_nGridSide || column < 0 || column >= m_nGridSide)
        return false;
    const BYTE cell = GetGridByte(row * (m_nGridSide / kBitsPerByte) + column / kBitsPerByte);
    return (cell & (0x80u >> (column % kBitsPerByte))) != 0;
}

std::vector<BYTE> CAccelerometer::GetGridBytes() const
{
    std::vector<BYTE> bytes(static_cast<size_t>(GetGridByteCount()));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = LoadGridByte(i);
    return bytes;
}

float CAccelerometer::GetReading(int slot) const
{
    if (slot < 0 || slot >= kReadingCount)
        return 0.0f;
    return m_readings[slot].load(kRelaxed);
}

void CAccelerometer::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        const std::vector<BYTE> grid = GetGridBytes();
        const auto gridLength = static_cast<UINT>(grid.size());
        std::vector<BYTE> coded(MaxCodedLength(gridLength));
        const UINT codedLength = SampleCodec::EncodeRuns(grid.data(), coded.data(), gridLength);
        // The stream is checked before any of it is written: a file must
        // never hold a picture that reads back different.
        std::vector<BYTE> check(grid.size());
        const UINT expanded =
            SampleCodec::DecodeRuns(coded.data(), check.data(), codedLength, gridLength);
        if (expanded != gridLength || check != grid)
        {
            AfxMessageBox(kAccelerometerEncodeFailedMessage);
            AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        }
        ar << kVersion << m_nGridSide << GetMinX() << GetMaxX() << GetMinY() << GetMaxY()
           << static_cast<int>(codedLength);
        ar.Write(coded.data(), codedLength);
        return;
    }

    // Everything is read and checked before the record changes, so a damaged
    // record leaves it as it was.
    int version = 0;
    int side = 0;
    ar >> version >> side;
    if (!IsValidGridSide(side))
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int codedLength = 0;
    ar >> minX >> maxX >> minY >> maxY >> codedLength;
    // No encoder writes more than this for the picture.
    const size_t gridLength = static_cast<size_t>(side) * side / kBitsPerByte;
    if (codedLength < 0 || static_cast<size_t>(codedLength) > MaxCodedLength(gridLength))
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    ar.RequireAvailable(static_cast<ULONGLONG>(codedLength));
    std::vector<BYTE> coded(static_cast<size_t>(codedLength));
    if (codedLength > 0 &&
        ar.Read(coded.data(), static_cast<UINT>(codedLength)) != static_cast<UINT>(codedLength))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // No more than the picture's bytes are expanded; a shorter stream leaves
    // the rest clear.
    std::vector<BYTE> grid(gridLength);
    if (codedLength > 0)
        SampleCodec::DecodeRuns(coded.data(), grid.data(), static_cast<UINT>(codedLength),
                                static_cast<UINT>(grid.size()));

    m_nGridSide = side;
    m_grid = std::move(grid);
    m_nMinX.store(minX, kRelaxed);
    m_nMaxX.store(maxX, kRelaxed);
    m_nMinY.store(minY, kRelaxed);
    m_nMaxY.store(maxY, kRelaxed);
}
