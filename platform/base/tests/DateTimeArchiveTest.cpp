/*
 * Checks the exact bytes that CArchive writes for the four date and time types, and how loading
 * treats damaged or short input. Store writes one value into a fresh CMemFile and copies out its
 * bytes. Load reads one value back from a byte vector. Each test therefore compares exact bytes in
 * one direction, and decoded status and value in the other. The OLE types take a four-byte status
 * followed by their double, the legacy types four bytes of seconds, and the last test reads a
 * mixed stream back in the order it was written.
 */
#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/InvalidArgException.h"
#include "base/MemFile.h"
#include "base/OleDateTime.h"
#include "base/OleDateTimeSpan.h"
#include "base/Time.h"
#include "base/TimeSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

// Close is called before GetData so that anything the archive still buffers has reached the memory
// file before its bytes are copied.
template <class T> Bytes Store(const T& value)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << value;
    ar.Close();
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// bytes is a by-value local, so the buffer handed to the memory file lives for the whole load. The
// archive is not closed here, so a short stream surfaces as the exception thrown by the
// extraction.
template <class T> void Load(Bytes bytes, T& value)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar >> value;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Copies the double's in-memory bytes, so every expected stream built from it assumes the archive
// writes doubles in host byte order.
Bytes DoubleBytes(double value)
{
    Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Hand-built four-byte status prefixes for valid, invalid and null, joined with DoubleBytes to
// form whole OLE records.
const Bytes kValid = {0x00, 0x00, 0x00, 0x00};
const Bytes kInvalid = {0x01, 0x00, 0x00, 0x00};
const Bytes kNull = {0x02, 0x00, 0x00, 0x00};

} // namespace

TEST(DateTimeArchive, OleDateIsStatusThenDouble)
{
    // 37987.0 = 2004-01-01, written out by hand.
    const Bytes newYear = {0x00, 0x00, 0x00, 0x00,                          // valid
                           0x00, 0x00, 0x00, 0x00, 0x60, 0x8C, 0xE2, 0x40}; // 37987.0
    // Twelve bytes: the four status bytes, then the eight bytes of the double.
    EXPECT_EQ(Store(COleDateTime(2004, 1, 1, 0, 0, 0)), newYear);
    // -1.25 = 1899-12-29 06:00.
    EXPECT_EQ(Store(COleDateTime(1899, 12, 29, 6, 0, 0)),
              Concat(kValid, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF4, 0xBF}));

    // A null date still writes its double, so 0.75 is in the stream next to the null status.
    COleDateTime null(0.75);
    null.SetStatus(COleDateTime::null);
    EXPECT_EQ(Store(null), Concat(kNull, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x3F}));

    COleDateTime loaded;
    Load(newYear, loaded);
    EXPECT_EQ(loaded.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(loaded.m_dt, 37987.0);
    // The same object is reused, and its status is taken from each stream, not kept from the
    // previous load.
    Load(Concat(kNull, DoubleBytes(0.75)), loaded);
    EXPECT_EQ(loaded.GetStatus(), COleDateTime::null);
    EXPECT_EQ(loaded.m_dt, 0.75);
    // An invalid status loads as invalid even though day 0.0 itself is in range.
    Load(Concat(kInvalid, DoubleBytes(0.0)), loaded);
    EXPECT_EQ(loaded.GetStatus(), COleDateTime::invalid);
}

TEST(DateTimeArchive, DamagedOleDatesLoadAsInvalid)
{
    // Each case is either an unknown status code, or a valid status around a double the date range
    // refuses. -657435.0 is one day before -657434.0, the first day of year 100 in DateTimeTest.
    struct Case
    {
        Bytes status;
        double value;
    } cases[] = {
        {{0x07, 0x00, 0x00, 0x00}, 37987.0},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 37987.0},
        {kValid, std::nan("")},
        {kValid, std::numeric_limits<double>::infinity()},
        {kValid, 1e10},
        {kValid, -657435.0},
    };
    for (const auto& c : cases)
    {
        COleDateTime date;
        Load(Concat(c.status, DoubleBytes(c.value)), date);
        // The value is streamed to name the failing case, because the status bytes are not
        // printed.
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << c.value;
        EXPECT_EQ(date.Format("%Y"), "Invalid DateTime");
        EXPECT_EQ(date.GetYear(), COleDateTime::kError);
    }
}

TEST(DateTimeArchive, OleSpanIsStatusThenDouble)
{
    // 1.5 days is the 1 day and 12 hours of the constructor below.
    const Bytes dayAndAHalf = Concat(kValid, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F});
    EXPECT_EQ(Store(COleDateTimeSpan(1, 12, 0, 0)), dayAndAHalf);
    COleDateTimeSpan span;
    Load(dayAndAHalf, span);
    EXPECT_EQ(span.GetStatus(), COleDateTimeSpan::valid);
    EXPECT_EQ(span.m_span, 1.5);

    // An invalid span is still written with its double after the invalid status.
    COleDateTimeSpan invalid(1.5);
    invalid.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_EQ(Store(invalid), Concat(kInvalid, DoubleBytes(1.5)));

    // Values past the ±3615897-day span limit, and NaN, turn a valid status in the stream into an
    // invalid span.
    for (double damaged : {4e6, -4e6, std::nan("")})
    {
        Load(Concat(kValid, DoubleBytes(damaged)), span);
        EXPECT_EQ(span.GetStatus(), COleDateTimeSpan::invalid) << damaged;
    }
    // A status code of 3 is not one of the three known codes, so it loads as invalid. A null
    // status stays null.
    Load(Concat({0x03, 0x00, 0x00, 0x00}, DoubleBytes(1.0)), span);
    EXPECT_EQ(span.GetStatus(), COleDateTimeSpan::invalid);
    Load(Concat(kNull, DoubleBytes(1.0)), span);
    EXPECT_EQ(span.GetStatus(), COleDateTimeSpan::null);
}

// Legacy values are four bytes, low byte first. For example, 90061 is 0x00015FCD, stored as CD 5F
// 01 00.
TEST(DateTimeArchive, LegacyTimesAreInt32Seconds)
{
    EXPECT_EQ(Store(CTime(0x12345678)), (Bytes{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(Store(CTime(-1)), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Store(CTime(2147483647)), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(Store(CTimeSpan(90061)), (Bytes{0xCD, 0x5F, 0x01, 0x00}));
    EXPECT_EQ(Store(CTimeSpan(-2)), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));

    // Read back sign-extended.
    CTime time;
    // Loading sign-extends into the 64-bit time_t: a top byte of 0x80 gives the most negative
    // 32-bit value, not 2147483648.
    Load({0xFF, 0xFF, 0xFF, 0xFF}, time);
    EXPECT_EQ(time.GetTime(), -1);
    Load({0x00, 0x00, 0x00, 0x80}, time);
    EXPECT_EQ(time.GetTime(), -2147483647LL - 1);
    Load({0x78, 0x56, 0x34, 0x12}, time);
    EXPECT_EQ(time.GetTime(), 0x12345678);
    CTimeSpan span;
    Load({0xFE, 0xFF, 0xFF, 0xFF}, span);
    EXPECT_EQ(span.GetTimeSpan(), -2);
}

TEST(DateTimeArchive, TimesBeyond32BitsAreRefusedNotCut)
{
    // Each value lies just past a signed 32-bit limit or needs more than 32 bits. Storing throws
    // instead of writing the low four bytes, which for 4294967296 + 5 would read back as 5.
    for (std::time_t seconds :
         {std::time_t(2147483648LL), std::time_t(4294967296LL + 5), std::time_t(-2147483649LL)})
    {
        EXPECT_THROW(Store(CTime(seconds)), CInvalidArgException) << seconds;
        EXPECT_THROW(Store(CTimeSpan(seconds)), CInvalidArgException) << seconds;
    }
}

TEST(DateTimeArchive, TruncatedStreamThrowsAndLeavesTheValue)
{
    const COleDateTime before(2004, 1, 1, 0, 0, 0);
    COleDateTime date = before;
    try
    {
        // Six bytes hold the status and only two bytes of the double, so the read runs out and
        // reports endOfFile.
        Load(Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, date);
        FAIL() << "no exception";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    // The date still equals before, so a load that throws leaves the target as it was.
    EXPECT_TRUE(date == before);

    CTime time(42);
    // Two bytes are short of the four a CTime needs, and the empty stream has nothing at all for
    // the span.
    EXPECT_THROW(Load(Bytes{0x01, 0x02}, time), CArchiveException);
    EXPECT_EQ(time.GetTime(), 42);
    COleDateTimeSpan span(1.0);
    EXPECT_THROW(Load(Bytes{}, span), CArchiveException);
    EXPECT_EQ(span.m_span, 1.0);
}

TEST(DateTimeArchive, RoundTripInOneStream)
{
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << COleDateTime(1800, 1, 1, 12, 0, 0) << nullDate << COleDateTimeSpan(2, 3, 4, 5)
           << CTime(1081062000) << CTimeSpan(-5);
        ar.Close();
    }
    // 12 bytes for each OLE value (status plus double) and 4 for each legacy one, 44 bytes in all.
    EXPECT_EQ(file.GetLength(), 12u + 12u + 12u + 4u + 4u);
    // Rewinds so the load starts at the first value. The store archive was closed inside the block
    // above.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    COleDateTime a, b;
    COleDateTimeSpan c;
    CTime d;
    CTimeSpan e;
    // Read in the order written: the records carry no type tags, so another order would misread
    // the bytes.
    ar >> a >> b >> c >> d >> e;
    EXPECT_TRUE(a == COleDateTime(1800, 1, 1, 12, 0, 0));
    EXPECT_EQ(b.GetStatus(), COleDateTime::null);
    EXPECT_TRUE(c == COleDateTimeSpan(2, 3, 4, 5));
    EXPECT_EQ(d.GetTime(), 1081062000);
    EXPECT_EQ(e.GetTimeSpan(), -5);
}
