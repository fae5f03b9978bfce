// The inspection data file: hand-built files of every layout change load
// into the document, what the document writes reads back the same, and
// damaged files and failed saves lose nothing.

#include "document/tests/DataFileBytes.h"
#include "document/testing/DocumentTestSupport.h"

#include "base/File.h"
#include "base/testing/KillBetweenSteps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace doctest;

// Writes the whole buffer in binary mode through a temporary stream. The stream is flushed and
// closed when the statement ends, so an open of the same path on the next line sees every byte.
void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Reads the file back whole as bytes. For a path that cannot be opened the stream reads nothing,
// so the result is an empty buffer, which differs from any non-empty expected content.
Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Checks a date part by part, with the time defaulting to midnight. The status is asserted first
// because the parts of an invalid date mean nothing; an ASSERT in a void helper ends only this
// helper, and the calling test goes on.
void ExpectDate(const COleDateTime& date, int year, int month, int day, int hour = 0,
                int minute = 0, int second = 0)
{
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.GetYear(), year);
    EXPECT_EQ(date.GetMonth(), month);
    EXPECT_EQ(date.GetDay(), day);
    EXPECT_EQ(date.GetHour(), hour);
    EXPECT_EQ(date.GetMinute(), minute);
    EXPECT_EQ(date.GetSecond(), second);
}

// Midnight on the first of the current month, built from the clock when called. A file without
// date rows leaves the manufacture and hydro dates at this value, which a new inspection starts
// with.
COleDateTime FirstOfThisMonth()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
}

// Collects raw samples for the inclusive range from..to. The range may reach past the recorded
// stretch, so a test can see what lies just outside it; ExpectSmallTrace expects -1 there.
std::vector<int> Samples(const CAngularTrace& trace, int from, int to)
{
    std::vector<int> values;
    for (int i = from; i <= to; ++i)
        values.push_back(trace.GetRawSample(i));
    return values;
}

// A trace counts as empty when its first and last index coincide and it has no indications and no
// cracks. A trace with one reading also has equal indices, so this holds for it too, as the
// concurrent save test notes.
bool IsEmptyTrace(const CAngularTrace& trace)
{
    return trace.GetFirstIndex() == trace.GetLastIndex() && trace.GetIndications().GetSize() == 0 &&
           trace.GetCracks().GetSize() == 0;
}

// Walks the list from head to tail with the POSITION cursor, which GetNextMeasurement advances and
// sets to null after the last entry. A null measurement is listed as "(empty)", so two lists are
// still compared entry by entry when one of their entries is missing.
std::vector<std::string> Descriptions(const CQDMeasurementList& list)
{
    std::vector<std::string> texts;
    POSITION position = list.GetHeadPosition();
    while (position != nullptr)
    {
        const CQDMeasurement* measurement = list.GetNextMeasurement(position);
        texts.push_back(measurement != nullptr ? measurement->m_strDescription.str() : "(empty)");
    }
    return texts;
}

// Each test gets its own environment and one document that every Open call loads into. Because the
// document is reused, a failed open can be checked against what the document held from the open
// before it.
class DataFileTest : public ::testing::Test
{
protected:
    // Writes the bytes under the given name in the environment's directory and opens that path the
    // way the program does. Reusing a name overwrites the earlier file. The open's BOOL is
    // returned as it is, so tests can assert success or failure.
    BOOL Open(const Bytes& bytes, const std::string& name = "in.crv")
    {
        const std::string path = m_env.Path(name);
        WriteBytes(path, bytes);
        return m_doc.OnOpenDocument(path.c_str());
    }

    // Rows 1 to 10, which every version holds.
    void ExpectHeaderRows(int fileVersion)
    {
        // The version checked is the one the document reports after loading, not necessarily the
        // number in the file: newer files report 32, as later tests show.
        EXPECT_EQ(m_doc.m_nFileVersion, fileVersion);
        EXPECT_EQ(m_doc.m_strCustomerName, datafile::kCustomer);
        EXPECT_EQ(m_doc.m_strInspectorName, datafile::kInspector);
        // Compared with kSerialRead, a constant of its own rather than the text written, because
        // the document's form of the serial can differ from the file's; saving upper-cases it, as
        // SavedFileTest shows.
        EXPECT_EQ(m_doc.m_strSerialNumber, datafile::kSerialRead);
        EXPECT_EQ(m_doc.m_strComments, datafile::kComments);
        EXPECT_EQ(m_doc.m_strDataPort, "COM1"); // the document's own setting
        EXPECT_EQ(m_doc.m_nInspectionResult, datafile::kResult);
        EXPECT_EQ(m_doc.m_strManufacturer, datafile::kManufacturer);
        EXPECT_EQ(m_doc.m_strReserved, datafile::kReserved);
    }

    // The local date and time every file here gets from the legacy integer time row. Versions 1,
    // 6, 8 and 27 keep it; the version 31 test expects a different inspection time.
    void ExpectLegacyInspectionDate()
    {
        ExpectDate(m_doc.m_InspectionDate, 2001, 9, 8, 21, 46, 40);
    }

    void ExpectShopRows()
    {
        // The shop rows and the unit serial; version 1 does not have them and leaves them empty.
        EXPECT_EQ(m_doc.m_strShopName, datafile::kShop[0]);
        EXPECT_EQ(m_doc.m_strShopAddress, datafile::kShop[1]);
        EXPECT_EQ(m_doc.m_strShopAddress2, datafile::kShop[2]);
        EXPECT_EQ(m_doc.m_strShopCity, datafile::kShop[3]);
        EXPECT_EQ(m_doc.m_strShopPhone, datafile::kShop[4]);
        EXPECT_EQ(m_doc.m_strShopEmail, datafile::kShop[5]);
        EXPECT_EQ(m_doc.m_strUnitSerialNumber, datafile::kUnitSerial);
    }

    void ExpectDisplayRows()
    {
        // The display rows: the type, the zoom, which the document holds as an atomic read through
        // load(), the calibration half height, the baseline and the data source.
        EXPECT_EQ(m_doc.m_nDisplayType, datafile::kDisplayType);
        EXPECT_EQ(m_doc.m_dZoom.load(), datafile::kZoom);
        EXPECT_EQ(m_doc.m_nCalHalfHeight, datafile::kCalHalfHeight);
        EXPECT_EQ(m_doc.m_dBaseline, datafile::kBaseline);
        EXPECT_EQ(m_doc.m_nDataSource, datafile::kDataSource);
    }

    void ExpectSmallTrace(const CAngularTrace& trace)
    {
        // The test data's three-sample trace: samples at kTraceMiddle to kTraceMiddle+2 read 100,
        // 102 and 101, and one index on either side reads -1. It also carries two indications, the
        // second with baseline 8, and one crack at position 90.
        EXPECT_EQ(trace.GetFirstIndex(), datafile::kTraceMiddle);
        EXPECT_EQ(trace.GetLastIndex(), datafile::kTraceMiddle + 2);
        EXPECT_EQ(Samples(trace, datafile::kTraceMiddle - 1, datafile::kTraceMiddle + 3),
                  (std::vector<int>{-1, 100, 102, 101, -1}));
        ASSERT_EQ(trace.GetIndications().GetSize(), 2);
        EXPECT_EQ(trace.GetIndications().GetAt(1)->m_baseline, 8);
        ASSERT_EQ(trace.GetCracks().GetSize(), 1);
        EXPECT_EQ(trace.GetCracks().GetAt(0)->m_position, 90);
    }

    // Rows 28 to 51 (versions 10 to 27).
    void ExpectRecordRows()
    {
        // The unit-on time is only checked for validity here. The version 27 and version 31 tests
        // compare its exact span, which differs between them.
        EXPECT_EQ(m_doc.m_UnitOnTime.GetStatus(), COleDateTimeSpan::valid);
        EXPECT_EQ(m_doc.m_FrequencySweepData.m_nStartFrequency, 10000);
        EXPECT_EQ(m_doc.m_FrequencySweepData.m_nEndFrequency, 15000);
        EXPECT_EQ(m_doc.m_FrequencySweepData.m_nOperatingFrequency, 12500);
        ASSERT_EQ(m_doc.m_FrequencySweepData.m_amplitudes.GetSize(), 3);
        EXPECT_EQ(m_doc.m_FrequencySweepData.m_amplitudes[1], 90u);
        EXPECT_EQ(m_doc.m_nSavedToDatabase, datafile::kSavedToDatabase);
        EXPECT_EQ(m_doc.m_CalibrationResult.m_nHeight, 600);
        EXPECT_EQ(m_doc.m_CalibrationResult.m_nBaseline, 480);
        EXPECT_EQ(m_doc.m_CalibrationResult.m_nFrequency, 12500);
        EXPECT_EQ(m_doc.m_nSoftwareVersion, datafile::kSoftwareVersion);
        EXPECT_EQ(m_doc.m_nFirmwareVersion, datafile::kFirmwareVersion);
        EXPECT_EQ(m_doc.m_nMaxProbeSpeed, datafile::kMaxProbeSpeed);
        // Loading the maximum probe speed also hands it to the unit link, so the link's value has
        // to match the field.
        EXPECT_EQ(m_doc.GetUnitLink().GetMaxSpeed(), datafile::kMaxProbeSpeed);
        EXPECT_EQ(m_doc.m_nProbeID, datafile::kProbeID);
        EXPECT_EQ(m_doc.m_nGraphScrollPos, datafile::kGraphScrollPos);
        EXPECT_EQ(m_doc.m_strCalibratedBy, datafile::kCalibratedBy);
        // The accelerometer is checked through its grid side and two extremes, not through its
        // individual readings.
        EXPECT_EQ(m_doc.m_Accelerometer.GetGridSide(), 8);
        EXPECT_EQ(m_doc.m_Accelerometer.GetMaxX(), 900);
        EXPECT_EQ(m_doc.m_Accelerometer.GetMinY(), 120);
        EXPECT_EQ(m_doc.m_nAlloyCode, datafile::kAlloyCode);
        EXPECT_EQ(m_doc.m_strShopState, datafile::kShopState);
        EXPECT_EQ(m_doc.m_strShopZip, datafile::kShopZip);
        EXPECT_EQ(m_doc.m_strShopCode, datafile::kShopCode);
        EXPECT_EQ(m_doc.m_strSpecification, datafile::kSpecification);
        EXPECT_EQ(m_doc.m_strProbeSerialNumber, datafile::kProbeSerial);
        EXPECT_EQ(m_doc.m_nProbeAccelType, datafile::kProbeAccelType);
        EXPECT_EQ(m_doc.m_nProbeCalValue1, datafile::kProbeCalValues[0]);
        EXPECT_EQ(m_doc.m_nProbeCalValue2, datafile::kProbeCalValues[1]);
        EXPECT_EQ(m_doc.m_nProbeCalValue3, datafile::kProbeCalValues[2]);
        EXPECT_EQ(m_doc.m_strCalStdSerialNumber, datafile::kCalStdSerial);
        // The factory calibration date is the last row of this block; it reads as midnight on
        // 2008-01-01.
        ExpectDate(m_doc.m_FactoryCalibrationDate, 2008, 1, 1);
    }

    DocumentTestEnvironment m_env;
    // One document shared by every Open in a test. Tests that load a good file and then a bad one
    // depend on it keeping what the good file gave it.
    CCorvaneDoc m_doc;
};

// ---- Hand-built files of each layout

TEST_F(DataFileTest, VersionOneHoldsTheHeaderAndTheObsoleteRows)
{
    // A version 1 file loads without any message box and fills only the header rows and the legacy
    // time.
    ASSERT_TRUE(Open(datafile::DataFile(1)));
    EXPECT_EQ(m_env.m_boxes.Count(), 0u);
    ExpectHeaderRows(1);
    ExpectLegacyInspectionDate();
    // Rows added in later versions keep what a new document has: an empty trace, no shop, the
    // default display type, zero software and firmware versions, and a last CR date of 1970-01-01.
    EXPECT_TRUE(IsEmptyTrace(m_doc.m_InspectionTrace));
    EXPECT_TRUE(m_doc.m_strShopName.IsEmpty());
    EXPECT_TRUE(m_doc.m_strUnitSerialNumber.IsEmpty());
    EXPECT_EQ(m_doc.m_nDisplayType, CCorvaneDoc::kDefaultDisplayType);
    EXPECT_EQ(m_doc.m_nSoftwareVersion, 0);
    EXPECT_EQ(m_doc.m_nFirmwareVersion, 0);
    EXPECT_EQ(m_doc.m_LastCRDate, COleDateTime(1970, 1, 1, 0, 0, 0));
}

TEST_F(DataFileTest, VersionEightHoldsTracesAndDisplayButNoDates)
{
    datafile::Records records;
    // Version 8 takes the inspection trace as a raw trace record. No calibration trace is
    // supplied, and that trace loads empty.
    records.inspectionTrace = datafile::RawTrace(1);
    ASSERT_TRUE(Open(datafile::DataFile(8, records)));
    ExpectHeaderRows(8);
    ExpectLegacyInspectionDate();
    ExpectShopRows();
    ExpectSmallTrace(m_doc.m_InspectionTrace);
    ExpectDisplayRows();
    EXPECT_TRUE(IsEmptyTrace(m_doc.m_CalibrationTrace));
    // No dates in the file: they keep what a new inspection has.
    EXPECT_EQ(m_doc.m_MfgDate, FirstOfThisMonth());
    // The last CR date has no row in version 8 either and stays at 1970-01-01. The form condition
    // keeps the not-determined value it starts with.
    EXPECT_EQ(m_doc.m_LastHydroDate, FirstOfThisMonth());
    EXPECT_EQ(m_doc.m_LastCRDate, COleDateTime(1970, 1, 1, 0, 0, 0));
    EXPECT_EQ(m_doc.m_PSIFormData.m_nCondition, CPSIFormData::kConditionNotDetermined);
}

TEST_F(DataFileTest, VersionNineReadsLegacyDatesAsLocalDays)
{
    // Version 9 adds the three date rows. They read as whole local days, with no time of day.
    ASSERT_TRUE(Open(datafile::DataFile(9)));
    ExpectHeaderRows(9);
    ExpectShopRows();
    ExpectDisplayRows();
    ExpectDate(m_doc.m_MfgDate, 1999, 12, 31);
    ExpectDate(m_doc.m_LastHydroDate, 2005, 7, 1);
    ExpectDate(m_doc.m_LastCRDate, 2010, 3, 14);
}

// A file without the calibration's frequency shows none, whatever the
// inspection open before it held.
TEST_F(DataFileTest, AFileWithoutTheFrequencyDoesNotKeepThePreviousOne)
{
    datafile::Records versionOne;
    // The case name calls this calibration record version 1. It carries no frequency and no
    // accelerometer maximum, so both come out zero after the open.
    versionOne.calibrationResult = ByteBuilder().ints({1, 600, 10, 480});
    struct Case
    {
        const char* name;
        Bytes file;
    };
    for (const Case& c : {Case{"no calibration record", datafile::DataFile(9)},
                          Case{"a version 1 record", datafile::DataFile(32, versionOne)}})
    {
        SCOPED_TRACE(c.name);
        // Each case first loads a full version 32 file, whose frequency is 12500. It then plants
        // non-zero values in the fields the older file lacks, so a value left over from the
        // earlier inspection would show after the second open.
        ASSERT_TRUE(Open(datafile::DataFile(32)));
        ASSERT_EQ(m_doc.m_CalibrationResult.m_nFrequency, 12500);
        m_doc.m_CalibrationResult.m_nFrequency = 250000;
        m_doc.m_CalibrationResult.m_nAccelMaxX = 777;
        ASSERT_TRUE(Open(c.file, "older.crv"));
        EXPECT_EQ(m_doc.m_CalibrationResult.m_nFrequency, 0);
        EXPECT_EQ(m_doc.m_CalibrationResult.m_nAccelMaxX, 0);
        // With a zero frequency, the description shown to the user ends in "@ 0.00kHz" rather than
        // with the earlier inspection's frequency.
        EXPECT_EQ(m_doc.m_CalibrationResult.GetDescription(true).Right(9), CString("@ 0.00kHz"));
    }
}

TEST_F(DataFileTest, VersionTwentySevenWithAVersionOneFormKeepsTheLegacyInspectionTime)
{
    datafile::Records records;
    // A version 27 data file carrying a version 1 form record: the form's address and market
    // fields load, and the rows added by later form versions keep their defaults.
    records.form = formbytes::FormRecord(1);
    ASSERT_TRUE(Open(datafile::DataFile(27, records)));
    ExpectHeaderRows(27);
    ExpectLegacyInspectionDate();
    ExpectShopRows();
    ExpectRecordRows();
    // In version 27 the unit-on time is the span of 1 day, 2 hours, 3 minutes and 4 seconds held
    // in the test data.
    EXPECT_EQ(m_doc.m_UnitOnTime, COleDateTimeSpan(1, 2, 3, 4));
    ExpectDate(m_doc.m_MfgDate, 1999, 12, 31);
    EXPECT_EQ(m_doc.m_PSIFormData.m_strOwnerAddress, formbytes::TextValue(4).c_str());
    EXPECT_EQ(m_doc.m_PSIFormData.m_strMarket, formbytes::TextValue(11).c_str());
    // The VIP block came with the form's version 2.
    EXPECT_EQ(m_doc.m_PSIFormData.m_nVIPCondition, CPSIFormData::kConditionNotDetermined);
    // Hydro samples come with version 31, so a version 27 file leaves the list empty.
    EXPECT_EQ(m_doc.m_HydroData.GetSize(), 0);
}

TEST_F(DataFileTest, VersionThirtyOneHoldsTheDatesTheRINAndHydroSamples)
{
    // Version 31 has dates with times of day, a RIN row, form fields up to the VIP block, and two
    // hydro samples.
    ASSERT_TRUE(Open(datafile::DataFile(31)));
    ExpectHeaderRows(31);
    ExpectRecordRows();
    ExpectDate(m_doc.m_MfgDate, 2000, 1, 1);
    ExpectDate(m_doc.m_LastHydroDate, 2005, 7, 1);
    ExpectDate(m_doc.m_LastCRDate, 2010, 3, 15);
    EXPECT_EQ(m_doc.m_UnitOnTime, COleDateTimeSpan(1, 12, 0, 0));
    ExpectDate(m_doc.m_InspectionDate, 2020, 1, 1, 18);
    EXPECT_EQ(m_doc.m_strShopRIN, datafile::kShopRIN);
    EXPECT_EQ(m_doc.m_PSIFormData.m_strCylinderModel, formbytes::TextValue(114).c_str());
    EXPECT_EQ(m_doc.m_PSIFormData.m_nVIPCondition, formbytes::IntValue(84));
    ASSERT_EQ(m_doc.m_HydroData.GetSize(), 2);
    // The second hydro sample keeps its pressure of 3000 and a stability of 0.
    EXPECT_EQ(m_doc.m_HydroData.GetAt(1)->m_pressure, 3000.0);
    EXPECT_EQ(m_doc.m_HydroData.GetAt(1)->m_stability, 0);
    // The measurement lists first appear in version 32, so a version 31 file leaves them empty.
    EXPECT_TRUE(m_doc.m_QDMeasurementList1.IsEmpty());
}

TEST_F(DataFileTest, VersionThirtyTwoHoldsEverything)
{
    // The trace's indications and crack take archive indices 1 to 5, so the
    // hydro node class is 6 and the measurement class 9, which the second
    // measurement of each list refers back to.
    datafile::Records records;
    // The index arguments have to match the archive's running class and object numbering; the
    // comment above traces how they follow from the trace's five indices.
    records.inspectionTrace = datafile::CodedTrace(1);
    records.hydro = datafile::HydroSamples(6);
    records.lists = datafile::MeasurementLists(9);
    ASSERT_TRUE(Open(datafile::DataFile(32, records)));
    EXPECT_EQ(m_env.m_boxes.Count(), 0u);
    ExpectHeaderRows(32);
    ExpectShopRows();
    ExpectDisplayRows();
    ExpectSmallTrace(m_doc.m_InspectionTrace);
    ExpectRecordRows();
    EXPECT_EQ(m_doc.m_strShopRIN, datafile::kShopRIN);
    ASSERT_EQ(m_doc.m_HydroData.GetSize(), 2);
    EXPECT_EQ(Descriptions(m_doc.m_QDMeasurementList1),
              (std::vector<std::string>{"pit 1", "pit 2"}));
    EXPECT_EQ(Descriptions(m_doc.m_QDMeasurementList2),
              (std::vector<std::string>{"pit 3", "pit 4"}));
    // The head of list 1 is the "pit 1" measurement. Its picture has to load byte for byte as the
    // same small JPEG the test data built.
    const auto* first = static_cast<const CQDMeasurement*>(m_doc.m_QDMeasurementList1.GetHead());
    ASSERT_NE(first->GetPicture(), nullptr);
    EXPECT_EQ(*first->GetPicture(), formbytes::SmallJpeg(1, 64));
    // A successful open also sets the path and the title, marks the document loaded, opened from a
    // file and unmodified, and updates the frame exactly once.
    EXPECT_EQ(m_doc.GetPathName(), m_env.Path("in.crv").c_str());
    EXPECT_EQ(m_doc.GetTitle(), "in.crv");
    EXPECT_TRUE(m_doc.m_bLoaded);
    EXPECT_TRUE(m_doc.m_bOpenedFromFile);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_env.m_host.m_nFrameUpdates, 1);
}

TEST_F(DataFileTest, TraceNodesOfTheFirstVersionsAreReadAndDropped)
{
    // Version 6: the node list, then the shop and a version 7 trace whose
    // indication class follows the node list's three indices.
    datafile::Records records;
    // RawTrace(4) moves the trace's class numbering past the node list's three indices, which the
    // version 6 file reads first.
    records.inspectionTrace = datafile::RawTrace(4);
    ASSERT_TRUE(Open(datafile::DataFile(6, records)));
    ExpectHeaderRows(6);
    ExpectShopRows();
    ExpectSmallTrace(m_doc.m_InspectionTrace);
    // The baseline row is already in version 6 and reads back; the data source is not.
    EXPECT_EQ(m_doc.m_dBaseline, datafile::kBaseline);
    EXPECT_EQ(m_doc.m_nDataSource, 0); // from version 7
}

TEST_F(DataFileTest, ANewerVersionReadsAsThirtyTwo)
{
    // The layout of version 32 under the number 40, followed by four bytes this program does not
    // know.
    Bytes bytes = datafile::DataFile(32, datafile::Records(), 40);
    bytes.insert(bytes.end(), {1, 2, 3, 4}); // what the newer version added
    // The open succeeds and the document reports version 32: the extra bytes after the last known
    // row are not read, and no message is shown.
    ASSERT_TRUE(Open(bytes));
    ExpectHeaderRows(32);
    EXPECT_EQ(Descriptions(m_doc.m_QDMeasurementList2),
              (std::vector<std::string>{"pit 3", "pit 4"}));
}

// A trace record of version 4 or 5 stops part way, and what follows it in
// the file cannot be found: the file fails to load, so no save can write it
// back without the rows that were not read. The inspection shown stays.
TEST_F(DataFileTest, AVersionFourOrFiveTraceFailsTheLoad)
{
    // A good file is loaded first, so every failing case can check that the document still shows
    // it.
    ASSERT_TRUE(Open(datafile::DataFile(32, datafile::Records()), "good.crv"));
    const struct
    {
        int version;
        bool calibration;
    } cases[] = {{4, false}, {5, false}, {4, true}, {5, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.version) + (c.calibration ? " calibration" : " inspection"));
        datafile::Records records;
        Bytes trace = datafile::Version4Trace();
        // Only the record's first byte is changed, which turns the same trace bytes into a record
        // of version 4 or 5.
        trace[0] = static_cast<unsigned char>(c.version);
        (c.calibration ? records.calibrationTrace : records.inspectionTrace) = trace;
        m_env.m_boxes.Clear();
        // The version 8 file containing the old trace fails to open and shows two messages: the
        // first names the record's version, the second mentions an incompatible version.
        EXPECT_FALSE(Open(datafile::DataFile(8, records)));
        const std::vector<CString> texts = m_env.m_boxes.Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].ToUtf8(), "This version (#" + std::to_string(c.version) +
                                         ") of the file is not supported.");
        EXPECT_NE(texts[1].Find("incompatible version"), -1) << texts[1].ToUtf8();
        // The title and the header rows are still those of good.crv, so a later save cannot write
        // an inspection with the rows that were never read.
        EXPECT_EQ(m_doc.GetTitle(), "good.crv");
        ExpectHeaderRows(32);
    }
}

TEST_F(DataFileTest, NegativeLegacyTimesGiveInvalidDates)
{
    ByteBuilder bytes;
    // A version 9 file built by hand, row by row. The integer after the result row is the legacy
    // time, -5 here, and the last three integers, -1, 0 and -86400, are the date rows.
    bytes.i(9);
    for (const char* text : {"c", "i"})
        datafile::Text(bytes, text);
    for (const char* text : {"s", "", "COM1"})
        datafile::Text(bytes, text);
    bytes.i(0).i(-5);
    datafile::Text(bytes, "m");
    datafile::Text(bytes, "");
    for (int i = 0; i < 7; ++i)
        datafile::Text(bytes, "");
    bytes.append(datafile::EmptyTrace()).i(3).f64(1.0).i(300).f64(0.0).i(0);
    bytes.append(datafile::EmptyTrace()).i(-1).i(0).i(-86400);
    // Of these values only the zero date row gives a valid date, 1969-12-31. The negative legacy
    // time and the other negative dates all load as invalid dates rather than failing the open.
    ASSERT_TRUE(Open(bytes));
    EXPECT_EQ(m_doc.m_InspectionDate.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(m_doc.m_MfgDate.GetStatus(), COleDateTime::invalid);
    ExpectDate(m_doc.m_LastHydroDate, 1969, 12, 31);
    EXPECT_EQ(m_doc.m_LastCRDate.GetStatus(), COleDateTime::invalid);
}

// ---- Damaged files

struct DamagedCase
{
    const char* what;
    Bytes bytes;
};

std::vector<DamagedCase> DamagedFiles()
{
    // Every damaged file but two is derived from a good version 32 file, so each case fails at one
    // known spot rather than anywhere.
    const Bytes good = datafile::DataFile(32);
    std::vector<DamagedCase> cases;
    cases.push_back({"empty", {}});
    // Cutting the file after 20 bytes stops it inside the header texts. Removing only the last
    // byte makes the loss as small as it can be.
    cases.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 20)});
    cases.push_back({"cut in half", Bytes(good.begin(), good.begin() + good.size() / 2)});
    cases.push_back({"last byte missing", Bytes(good.begin(), good.end() - 1)});

    ByteBuilder hugeText;
    // A version 32 header whose first text declares a length near the int maximum, with no text
    // behind it. The load must fail with the message, not try to read that much.
    hugeText.i(32).b(0xFF).w(0xFFFF).d(0x7FFFFFF0);
    cases.push_back({"absurd text length", hugeText});

    datafile::Records absurdHydro;
    // A hydro list that claims a huge number of samples.
    absurdHydro.hydro = ByteBuilder().i(1).w(0xFFFF).d(0x7FFFFFFF);
    cases.push_back({"absurd sample count", datafile::DataFile(32, absurdHydro)});

    Bytes absurdNodes = datafile::DataFile(1);
    // The version 1 file without its trace-node list, which is its last part, followed by a node
    // count far beyond the bytes that remain.
    absurdNodes.resize(absurdNodes.size() - datafile::TraceNodeList().size());
    cases.push_back(
        {"absurd trace-node count", ByteBuilder().append(absurdNodes).w(0xFFFF).d(0x10000000)});

    datafile::Records absurdPicture;
    ByteBuilder lists;
    // A single measurement whose picture claims a size near the int maximum.
    lists.w(1).newClass(0, "CQDMeasurement").i(1).f64(0.1).i(0).b(0).i(1).d(0x7FFFFFFF);
    absurdPicture.lists = lists;
    cases.push_back({"absurd picture size", datafile::DataFile(32, absurdPicture)});

    datafile::Records wrongClass;
    // A hydro list whose one element is declared as class CTraceNode. The load must reject an
    // object of a class that does not belong in that list.
    wrongClass.hydro = ByteBuilder().i(1).w(1).newClass(1, "CTraceNode");
    cases.push_back({"object of the wrong class", datafile::DataFile(32, wrongClass)});
    return cases;
}

TEST_F(DataFileTest, DamagedFilesFailWithAMessageAndLeaveTheDocumentAsItWas)
{
    datafile::Records records;
    records.inspectionTrace = datafile::CodedTrace(1);
    records.hydro = datafile::HydroSamples(6);
    records.lists = datafile::MeasurementLists(9);
    // Loads a full file, then edits a field and sets the modified flag. A failed open must keep
    // unsaved edits as well as the loaded rows.
    ASSERT_TRUE(Open(datafile::DataFile(32, records), "good.crv"));
    m_doc.m_strComments = "edited";
    m_doc.SetModifiedFlag(TRUE);

    for (const DamagedCase& c : DamagedFiles())
    {
        m_env.m_boxes.Clear();
        // Every damaged file fails with exactly one message. The first 24 characters of that
        // message are the fixed "Unexpected file format." line.
        EXPECT_FALSE(Open(c.bytes, "damaged.crv")) << c.what;
        ASSERT_EQ(m_env.m_boxes.Count(), 1u) << c.what;
        EXPECT_EQ(m_env.m_boxes.Last().Left(24), "Unexpected file format.\n") << c.what;

        // The path, the modified flag, the edit, the trace, the hydro samples, the lists and the
        // version all stay as they were before the failed open. A damaged file never reaches the
        // document half read.
        EXPECT_EQ(m_doc.GetPathName(), m_env.Path("good.crv").c_str()) << c.what;
        EXPECT_TRUE(m_doc.IsModified()) << c.what;
        EXPECT_EQ(m_doc.m_strComments, "edited") << c.what;
        EXPECT_EQ(m_doc.m_strCustomerName, datafile::kCustomer) << c.what;
        ExpectSmallTrace(m_doc.m_InspectionTrace);
        EXPECT_EQ(m_doc.m_HydroData.GetSize(), 2) << c.what;
        EXPECT_EQ(Descriptions(m_doc.m_QDMeasurementList1),
                  (std::vector<std::string>{"pit 1", "pit 2"}))
            << c.what;
        EXPECT_EQ(m_doc.m_nFileVersion, 32) << c.what;
    }
}

TEST_F(DataFileTest, AMissingFileSaysSo)
{
    // A missing file fails with one message, which gives the full path followed by two fixed
    // lines.
    EXPECT_FALSE(m_doc.OnOpenDocument(m_env.Path("nowhere.crv").c_str()));
    EXPECT_EQ(m_env.m_boxes.Last(),
              (m_env.Path("nowhere.crv") +
               "\nCannot find this file.\nPlease verify that the correct path and file name are "
               "given.")
                  .c_str());
}

// ---- What the document writes

// A document with a value of its own in every row.
void FillDocument(CCorvaneDoc& doc)
{
    doc.m_strCustomerName = "Deep Blue";
    doc.m_strInspectorName = "Ann Inspector";
    doc.m_strSerialNumber = "sn-77a";
    // Comments with CRLF line ends, which have to survive the file unchanged.
    doc.m_strComments = "line one\r\nline two\r\n";
    doc.m_nInspectionResult = CCorvaneDoc::kResultPassed;
    doc.m_strManufacturer = "Maker";
    doc.m_strReserved = "kept";
    doc.m_strShopName = "Shop";
    doc.m_strShopAddress = "Street 1";
    doc.m_strShopAddress2 = "Floor 2";
    doc.m_strShopCity = "Town";
    doc.m_strShopPhone = "555";
    doc.m_strShopEmail = "a@b.c";
    doc.m_strUnitSerialNumber = "A000042";
    // Two samples at kTraceMiddle+10 and +11, away from the small trace of the test data.
    doc.m_InspectionTrace.SetSample(datafile::kTraceMiddle + 10, 321);
    doc.m_InspectionTrace.SetSample(datafile::kTraceMiddle + 11, 322);
    doc.m_nDisplayType = 2;
    doc.m_dZoom = 3.25;
    doc.m_nCalHalfHeight = 280;
    doc.m_dBaseline = 444.5;
    doc.m_nDataSource = 1;
    // The calibration trace is recorded by the test support's RecordCalibrationStandard rather
    // than set here sample by sample.
    RecordCalibrationStandard(doc.m_CalibrationTrace);
    doc.m_PSIFormData.m_strOwnerCity = "Owner City";
    doc.m_PSIFormData.m_strCylinderModel = "AL80";
    // Sticker times are CTime values, given in seconds; the hydro test date is a COleDateTime with
    // a time of day.
    doc.m_PSIFormData.m_stickerDate = CTime(1600000000);
    doc.m_PSIFormData.m_VIPAcceptableStickerDate = CTime(1600000001);
    doc.m_PSIFormData.m_hydroTestDate = COleDateTime(2021, 5, 6, 7, 8, 9);
    doc.m_FrequencySweepData.m_nStartFrequency = 8000;
    doc.m_FrequencySweepData.m_nEndFrequency = 16000;
    doc.m_FrequencySweepData.m_amplitudes.Add(5);
    doc.m_FrequencySweepData.m_amplitudes.Add(6);
    doc.m_FrequencySweepData.m_amplitudes.Add(7);
    doc.m_nSavedToDatabase = 1;
    doc.m_CalibrationResult.m_nHeight = 640;
    doc.m_CalibrationResult.m_nWidth = 9;
    doc.m_nSoftwareVersion = 4012;
    doc.m_nFirmwareVersion = 2201;
    doc.m_nMaxProbeSpeed = 61;
    doc.m_nProbeID = 10002;
    doc.m_nGraphScrollPos = 999;
    doc.m_strCalibratedBy = "Cal Person";
    doc.m_Accelerometer.AddReading(1000, 2000);
    doc.m_Accelerometer.AddReading(3000, 1500);
    doc.m_nAlloyCode = 1;
    doc.m_strShopState = "ST";
    doc.m_strShopZip = "12345";
    doc.m_strShopCode = "CODE";
    doc.m_strSpecification = "DOT-3AA";
    doc.m_strProbeSerialNumber = "PRB";
    doc.m_nProbeAccelType = 3;
    doc.m_nProbeCalValue1 = 1;
    doc.m_nProbeCalValue2 = 2;
    doc.m_nProbeCalValue3 = 3;
    doc.m_strCalStdSerialNumber = "STD";
    doc.m_FactoryCalibrationDate = COleDateTime(2019, 2, 3, 0, 0, 0);
    doc.m_MfgDate = COleDateTime(2015, 6, 1, 0, 0, 0);
    doc.m_LastHydroDate = COleDateTime(2020, 6, 1, 0, 0, 0);
    doc.m_LastCRDate = COleDateTime(2022, 7, 8, 0, 0, 0);
    doc.m_UnitOnTime = COleDateTimeSpan(12, 3, 4, 5);
    doc.m_InspectionDate = COleDateTime(2024, 1, 2, 3, 4, 5);
    doc.m_strShopRIN = "RIN";
    // Two hydro samples with different values, so a change in their order shows in the data dump.
    doc.m_HydroData.Add(std::make_unique<CHydroAcqSingleDataNode>(0.5, 100.0, 1.5, 1));
    doc.m_HydroData.Add(std::make_unique<CHydroAcqSingleDataNode>(1.5, 200.0, 2.5, 0));
    // Three measurements, two in list 1 and one in list 2. Each has its own description, depth and
    // picture, and the picture's size argument grows by 200 from one measurement to the next.
    for (int n = 1; n <= 3; ++n)
    {
        auto measurement = std::make_unique<CQDMeasurement>();
        measurement->m_depth = 0.1 * n;
        measurement->m_strDescription.Format("m%d", n);
        measurement->SetPicture(formbytes::SmallJpeg(static_cast<BYTE>(n), 200 * n));
        (n < 3 ? doc.m_QDMeasurementList1 : doc.m_QDMeasurementList2)
            .AddMeasurement(std::move(measurement));
    }
}

Bytes StoreDocument(CCorvaneDoc& doc)
{
    // Stores through SerializeData into memory. A save's file bytes can then be compared with this
    // output, with no file written.
    return StoreBytes([&](CArchive& ar) { doc.SerializeData(ar, FALSE); });
}

void ExpectSameTraces(const CAngularTrace& a, const CAngularTrace& b)
{
    // Two traces match when their count, their index range, their samples in that range, the
    // numbers of indications and cracks, and their filled stretches all agree.
    EXPECT_EQ(a.GetCount(), b.GetCount());
    EXPECT_EQ(a.GetFirstIndex(), b.GetFirstIndex());
    EXPECT_EQ(a.GetLastIndex(), b.GetLastIndex());
    EXPECT_EQ(Samples(a, a.GetFirstIndex(), a.GetLastIndex()),
              Samples(b, b.GetFirstIndex(), b.GetLastIndex()));
    EXPECT_EQ(a.GetIndications().GetSize(), b.GetIndications().GetSize());
    EXPECT_EQ(a.GetCracks().GetSize(), b.GetCracks().GetSize());
    EXPECT_EQ(a.GetFilledStretches(), b.GetFilledStretches());
}

// Every row of the file, field by field (records by their own fields).
void ExpectSameContents(const CCorvaneDoc& a, const CCorvaneDoc& b)
{
    EXPECT_EQ(a.m_strCustomerName, b.m_strCustomerName);
    EXPECT_EQ(a.m_strInspectorName, b.m_strInspectorName);
    EXPECT_EQ(a.m_strSerialNumber, b.m_strSerialNumber);
    EXPECT_EQ(a.m_strComments, b.m_strComments);
    EXPECT_EQ(a.m_nInspectionResult, b.m_nInspectionResult);
    EXPECT_EQ(a.m_strManufacturer, b.m_strManufacturer);
    EXPECT_EQ(a.m_strReserved, b.m_strReserved);
    // The specification is the header's (a base of the document), so the
    // list names its element type.
    for (auto field : std::initializer_list<CString CCorvaneDoc::*>{
             &CCorvaneDoc::m_strShopName, &CCorvaneDoc::m_strShopAddress,
             &CCorvaneDoc::m_strShopAddress2, &CCorvaneDoc::m_strShopCity,
             &CCorvaneDoc::m_strShopPhone, &CCorvaneDoc::m_strShopEmail,
             &CCorvaneDoc::m_strUnitSerialNumber, &CCorvaneDoc::m_strCalibratedBy,
             &CCorvaneDoc::m_strShopState, &CCorvaneDoc::m_strShopZip, &CCorvaneDoc::m_strShopCode,
             &CCorvaneDoc::m_strSpecification, &CCorvaneDoc::m_strProbeSerialNumber,
             &CCorvaneDoc::m_strCalStdSerialNumber, &CCorvaneDoc::m_strShopRIN})
        EXPECT_EQ(a.*field, b.*field);
    // Traces are compared through ExpectSameTraces: by samples and counts, not by the individual
    // indications.
    ExpectSameTraces(a.m_InspectionTrace, b.m_InspectionTrace);
    ExpectSameTraces(a.m_CalibrationTrace, b.m_CalibrationTrace);
    EXPECT_EQ(a.m_nDisplayType, b.m_nDisplayType);
    EXPECT_EQ(a.m_dZoom.load(), b.m_dZoom.load());
    EXPECT_EQ(a.m_nCalHalfHeight, b.m_nCalHalfHeight);
    EXPECT_EQ(a.m_dBaseline, b.m_dBaseline);
    EXPECT_EQ(a.m_nDataSource, b.m_nDataSource);
    // Of the form, only these four fields are compared.
    EXPECT_EQ(a.m_PSIFormData.m_strOwnerCity, b.m_PSIFormData.m_strOwnerCity);
    EXPECT_EQ(a.m_PSIFormData.m_strCylinderModel, b.m_PSIFormData.m_strCylinderModel);
    EXPECT_EQ(a.m_PSIFormData.m_stickerDate, b.m_PSIFormData.m_stickerDate);
    EXPECT_EQ(a.m_PSIFormData.m_hydroTestDate, b.m_PSIFormData.m_hydroTestDate);
    EXPECT_EQ(a.m_FrequencySweepData.m_nStartFrequency, b.m_FrequencySweepData.m_nStartFrequency);
    EXPECT_EQ(a.m_FrequencySweepData.m_nEndFrequency, b.m_FrequencySweepData.m_nEndFrequency);
    EXPECT_EQ(a.m_FrequencySweepData.m_amplitudes.GetSize(),
              b.m_FrequencySweepData.m_amplitudes.GetSize());
    EXPECT_EQ(a.m_nSavedToDatabase, b.m_nSavedToDatabase);
    EXPECT_EQ(a.m_CalibrationResult.m_nHeight, b.m_CalibrationResult.m_nHeight);
    EXPECT_EQ(a.m_CalibrationResult.m_nWidth, b.m_CalibrationResult.m_nWidth);
    EXPECT_EQ(a.m_nSoftwareVersion, b.m_nSoftwareVersion);
    EXPECT_EQ(a.m_nFirmwareVersion, b.m_nFirmwareVersion);
    EXPECT_EQ(a.m_nMaxProbeSpeed, b.m_nMaxProbeSpeed);
    EXPECT_EQ(a.m_nProbeID, b.m_nProbeID);
    EXPECT_EQ(a.m_nGraphScrollPos, b.m_nGraphScrollPos);
    // The accelerometer is compared through its grid bytes and its X maximum.
    EXPECT_EQ(a.m_Accelerometer.GetGridBytes(), b.m_Accelerometer.GetGridBytes());
    EXPECT_EQ(a.m_Accelerometer.GetMaxX(), b.m_Accelerometer.GetMaxX());
    EXPECT_EQ(a.m_nAlloyCode, b.m_nAlloyCode);
    EXPECT_EQ(a.m_nProbeAccelType, b.m_nProbeAccelType);
    EXPECT_EQ(a.m_nProbeCalValue1, b.m_nProbeCalValue1);
    EXPECT_EQ(a.m_nProbeCalValue2, b.m_nProbeCalValue2);
    EXPECT_EQ(a.m_nProbeCalValue3, b.m_nProbeCalValue3);
    EXPECT_EQ(a.m_FactoryCalibrationDate, b.m_FactoryCalibrationDate);
    EXPECT_EQ(a.m_MfgDate, b.m_MfgDate);
    EXPECT_EQ(a.m_LastHydroDate, b.m_LastHydroDate);
    EXPECT_EQ(a.m_LastCRDate, b.m_LastCRDate);
    EXPECT_EQ(a.m_UnitOnTime, b.m_UnitOnTime);
    EXPECT_EQ(a.m_InspectionDate, b.m_InspectionDate);
    // Hydro samples are compared through the text of their data dump.
    EXPECT_EQ(a.m_HydroData.FormatDataDump(), b.m_HydroData.FormatDataDump());
    EXPECT_EQ(Descriptions(a.m_QDMeasurementList1), Descriptions(b.m_QDMeasurementList1));
    EXPECT_EQ(Descriptions(a.m_QDMeasurementList2), Descriptions(b.m_QDMeasurementList2));
}

class SavedFileTest : public DataFileTest
{
protected:
    // Every test of this fixture starts from a document that has a value in every row.
    SavedFileTest() { FillDocument(m_doc); }
};

TEST_F(SavedFileTest, AWrittenFileReadsBackEqualAndWritesTheSameBytes)
{
    const std::string path = m_env.Path("saved.crv");
    // The save succeeds without a message. No backup is made, since there was no old file at the
    // path.
    ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(m_env.m_boxes.Count(), 0u);
    // The serial written is upper-cased in the document as well, so "sn-77a" becomes "SN-77A".
    EXPECT_EQ(m_doc.m_strSerialNumber, "SN-77A"); // written in upper case
    EXPECT_FALSE(std::filesystem::exists(path + CCorvaneDoc::kBackupSuffix));
    const Bytes written = ReadBytes(path);

    CCorvaneDoc loaded;
    // A fresh document reads the file back equal to the one that wrote it, and reports version 32.
    ASSERT_TRUE(loaded.OnOpenDocument(path.c_str()));
    ExpectSameContents(m_doc, loaded);
    EXPECT_EQ(loaded.m_nFileVersion, 32);

    // The same bytes through memory as through the file, and again from the
    // loaded copy.
    EXPECT_EQ(StoreDocument(m_doc), written);
    // Storing the loaded copy gives the same bytes again, so reading and writing lose nothing.
    EXPECT_EQ(StoreDocument(loaded), written);
}

TEST_F(SavedFileTest, AKilledSaveLeavesTheOldOrTheNewInspectionWhole)
{
    const std::string path = m_env.Path("killed.crv");
    // A FALSE from the save is turned into an exception, so the kill-between-steps helper sees a
    // failed save as a failure, not as a save that finished.
    killbetweensteps::ExpectOldOrNewWholeAfterEveryStep(path, "an earlier inspection",
                                                        [&]
                                                        {
                                                            if (!m_doc.OnSaveDocument(path.c_str()))
                                                                throw std::runtime_error(
                                                                    "not saved");
                                                        });
}

TEST_F(SavedFileTest, TheStoredLayoutStartsWithTheRowsOfTheTable)
{
    const Bytes written = StoreDocument(m_doc);
    ByteBuilder expected;
    // The expected start of the file: version 32, the five header texts, with the data port last,
    // then the result and the time placeholder, then the manufacturer, the reserved row, the shop
    // rows and the unit serial.
    expected.i(32);
    for (const char* text :
         {"Deep Blue", "Ann Inspector", "SN-77A", "line one\r\nline two\r\n", "COM1"})
        datafile::Text(expected, text);
    expected.i(1).i(0); // result, legacy time placeholder
    for (const char* text :
         {"Maker", "kept", "Shop", "Street 1", "Floor 2", "Town", "555", "a@b.c", "A000042"})
        datafile::Text(expected, text);
    const Bytes head = expected;
    ASSERT_GE(written.size(), head.size());
    // Only the start of the stream is compared; the rest is covered by the read-back tests.
    EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<long>(head.size())), head);
}

TEST_F(SavedFileTest, SavingOverAFileKeepsTheOldOneAsBackup)
{
    const std::string path = m_env.Path("cylinder.crv");
    // The old file and an older backup already exist. The save must replace the older backup with
    // the old file.
    WriteBytes(path, Bytes{'o', 'l', 'd'});
    WriteBytes(path + ".bak", Bytes{'o', 'l', 'd', 'e', 'r'});
    ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(ReadBytes(path + ".bak"), (Bytes{'o', 'l', 'd'}));
    // The file now holds exactly what SerializeData stores for the document.
    EXPECT_EQ(ReadBytes(path), StoreDocument(m_doc));
    // The next save backs up this one's file; the backup never changes with
    // the file it was taken from.
    const Bytes first = ReadBytes(path);
    m_doc.m_strComments = "second save";
    ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str()));
    // After a second save, the backup holds the first save's file, and the file itself has
    // changed.
    EXPECT_EQ(ReadBytes(path + ".bak"), first);
    EXPECT_NE(ReadBytes(path), first);
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(m_env.m_dataHome))
    {
        // Every temporary name used during a save contains ".tmp". None may be left in the data
        // directory after a successful save.
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// A save codes the traces on other threads while the acquisition may still
// be adding samples: each file holds the samples as they were at one moment,
// and the save neither waits for the adding to stop nor blocks it.
TEST_F(SavedFileTest, ASaveWhileSamplesArriveHoldsTheSamplesOfOneMoment)
{
    // The test records into the document's own trace, started empty, so the saves read a trace
    // that is still growing.
    CAngularTrace& trace = m_doc.m_InspectionTrace;
    trace.Clear();
    std::atomic<bool> stop{false};
    std::atomic<int> added{0};
    // Forward one step a reading, never back over a recorded step, for at
    // most 40 turns, which stays inside the array.
    std::thread acquisition(
        [&]
        {
            // At most 40 turns of steps. The loop also stops as soon as the saves are done, so the
            // thread stays short.
            for (int i = 0; i < 40 * CAngularTrace::kStepsPerTurn && !stop; ++i)
            {
                // Each step stores a reading between 400 and 699 at step i modulo the steps per
                // turn.
                trace.AddSample(static_cast<WORD>(400 + (i * 7) % 300),
                                i % CAngularTrace::kStepsPerTurn);
                // Counts the readings added, so the test can check that the thread ran.
                added = i + 1;
                // Yields every 64 readings, so the saves and the adding overlap rather than one
                // running to its end first.
                if (i % 64 == 0)
                    std::this_thread::yield();
            }
        });
    std::vector<std::string> paths;
    // Six saves, one after the other, while readings arrive. Each must succeed without waiting for
    // the thread.
    for (int save = 0; save < 6; ++save)
    {
        paths.push_back(m_env.Path(("arriving" + std::to_string(save) + ".crv").c_str()));
        ASSERT_TRUE(m_doc.OnSaveDocument(paths.back().c_str()));
    }
    stop = true;
    acquisition.join();
    // At least one reading was added.
    ASSERT_GT(added.load(), 0);

    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        CCorvaneDoc loaded;
        ASSERT_TRUE(loaded.OnOpenDocument(path.c_str()));
        const CAngularTrace& saved = loaded.m_InspectionTrace;
        // A trace of one reading or none stores no samples.
        if (saved.GetFirstIndex() == saved.GetLastIndex())
            continue;
        // Readings are only added, never rewritten, so a saved file's range lies inside the final
        // trace, and its samples equal the final trace's samples there.
        EXPECT_GE(saved.GetFirstIndex(), trace.GetFirstIndex());
        EXPECT_LE(saved.GetLastIndex(), trace.GetLastIndex());
        EXPECT_EQ(Samples(saved, saved.GetFirstIndex(), saved.GetLastIndex()),
                  Samples(trace, saved.GetFirstIndex(), saved.GetLastIndex()));
    }
    // No save showed a message.
    EXPECT_EQ(m_env.m_boxes.Count(), 0u);
}

// A file that has another name as well is copied into its backup: a program
// writing that other name in place must not change the backup.
TEST_F(SavedFileTest, AFileWithAnotherNameIsCopiedIntoItsBackup)
{
    const std::string path = m_env.Path("linked.crv");
    const std::string other = m_env.Path("other-name.crv");
    WriteBytes(path, Bytes{'o', 'l', 'd'});
    // A second name is linked to the same file, so both names share its content.
    std::filesystem::create_hard_link(path, other);
    ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str()));
    // The backup holds the old content right after the save.
    EXPECT_EQ(ReadBytes(path + ".bak"), (Bytes{'o', 'l', 'd'}));
    {
        // Writing through the other name changes the shared file in place. The backup stays "old",
        // so it is a copy, not another link to the same file.
        std::fstream inPlace(other, std::ios::in | std::ios::out | std::ios::binary);
        inPlace.write("NEW", 3);
    }
    EXPECT_EQ(ReadBytes(path + ".bak"), (Bytes{'o', 'l', 'd'}));
    // The saved path holds the new stream, not the bytes written through the other name.
    EXPECT_EQ(ReadBytes(path), StoreDocument(m_doc));
}

struct FailedSaveCase
{
    // Each failed-save case has a description, a setup, and the messages it expects; an empty list
    // leaves the messages unchecked.
    const char* what;
    std::function<void(CCorvaneDoc&, DocumentTestEnvironment&, FakeInfoPane&)> arrange;
    std::vector<CString> messages;
};

TEST_F(SavedFileTest, AFailedSaveLeavesTheOldFile)
{
    const FailedSaveCase cases[] = {
        {"the pane rejects the header",
         [](CCorvaneDoc& doc, DocumentTestEnvironment&, FakeInfoPane& pane)
         {
             // The pane is registered with the document and then rejects the header, so the save
             // cannot take the header from it.
             doc.AddView(&pane);
             pane.m_bAccept = false;
         },
         {}},
        {"the database rows cannot be written",
         [](CCorvaneDoc&, DocumentTestEnvironment& env, FakeInfoPane&)
         {
             // The database is open, but writing the rows fails, and the save shows
             // kRecordNotWrittenMessage.
             env.m_host.m_database.m_bOpen = true;
             env.m_host.m_database.m_bWriteResult = false;
         },
         {CCorvaneDoc::kRecordNotWrittenMessage}},
        {"no serial number",
         [](CCorvaneDoc& doc, DocumentTestEnvironment&, FakeInfoPane&)
         { doc.m_strSerialNumber = "   "; },
         {"Please make sure that you specify a non blank serial number, this field is "
          "required."}},
        {"a record that cannot be stored",
         [](CCorvaneDoc& doc, DocumentTestEnvironment&, FakeInfoPane&)
         { doc.m_PSIFormData.m_stickerDate = CTime(std::time_t{1} << 32); },
         {"Failed to save document."}},
    };
    // Every case saves to the same path, over a file holding "old".
    const std::string path = m_env.Path("keep.crv");
    for (const FailedSaveCase& c : cases)
    {
        // A fresh filled document and pane for each case, so what one case arranges cannot reach
        // the next.
        CCorvaneDoc doc;
        FillDocument(doc);
        FakeInfoPane pane;
        c.arrange(doc, m_env, pane);
        WriteBytes(path, Bytes{'o', 'l', 'd'});
        // The backup is removed and the message list cleared before each case.
        std::filesystem::remove(path + ".bak");
        m_env.m_boxes.Clear();

        // The save fails, and the file still holds "old".
        EXPECT_FALSE(doc.OnSaveDocument(path.c_str())) << c.what;
        EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'})) << c.what;
        if (!c.messages.empty())
        {
            EXPECT_EQ(m_env.m_boxes.Texts(), c.messages) << c.what;
        }
        // A failed save leaves no temporary file behind.
        for (const auto& entry : std::filesystem::directory_iterator(m_env.m_dataHome))
        {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << c.what << ": " << entry.path();
        }
        // Resets the fake database, so the next case starts with it closed again.
        m_env.m_host.m_database = FakeDatabase();
    }
}

// The rows and the file of a save: both or neither.
TEST_F(SavedFileTest, TheRowsAreCommittedOnlyOnceTheFileIsInPlaceAndRolledBackOtherwise)
{
    // How a save ends: nothing kept, or the file in place without its
    // rows, or both.
    enum class Outcome
    {
        // The save kept neither the file nor the rows.
        kNothing,
        // The new file is in place, but its rows were rolled back.
        kFileOnly,
        // The new file is in place, and its rows are committed.
        kBoth
    };
    struct Case
    {
        // Each case has a description, what it arranges on the document or the database, the
        // database calls expected in order, the outcome, and the expected start of the one
        // message.
        const char* what;
        std::function<void(CCorvaneDoc&, FakeDatabase&)> arrange;
        std::vector<std::string> log;
        Outcome outcome;
        // What the one message starts with; none for a save that succeeds.
        const char* message;
    };
    // One case for each point where a save can stop: none, the file, the row write, and the
    // commit.
    const Case cases[] = {
        {"saved",
         [](CCorvaneDoc&, FakeDatabase&) {},
         {"begin", "write", "commit"},
         Outcome::kBoth,
         nullptr},
        {"the file fails after the rows were written",
         [](CCorvaneDoc& doc, FakeDatabase&)
         { doc.m_PSIFormData.m_stickerDate = CTime(std::time_t{1} << 32); },
         {"begin", "write", "rollback"},
         Outcome::kNothing,
         "Failed to save document."},
        {"the database refuses the rows",
         [](CCorvaneDoc&, FakeDatabase& database) { database.m_bWriteThrows = true; },
         {"begin", "write", "rollback"},
         Outcome::kNothing,
         CCorvaneDoc::kDatabaseSaveFailedMessage},
        // A crash at the commit could leave no more than this either: the
        // file in place, which opens and saves again, and no row.
        {"the database refuses the commit",
         [](CCorvaneDoc&, FakeDatabase& database) { database.m_bCommitThrows = true; },
         {"begin", "write", "commit", "rollback"},
         Outcome::kFileOnly,
         CCorvaneDoc::kFileSavedRecordNotWrittenMessage},
    };
    const std::string path = m_env.Path("both.crv");
    for (const Case& c : cases)
    {
        FakeDatabase& database = m_env.m_host.m_database;
        // A fresh fake database for each case, set open, so the save writes rows.
        database = FakeDatabase();
        database.m_bOpen = true;
        CCorvaneDoc doc;
        FillDocument(doc);
        // The document has not been saved to the database yet and is marked modified; a
        // rolled-back save must restore this state.
        doc.m_nSavedToDatabase = 0;
        doc.SetModifiedFlag(TRUE);
        c.arrange(doc, database);
        WriteBytes(path, Bytes{'o', 'l', 'd'});
        // At the moment of the commit, the fake database calls this callback, which reads the file
        // at the path. The file's state at commit can then be checked.
        std::optional<Bytes> atCommit;
        database.m_onCommit = [&] { atCommit = ReadBytes(path); };
        m_env.m_boxes.Clear();

        const bool saved = doc.OnSaveDocument(path.c_str()) != FALSE;
        // The order of database calls is begin, then write, then commit or rollback.
        EXPECT_EQ(database.m_log, c.log) << c.what;
        if (atCommit)
        {
            // The new file is in place before the rows are committed.
            EXPECT_NE(*atCommit, (Bytes{'o', 'l', 'd'})) << c.what;
            EXPECT_EQ(*atCommit, ReadBytes(path)) << c.what;
        }
        // A successful save shows no message. Any other case shows exactly one, and Find returning
        // 0 means the message starts with the expected text.
        if (c.message == nullptr)
            EXPECT_EQ(m_env.m_boxes.Count(), 0u) << c.what;
        else
        {
            ASSERT_EQ(m_env.m_boxes.Count(), 1u) << c.what;
            EXPECT_EQ(m_env.m_boxes.Last().Find(c.message), 0) << m_env.m_boxes.Last().GetString();
        }
        // The save reports success whenever the new file is in place, including the case where the
        // rows were rolled back.
        EXPECT_EQ(saved, c.outcome != Outcome::kNothing) << c.what;
        if (c.outcome == Outcome::kNothing)
            EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'})) << c.what;
        else
            EXPECT_NE(ReadBytes(path), (Bytes{'o', 'l', 'd'})) << c.what;
        if (c.outcome == Outcome::kBoth)
        {
            // Once both are kept, the file holds the document's stream, the document has the
            // record ID the database gave it, 77, and it is no longer modified.
            EXPECT_EQ(ReadBytes(path), StoreDocument(doc)) << c.what;
            EXPECT_EQ(doc.m_nInspectionRecordID, 77) << c.what;
            EXPECT_FALSE(doc.IsModified()) << c.what;
            continue;
        }
        // The rows went back, and so did the keys they gave the document;
        // it stays modified, so that a later save writes them.
        EXPECT_EQ(doc.m_nInspectionRecordID, 0) << c.what;
        EXPECT_EQ(doc.m_nSavedToDatabase, 0) << c.what;
        EXPECT_TRUE(doc.IsModified()) << c.what;
    }
}

TEST_F(SavedFileTest, APaneThatRejectsTheHeaderAtSaveTimeIsReportedOnce)
{
    FakeInfoPane pane;
    // The pane rejects the header, and the document counts as loaded.
    pane.m_bAccept = false;
    m_doc.AddView(&pane);
    // The mandatory check on save takes no header from the pane, the
    // writing does.
    m_doc.m_bLoaded = TRUE;
    const std::string path = m_env.Path("rejected.crv");
    // The save shows exactly one message, kHeaderNotTakenMessage, and creates no file at the path.
    EXPECT_FALSE(m_doc.OnSaveDocument(path.c_str()));
    EXPECT_EQ(m_env.m_boxes.Texts(), (std::vector<CString>{CCorvaneDoc::kHeaderNotTakenMessage}));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The pane lives on this function's stack, so it is removed from the document before it is
    // destroyed.
    m_doc.RemoveView(&pane);
}

TEST_F(SavedFileTest, TheHeaderIsTakenFromThePanesWhenWritten)
{
    FakeInfoPane pane;
    FakeCommentPane comments;
    // Header values that differ from the filled document's, so it can be seen which side the
    // written values came from.
    pane.m_header.m_strCustomerName = "From Pane";
    pane.m_header.m_nCustomerID = 12;
    pane.m_header.m_strSerialNumber = "pane-sn";
    pane.m_header.m_strManufacturer = "Pane Maker";
    pane.m_header.m_strSpecification = "3AL";
    pane.m_strCustomerTrackingNumber = "TRK";
    pane.m_header.m_MfgDate = COleDateTime(2011, 1, 1, 0, 0, 0);
    pane.m_header.m_LastHydroDate = COleDateTime(2012, 1, 1, 0, 0, 0);
    pane.m_header.m_LastCRDate = COleDateTime(2013, 1, 1, 0, 0, 0);
    comments.m_strText = "pane comments";
    m_doc.AddView(&pane);
    m_doc.AddView(&comments);

    // Serialize takes the header from the info pane and the comments from the comment pane into
    // the document before storing.
    const Bytes written = StoreBytes([&](CArchive& ar) { m_doc.Serialize(ar); });
    EXPECT_EQ(m_doc.m_strCustomerName, "From Pane");
    EXPECT_EQ(m_doc.m_nCustomerID, 12);
    // The serial taken from the pane is upper-cased like a typed one. The tracking number goes
    // into the form data, and the dates come from the pane's header.
    EXPECT_EQ(m_doc.m_strSerialNumber, "PANE-SN");
    EXPECT_EQ(m_doc.m_strComments, "pane comments");
    EXPECT_EQ(m_doc.m_PSIFormData.m_strCustomerTrackingNumber, "TRK");
    EXPECT_EQ(m_doc.m_MfgDate, COleDateTime(2011, 1, 1, 0, 0, 0));
    // The bytes Serialize wrote equal SerializeData on the updated document, so the panes change
    // only the document's fields, not the layout.
    EXPECT_EQ(written, StoreDocument(m_doc));
    m_doc.RemoveView(&pane);
    m_doc.RemoveView(&comments);
}

namespace
{
// Writes value as four bytes, least significant first, starting at offset at. The buffer must
// already reach at+4.
void PutInt(Bytes& bytes, std::size_t at, int value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<BYTE>(static_cast<unsigned>(value) >> (8 * i));
}
// Example: Ints({2, 5}) gives 02 00 00 00 05 00 00 00, eight bytes.
Bytes Ints(std::initializer_list<int> values)
{
    Bytes bytes(values.size() * 4);
    std::size_t at = 0;
    for (int value : values)
    {
        PutInt(bytes, at, value);
        at += 4;
    }
    return bytes;
}
Bytes FilledBlock(const Bytes& lists)
{
    // The block has an 8-byte signature, then the lists' length in bytes as an int, then the
    // lists.
    Bytes block = {'C', 'R', 'V', 'F', 'I', 'L', 'L', '1'};
    // For Ints({1, a, b, 0}), sixteen bytes, the length field holds 16, and the block is 28 bytes
    // long.
    const Bytes length = Ints({static_cast<int>(lists.size())});
    block.insert(block.end(), length.begin(), length.end());
    block.insert(block.end(), lists.begin(), lists.end());
    return block;
}

Bytes Concat(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
} // namespace

// The stretches filled in for lost signal go with the file: version 33 is
// version 32 with their marked block appended (what a reader of version 32
// reads as version 32, leaving the block), and only an inspection that has
// some is written so.
TEST_F(SavedFileTest, FilledStretchesAreAppendedAsAMarkedBlockAndReadBack)
{
    // The document's stream before it has any filled stretches: plain version 32.
    const Bytes plain = StoreDocument(m_doc);
    // middle is the trace's centre index; the stretches are placed around it, so they lie inside
    // the trace.
    const int middle = m_doc.m_InspectionTrace.GetCount() / 2;
    m_doc.m_InspectionTrace.SetFilledStretches(
        {{middle + 720, middle + 2160}, {middle + 5000, middle + 5100}});
    m_doc.m_CalibrationTrace.SetFilledStretches({{middle, middle + 40}});

    const std::string path = m_env.Path("filled.crv");
    // The save writes version 33, because the traces now have filled stretches.
    ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str()));
    const Bytes written = ReadBytes(path);
    // Version 32's stream, byte for byte, under the number 33: a reader
    // that reads any newer file as 32 reads it whole and stops there.
    Bytes expected = plain;
    // The expected file is the version 32 stream with its first int changed to 33.
    PutInt(expected, 0, 33);
    // The lists: the inspection trace's count, 2, and its two pairs, then the calibration trace's
    // count, 1, and its one pair.
    const Bytes lists = Ints(
        {2, middle + 720, middle + 2160, middle + 5000, middle + 5100, 1, middle, middle + 40});
    EXPECT_EQ(written, Concat(expected, FilledBlock(lists)));

    CCorvaneDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(path.c_str()));
    EXPECT_EQ(m_env.m_boxes.Count(), 0u);
    // The loaded copy matches field by field, including the stretches, reports version 33, has
    // filled signal, and stores the same bytes again.
    ExpectSameContents(m_doc, loaded);
    EXPECT_EQ(loaded.m_nFileVersion, 33);
    EXPECT_TRUE(loaded.HasFilledSignal());
    EXPECT_EQ(StoreDocument(loaded), written);

    // The first version-33 files held the two lists bare after row 60:
    // they still open with their stretches.
    WriteBytes(m_env.Path("bare.crv"), Concat(expected, lists));
    CCorvaneDoc bare;
    ASSERT_TRUE(bare.OnOpenDocument(m_env.Path("bare.crv").c_str()));
    EXPECT_EQ(bare.m_InspectionTrace.GetFilledStretches().size(), 2u);
    EXPECT_EQ(bare.m_CalibrationTrace.GetFilledStretches().size(), 1u);
    // Such a file stores back in the marked block form.
    EXPECT_EQ(StoreDocument(bare), written);

    // A new recording without lost signal is written as version 32 again.
    loaded.m_InspectionTrace.Clear();
    loaded.m_CalibrationTrace.Clear();
    // With the stretches cleared by clearing both traces, the first byte of the stream is 32
    // again.
    EXPECT_EQ(StoreDocument(loaded)[0], 32);
}

// A newer program's fields after version 32's are never read as this
// program's: the file opens as version 32, and a block of stretches a newer
// file carries is still found.
TEST_F(SavedFileTest, ANewerProgramsFileOpensAsVersionThirtyTwo)
{
    // Each case appends a tail to the plain version 32 stream and stamps it with a newer version
    // number.
    const Bytes plain = StoreDocument(m_doc);
    const int middle = m_doc.m_InspectionTrace.GetCount() / 2;
    const struct
    {
        const char* what;
        int version;
        Bytes tail;
        std::size_t inspectionStretches;
    } cases[] = {
        {"version 33 with unknown fields", 33, Ints({7, -3, 123456789, 0}), 0},
        {"version 33 with a count and nothing more", 33, Ints({2}), 0},
        {"version 33 with lists and more after them", 33, Ints({0, 0, 99}), 0},
        {"version 40 with unknown fields", 40, Ints({1, 2, 3, 4, 5}), 0},
        {"version 40 with what looks like bare lists", 40, Ints({0, 0}), 0},
        {"version 40 with nothing more", 40, {}, 0},
        {"version 41 with the block and its own fields after it", 41,
         Concat(FilledBlock(Ints({1, middle, middle + 9, 0})), Ints({42, 43})), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes file = Concat(plain, c.tail);
        // The version number at offset 0 is the only change made to the plain stream.
        PutInt(file, 0, c.version);
        m_env.m_boxes.Clear();
        const std::string path = m_env.Path("newer.crv");
        WriteBytes(path, file);
        CCorvaneDoc loaded;
        ASSERT_TRUE(loaded.OnOpenDocument(path.c_str()));
        EXPECT_EQ(m_env.m_boxes.Count(), 0u);
        EXPECT_EQ(loaded.m_InspectionTrace.GetFilledStretches().size(), c.inspectionStretches);
        // The stretches are cleared before comparing with the filled document, which has none.
        loaded.m_InspectionTrace.SetFilledStretches({});
        ExpectSameContents(m_doc, loaded);
        // A file opens as 33 only if a block of stretches was found in it; otherwise it opens as
        // 32.
        EXPECT_EQ(loaded.m_nFileVersion, c.inspectionStretches > 0 ? 33 : 32);
        if (c.inspectionStretches == 0)
        {
            // Without stretches, the loaded document stores exactly the plain stream; nothing of
            // the tail is written back.
            EXPECT_EQ(StoreDocument(loaded), plain);
        }
    }
}

TEST_F(SavedFileTest, ADamagedBlockOfFilledStretchesFailsTheOpen)
{
    const int middle = m_doc.m_InspectionTrace.GetCount() / 2;
    // One inspection stretch, so the stored stream ends in a block whose lists are 1, middle,
    // middle+100, 0.
    m_doc.m_InspectionTrace.SetFilledStretches({{middle, middle + 100}});
    const Bytes good = StoreDocument(m_doc);
    // The tail: 1, first, last (inspection trace), 0 (calibration trace),
    // after the signature and the block's length.
    const std::size_t tail = good.size() - 16;
    const struct
    {
        const char* what;
        std::size_t at;
        int value;
    } cases[] = {
        {"a negative count", tail, -1},
        {"more stretches than samples", tail, 144001},
        {"a stretch before the trace", tail + 4, -5},
        {"a stretch past the trace", tail + 8, 144000},
        {"a stretch backwards", tail + 8, middle - 1},
        {"a length shorter than its lists", tail - 4, 12},
        {"a negative length", tail - 4, -16},
        {"a length longer than any lists", tail - 4, 0x7FFFFFF0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes damaged = good;
        // Each case changes one int of a good stream, so the failure comes from that value alone.
        PutInt(damaged, c.at, c.value);
        m_env.m_boxes.Clear();
        CCorvaneDoc loaded;
        const std::string path = m_env.Path("damaged.crv");
        WriteBytes(path, damaged);
        // The open fails with one message, starting with the fixed "Unexpected file format." line.
        EXPECT_FALSE(loaded.OnOpenDocument(path.c_str()));
        ASSERT_EQ(m_env.m_boxes.Count(), 1u);
        EXPECT_EQ(m_env.m_boxes.Last().Left(24), "Unexpected file format.\n");
    }
    // Cut short inside the block.
    Bytes cut(good.begin(), good.end() - 6);
    WriteBytes(m_env.Path("cut.crv"), cut);
    CCorvaneDoc loaded;
    m_env.m_boxes.Clear();
    EXPECT_FALSE(loaded.OnOpenDocument(m_env.Path("cut.crv").c_str()));
    EXPECT_EQ(m_env.m_boxes.Count(), 1u);
}

TEST_F(DataFileTest, ALoadedHandBuiltFileWritesAsVersionThirtyTwoAndReadsBackTheSame)
{
    for (int version : {1, 8, 9, 27, 31, 32})
    {
        // Each hand-built version is loaded, stored, loaded again from what was stored, and stored
        // a second time.
        ASSERT_TRUE(Open(datafile::DataFile(version))) << version;
        const Bytes first = StoreDocument(m_doc);
        ASSERT_TRUE(Open(first, "again.crv")) << version;
        // The second store equals the first, and the document reports version 32, so after one
        // save no older layout remains.
        EXPECT_EQ(StoreDocument(m_doc), first) << version;
        EXPECT_EQ(m_doc.m_nFileVersion, 32) << version;
    }
}

} // namespace
