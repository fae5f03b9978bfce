#include "signal/AngularTrace.h"

#include "signal/SampleCodec.h"
#include "base/Archive.h"
#include "base/MessageBox.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// Record versions that changed the layout.
constexpr int kFirstRangeVersion = 3;
constexpr int kFirstUnsupportedVersion = 4;
constexpr int kLastUnsupportedVersion = 5;
constexpr int kFirstVersionWithIndications = 6;
constexpr int kFirstVersionWithCracks = 7;
constexpr int kFirstCodedVersion = 8;

// Raw samples are read from a stream in blocks of this many.
constexpr int kReadBlock = 4096;
constexpr UINT kSampleBytes = 4;

const char kEncodeFailedMessage[] = "Unable to encode data correctly. Aborting save operation. "
                                    "Please contact ZEM with this error message.";

std::uint32_t GetLittle32(const BYTE* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

[[noreturn]] void ThrowBadRecord(CArchive& ar, int cause)
{
    AfxThrowArchiveException(cause, ar.m_strFileName);
}
} // namespace

// ---- archive

void CAngularTrace::Serialize(CArchive& ar)
{
    std::lock_guard lock(m_lock);
    if (ar.IsStoring())
        StoreCoded(ar, CodeSamples());
    else
        LoadRecord(ar);
}

CAngularTrace::CodedSamples CAngularTrace::CodeSamples() const
{
    std::lock_guard lock(m_lock);
    CodedSamples coded;
    coded.first = GetFirstIndex();
    coded.last = GetLastIndex();
    if (coded.last < coded.first)
        std::swap(coded.first, coded.last);
    if (coded.first == coded.last)
        return coded;
    // The samples are coded as their differences; the coded block is
    // decoded again and checked before anything of it is written, so a
    // failure leaves no partial record behind. The writers of the raw
    // samples hold the lock this holds.
    const std::int32_t* samples = m_rawSamples.get() + coded.first;
    const auto count = static_cast<size_t>(coded.last - coded.first + 1);
    // The coder needs room for the raw form, eight times what it writes on
    // a recorded trace; it writes every byte it counts, so the room is not
    // cleared first, and only the coded bytes are kept.
    const auto room = std::make_unique_for_overwrite<BYTE[]>(count * kSampleBytes + 1);
    const UINT codedLength = SampleCodec::EncodeDifferences(samples, count, room.get());
    coded.bytes.assign(room.get(), room.get() + codedLength);
    coded.failed =
        codedLength == 0 ||
        !SampleCodec::MatchesDifferences(coded.bytes.data(), codedLength, samples, count);
    return coded;
}

void CAngularTrace::StoreCoded(CArchive& ar, const CodedSamples& coded)
{
    std::lock_guard lock(m_lock);
    // A range kept high end first is stored, and kept, low end first.
    if (GetFirstIndex() == coded.last && GetLastIndex() == coded.first)
    {
        m_firstIndex.store(coded.first, std::memory_order_relaxed);
        m_lastIndex.store(coded.last, std::memory_order_relaxed);
    }
    if (coded.failed)
    {
        AfxMessageBox(kEncodeFailedMessage);
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    }

    ar << kVersion << GetCount() << coded.first << coded.last;
    if (coded.first != coded.last)
    {
        ar << static_cast<int>(coded.bytes.size());
        ar.Write(coded.bytes.data(), static_cast<UINT>(coded.bytes.size()));
    }
    m_indications.Serialize(ar);
    m_cracks.Serialize(ar);
}

// Loading reads every version:
//   1, 2    count; count raw samples; first; last
//   3       count; first; last; the raw samples first..last
//   4, 5    as 3, then the version is reported unsupported and the record ends
//   6       as 3; indications
//   7       as 3; indications; cracks
//   8, any  count; first; last; when first differs from last the coded
//           differences of first..last (length, bytes); indications; cracks
// Indices outside the array are never written; the first and last index are
// kept inside it. Smoothed and filtered samples are recomputed on demand.
void CAngularTrace::LoadRecord(CArchive& ar)
{
    int version = 0;
    ar >> version;
    m_loadedVersion = version;
    m_indications.RemoveAllIndications();
    m_cracks.RemoveAllCracks();

    const int count = ReadStoredCount(ar);
    if (version >= 1 && version < kFirstRangeVersion)
    {
        ReadAllRaw(ar, count);
        int first = 0;
        int last = 0;
        ar >> first >> last;
        SetLoadedRange(first, last);
        return;
    }

    int first = 0;
    int last = 0;
    ar >> first >> last;
    if (version >= kFirstRangeVersion && version < kFirstCodedVersion)
    {
        ReadRawRange(ar, first, last);
        SetLoadedRange(first, last);
        m_rawBeyondRange = false;
        if (version >= kFirstUnsupportedVersion && version <= kLastUnsupportedVersion)
        {
            // The samples read so far are kept; the rest of the record is
            // not understood.
            CString text;
            text.Format("This version (#%d) of the file is not supported.", version);
            AfxMessageBox(text);
            return;
        }
        if (version >= kFirstVersionWithIndications)
            m_indications.Serialize(ar);
        if (version >= kFirstVersionWithCracks)
            m_cracks.Serialize(ar);
        return;
    }

    // The writer stores the range low end first; a record that has it the
    // other way round means the same range.
    if (last < first)
        std::swap(first, last);
    if (first != last)
        ReadCodedRange(ar, first, last);
    SetLoadedRange(first, last);
    m_rawBeyondRange = false;
    m_indications.Serialize(ar);
    m_cracks.Serialize(ar);
}

int CAngularTrace::ReadStoredCount(CArchive& ar)
{
    int count = 0;
    ar >> count;
    if (count < 0 || count > kMaxCount)
        ThrowBadRecord(ar, CArchiveException::badIndex);
    if (!Allocate(count))
        ThrowBadRecord(ar, CArchiveException::genericException);
    return count;
}

void CAngularTrace::ReadAllRaw(CArchive& ar, int count)
{
    ar.RequireAvailable(static_cast<ULONGLONG>(count), kSampleBytes);
    // The whole array is stored, whatever the range says.
    m_rawBeyondRange = true;
    std::vector<BYTE> block(static_cast<size_t>(kReadBlock) * kSampleBytes);
    for (int done = 0; done < count;)
    {
        const int step = std::min(kReadBlock, count - done);
        const UINT bytes = static_cast<UINT>(step) * kSampleBytes;
        if (ar.Read(block.data(), bytes) != bytes)
            ThrowBadRecord(ar, CArchiveException::endOfFile);
        for (int i = 0; i < step; ++i)
            Store(m_rawSamples, done + i,
                  static_cast<int>(GetLittle32(block.data() + static_cast<size_t>(i) * 4)));
        done += step;
    }
}

void CAngularTrace::ReadRawRange(CArchive& ar, int first, int last)
{
    // Nothing is stored for a range written high end first.
    const long long total = static_cast<long long>(last) - first + 1;
    if (total <= 0)
        return;
    ar.RequireAvailable(static_cast<ULONGLONG>(total), kSampleBytes);
    // Until the range is set after it: a short read leaves samples behind.
    m_rawBeyondRange = true;
    std::vector<BYTE> block(static_cast<size_t>(kReadBlock) * kSampleBytes);
    for (long long done = 0; done < total;)
    {
        const auto step = static_cast<int>(std::min<long long>(kReadBlock, total - done));
        const UINT bytes = static_cast<UINT>(step) * kSampleBytes;
        if (ar.Read(block.data(), bytes) != bytes)
            ThrowBadRecord(ar, CArchiveException::endOfFile);
        for (int i = 0; i < step; ++i)
        {
            const long long index = first + done + i;
            if (InArray(index))
                Store(m_rawSamples, index,
                      static_cast<int>(GetLittle32(block.data() + static_cast<size_t>(i) * 4)));
        }
        done += step;
    }
}

void CAngularTrace::ReadCodedRange(CArchive& ar, int first, int last)
{
    // A range longer than the array cannot come from a trace; refusing it
    // also bounds what is allocated for decoding.
    const long long total = static_cast<long long>(last) - first + 1;
    if (total > GetCount())
        ThrowBadRecord(ar, CArchiveException::badIndex);
    int codedLength = 0;
    ar >> codedLength;
    // The writer's buffer holds (last - first) * 4 + 5 bytes.
    const long long maxCodedLength = (total - 1) * kSampleBytes + 5;
    if (codedLength <= 0 || codedLength > maxCodedLength)
        ThrowBadRecord(ar, CArchiveException::badIndex);
    ar.RequireAvailable(static_cast<ULONGLONG>(codedLength));

    std::vector<BYTE> coded(static_cast<size_t>(codedLength));
    if (ar.Read(coded.data(), static_cast<UINT>(coded.size())) != coded.size())
        ThrowBadRecord(ar, CArchiveException::endOfFile);
    m_rawBeyondRange = true;
    const auto samples = static_cast<size_t>(total);
    if (first >= 0 && last < GetCount())
    {
        // Straight into the array: a trace is loaded while no other thread
        // uses it.
        if (!SampleCodec::DecodeDifferences(coded.data(), static_cast<UINT>(coded.size()),
                                            m_rawSamples.get() + first, samples))
        {
            // A damaged block leaves the array as it was before.
            std::fill_n(m_rawSamples.get() + first, samples, kEmptySample);
            ThrowBadRecord(ar, CArchiveException::badIndex);
        }
        return;
    }
    std::vector<std::int32_t> decoded(samples);
    if (!SampleCodec::DecodeDifferences(coded.data(), static_cast<UINT>(coded.size()),
                                        decoded.data(), samples))
        ThrowBadRecord(ar, CArchiveException::badIndex);
    for (size_t i = 0; i < samples; ++i)
    {
        const long long index = first + static_cast<long long>(i);
        if (InArray(index))
            Store(m_rawSamples, index, decoded[i]);
    }
}

void CAngularTrace::SetLoadedRange(int first, int last)
{
    if (last < first)
        std::swap(first, last);
    const int count = GetCount();
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last)
    {
        // Nothing of the stored range lies inside the array.
        first = count / 2;
        last = count / 2;
    }
    m_firstIndex.store(first, std::memory_order_relaxed);
    m_lastIndex.store(last, std::memory_order_relaxed);
}
