#pragma once
// Inspection data files of any version built by hand from the field table
// of the data file (not by the writer under test), with known values in
// every row, and the records inside built from their own layouts.

#include "base/testing/ArchiveBytes.h"
#include "forms/testing/FormRecordBytes.h"

#include <string>
#include <string_view>
#include <vector>

namespace datafile
{

constexpr int kTraceCount = 144000;
constexpr int kTraceMiddle = kTraceCount / 2;

// ---- The values of the rows
constexpr const char* kCustomer = "ACME Diving";
constexpr const char* kInspector = "J. Smith";
constexpr const char* kSerialAsStored = "ab-123x"; // read back upper case
constexpr const char* kSerialRead = "AB-123X";
constexpr const char* kComments = "Threads look fine.\r\n";
constexpr const char* kStoredPort = "COM9";
constexpr int kResult = 2;
// 9 September 2001 01:46:40 UTC: 8 September, 21:46:40 in New York.
constexpr int kLegacyInspectionTime = 1000000000;
constexpr const char* kManufacturer = "Maker \xC4"; // a Windows-1252 letter
constexpr const char* kReserved = "reserved text";
constexpr const char* kShop[] = {"Blue Water Shop", "1 Harbour Road", "Suite 2",
                                 "Portside",        "555-0100",       "shop@example.com"};
constexpr const char* kUnitSerial = "A001234";
constexpr int kDisplayType = 5;
constexpr double kZoom = 2.5;
constexpr int kCalHalfHeight = 275;
constexpr double kBaseline = 123.5;
constexpr int kDataSource = 1;
// 1 January 2000 00:00 UTC: 31 December 1999 in New York.
constexpr int kLegacyMfgDate = 946684800;
// 1 July 2005 12:00 UTC: the same day in New York.
constexpr int kLegacyHydroDate = 1120219200;
// 15 March 2010 03:00 UTC: 14 March in New York.
constexpr int kLegacyLastCRDate = 1268622000;
// 1 day, 2 hours, 3 minutes, 4 seconds.
constexpr int kLegacyOnTime = 93784;
constexpr int kSavedToDatabase = 1;
constexpr int kSoftwareVersion = 3012;
constexpr int kFirmwareVersion = 2105;
constexpr int kMaxProbeSpeed = 57;
constexpr int kProbeID = 10003;
constexpr int kGraphScrollPos = 412;
constexpr const char* kCalibratedBy = "K. Jones";
constexpr int kAlloyCode = 2;
constexpr const char* kShopState = "FL";
constexpr const char* kShopZip = "33101";
constexpr const char* kShopCode = "BW-7";
constexpr const char* kSpecification = "DOT-3AL";
constexpr const char* kProbeSerial = "P-555";
constexpr int kProbeAccelType = 2;
constexpr int kProbeCalValues[] = {301, 302, 303};
constexpr const char* kCalStdSerial = "CS-42";
// OLE dates (days since 30 December 1899).
constexpr double kFactoryDate = 39448.0;     // 1 January 2008
constexpr double kMfgDate = 36526.0;         // 1 January 2000
constexpr double kHydroDate = 38534.0;       // 1 July 2005
constexpr double kLastCRDate = 40252.0;      // 15 March 2010
constexpr double kOnTimeDays = 1.5;          // 1 day 12 hours
constexpr double kInspectionDate = 43831.75; // 1 January 2020, 18:00
constexpr const char* kShopRIN = "RIN-9";

// ---- Encodings
inline ByteBuilder& Text(ByteBuilder& bytes, std::string_view text)
{
    if (text.size() < 0xFF)
        bytes.b(static_cast<BYTE>(text.size()));
    else
        bytes.b(0xFF).w(static_cast<WORD>(text.size()));
    return bytes.text(text);
}

inline ByteBuilder& Date(ByteBuilder& bytes, double days, int status = 0)
{
    return bytes.i(status).f64(days);
}

// ---- Records

// An angular trace (version 8) with nothing recorded and no indications or
// cracks.
inline Bytes EmptyTrace()
{
    return ByteBuilder().ints({8, kTraceCount, kTraceMiddle, kTraceMiddle}).w(0).i(2).w(0).i(1);
}

// Two indications; the indication class becomes index `firstIndex` of the
// archive and the indications the two after it.
inline void AppendIndications(ByteBuilder& bytes, WORD firstIndex)
{
    bytes.w(2)
        .newClass(2, "CIndication")
        .ints({2, kTraceMiddle - 1, kTraceMiddle + 3, kTraceMiddle + 1, 50, 3, kTraceMiddle,
               kTraceMiddle + 2, 100})
        .w(static_cast<WORD>(0x8000 | firstIndex))
        .ints({2, 1, 2, 3, 4, 5, 6, 7, 8})
        .i(2);
}

// One crack of the indications 0 and 1.
inline void AppendCracks(ByteBuilder& bytes)
{
    bytes.w(1).newClass(3, "CDetectedCrack").ints({3, 90, -1, 1}).w(2).ints({0, 1}).ints({27, 2});
    bytes.i(1);
}

// A version 7 trace: the raw samples 100, 102, 101 from the middle, two
// indications and a crack; it brings five archive indices from
// `firstIndex` on.
inline Bytes RawTrace(WORD firstIndex)
{
    ByteBuilder bytes;
    bytes.ints({7, kTraceCount, kTraceMiddle, kTraceMiddle + 2, 100, 102, 101});
    AppendIndications(bytes, firstIndex);
    AppendCracks(bytes);
    return bytes;
}

// The same samples as a version 8 trace: their differences 100, +2, -1
// coded by the sample codec (five bytes with their length).
inline Bytes CodedTrace(WORD firstIndex)
{
    ByteBuilder bytes;
    bytes.ints({8, kTraceCount, kTraceMiddle, kTraceMiddle + 2, 5})
        .raw({0x04, 0xFF, 0xE2, 0x08, 0x30});
    AppendIndications(bytes, firstIndex);
    AppendCracks(bytes);
    return bytes;
}

// A version 4 trace: the samples, then whatever that version held.
inline Bytes Version4Trace()
{
    return ByteBuilder().ints({4, kTraceCount, kTraceMiddle, kTraceMiddle + 2, 100, 102, 101});
}

inline Bytes Sweep()
{
    // Version 2: start, the unused step, operating frequency, the
    // amplitudes (count and values), end.
    return ByteBuilder().ints({2, 10000, 0, 12500}).w(3).ints({40, 90, 60}).i(15000);
}

inline Bytes CalibrationResult()
{
    return ByteBuilder().ints({2, 600, 10, 480, 100, 900, 120, 880, 12500});
}

// An 8 x 8 picture with nothing coded: all clear.
inline Bytes Accelerometer()
{
    return ByteBuilder().ints({1, 8, 100, 900, 120, 880, 0});
}

struct Sample
{
    double time;
    double pressure;
    double expansion;
    int stability;
};
const std::vector<Sample> kSamples = {{0.0, 15.0, 0.5, 1}, {1.0, 3000.0, 95.5, 0}};

// The hydro samples; the node class becomes index `classIndex`, the nodes
// the indices after it.
inline Bytes HydroSamples(WORD classIndex)
{
    ByteBuilder bytes;
    bytes.i(1).w(static_cast<WORD>(kSamples.size()));
    bool first = true;
    for (const Sample& sample : kSamples)
    {
        if (first)
            bytes.newClass(1, "CHydroAcqSingleDataNode");
        else
            bytes.w(static_cast<WORD>(0x8000 | classIndex));
        first = false;
        bytes.i(1).f64(sample.time).f64(sample.pressure).f64(sample.expansion).i(sample.stability);
    }
    return bytes;
}

inline formbytes::Measurement MeasurementNumber(int n)
{
    formbytes::Measurement m;
    m.depth = 0.01 * n;
    m.metric = n % 2;
    m.description = "pit " + std::to_string(n);
    m.hasImage = n == 1 ? 1 : 0;
    if (m.hasImage)
        m.picture = formbytes::SmallJpeg(static_cast<BYTE>(n), 64);
    m.condition = n % 5;
    m.location = n % 3;
    return m;
}

// Two lists of two measurements each. The first measurement of the first
// list brings the class (index `classIndex`); every later one refers back
// to it.
inline Bytes MeasurementLists(WORD classIndex)
{
    ByteBuilder bytes;
    bytes.w(2);
    formbytes::AppendNewClassMeasurement(bytes, MeasurementNumber(1));
    formbytes::AppendKnownClassMeasurement(bytes, classIndex, MeasurementNumber(2));
    bytes.i(1);
    bytes.w(2);
    formbytes::AppendKnownClassMeasurement(bytes, classIndex, MeasurementNumber(3));
    formbytes::AppendKnownClassMeasurement(bytes, classIndex, MeasurementNumber(4));
    bytes.i(1);
    return bytes;
}

// The list of trace nodes of the first versions: two nodes and a reference
// back to the first one. It brings archive indices 1 (the class) to 3.
inline Bytes TraceNodeList()
{
    return ByteBuilder()
        .w(3)
        .newClass(1, "CTraceNode")
        .i(1)
        .f64(1.5)
        .f64(2.5)
        .i(7)
        .w(0x8001)
        .i(1)
        .f64(3.5)
        .f64(4.5)
        .i(8)
        .w(2);
}

// The records a file holds; the defaults suit files from version 7 on
// whose traces hold no objects.
struct Records
{
    Bytes inspectionTrace = EmptyTrace();
    Bytes calibrationTrace = EmptyTrace();
    Bytes form = formbytes::FormRecord(8);
    Bytes sweep = Sweep();
    Bytes calibrationResult = CalibrationResult();
    Bytes accelerometer = Accelerometer();
    Bytes hydro = HydroSamples(1);
    Bytes lists = MeasurementLists(4);
};

// A data file of `version` (the number written in row 1 is `storedVersion`
// when given), holding what that version holds, row by row.
inline Bytes DataFile(int version, const Records& records = Records(), int storedVersion = 0)
{
    ByteBuilder b;
    b.i(storedVersion != 0 ? storedVersion : version);
    Text(b, kCustomer);
    Text(b, kInspector);
    if (version < 9)
    {
        Text(b, "obsolete one");
        Text(b, "obsolete two");
    }
    Text(b, kSerialAsStored);
    Text(b, kComments);
    Text(b, kStoredPort);
    if (version < 7)
        b.i(11).i(12);
    b.i(kResult).i(kLegacyInspectionTime);
    Text(b, kManufacturer);
    Text(b, kReserved);
    if (version < 7)
        b.append(TraceNodeList());
    if (version < 2)
        return b;
    for (const char* text : kShop)
        Text(b, text);
    Text(b, kUnitSerial);
    if (version >= 3 && version <= 8)
        Text(b, "obsolete three");
    if (version < 4)
        return b;
    b.append(records.inspectionTrace);
    if (version < 5)
        return b;
    b.i(kDisplayType).f64(kZoom).i(kCalHalfHeight);
    if (version < 6)
        return b;
    b.f64(kBaseline);
    if (version < 7)
        return b;
    b.i(kDataSource).append(records.calibrationTrace);
    if (version < 9)
        return b;
    b.i(kLegacyMfgDate).i(kLegacyHydroDate).i(kLegacyLastCRDate);
    if (version < 10)
        return b;
    b.append(records.form);
    if (version < 11)
        return b;
    b.i(kLegacyOnTime).append(records.sweep);
    if (version < 12)
        return b;
    b.i(kSavedToDatabase);
    if (version < 13)
        return b;
    b.append(records.calibrationResult);
    if (version < 14)
        return b;
    b.i(kSoftwareVersion).i(kFirmwareVersion);
    if (version < 15)
        return b;
    b.i(kMaxProbeSpeed);
    if (version < 16)
        return b;
    b.i(kProbeID).i(kGraphScrollPos);
    if (version < 17)
        return b;
    Text(b, kCalibratedBy);
    if (version < 18)
        return b;
    b.append(records.accelerometer);
    if (version < 19)
        return b;
    b.i(kAlloyCode);
    if (version < 20)
        return b;
    Text(b, kShopState);
    Text(b, kShopZip);
    if (version < 21)
        return b;
    Text(b, kShopCode);
    if (version < 22)
        return b;
    Text(b, kSpecification);
    if (version < 23)
        return b;
    Text(b, kProbeSerial);
    if (version < 24)
        return b;
    b.i(kProbeAccelType);
    if (version < 25)
        return b;
    b.ints({kProbeCalValues[0], kProbeCalValues[1], kProbeCalValues[2]});
    if (version < 26)
        return b;
    Text(b, kCalStdSerial);
    if (version < 27)
        return b;
    Date(b, kFactoryDate);
    if (version < 28)
        return b;
    Date(b, kMfgDate);
    Date(b, kHydroDate);
    Date(b, kLastCRDate);
    Date(b, kOnTimeDays); // a time span: status and days alike
    if (version < 29)
        return b;
    Date(b, kInspectionDate);
    if (version < 30)
        return b;
    Text(b, kShopRIN);
    if (version < 31)
        return b;
    b.append(records.hydro);
    if (version < 32)
        return b;
    b.append(records.lists);
    return b;
}

} // namespace datafile
