// The inspection data file (".crv"): one archive stream, led by its version
// number, with the fields each version appended. The writer always writes
// version 32 with every field; the reader takes any version and reads a
// field only from the version that added it, reading and dropping what
// older versions held and this one no longer keeps. The very same bytes are
// the database copy of an inspection.
//
// Row by row (the gate is the first version holding the row):
//    1  file version (int32)                          1
//    2  customer name, 3 inspector name               1
//    -  two obsolete texts                            below 9
//    4  serial number (upper case), 5 comments        1
//    6  the unit's port name (written, read, dropped) 1
//    -  two obsolete int32                            below 7
//    7  result, 8 legacy inspection time,             1
//    9  manufacturer, 10 reserved text
//    -  obsolete trace-node list (CTraceNode objects) below 7
//   11-16 shop name, address, address 2, city, phone, e-mail; 17 unit serial  2
//    -  obsolete text                                 3 to 8
//   18  inspection trace                              4
//   19  display type, 20 zoom, 21 cal. half-height    5
//   22  baseline                                      6
//   23  data source, 24 calibration trace             7
//   25-27 legacy manufacture, hydro, last-inspection dates   9
//   28  form record                                   10
//   29  legacy on-time, 30 sweep                      11
//   31  saved-to-database flag                        12
//   32  calibration result                            13
//   33  software version, 34 firmware version         14
//   35  maximum probe speed                           15
//   36  probe ID, 37 graph scroll position            16
//   38  calibrated by                                 17
//   39  accelerometer                                 18
//   40  alloy code                                    19
//   41  shop state, 42 shop zip                       20
//   43  shop code                                     21
//   44  specification                                 22
//   45  probe serial number                           23
//   46  probe accelerometer type                      24
//   47-49 probe calibration values                    25
//   50  calibration standard serial number            26
//   51  factory calibration date                      27
//   52-55 manufacture, hydro, last-inspection dates, on-time   28
//   56  inspection date                               29
//   57  shop RIN                                      30
//   58  hydro samples                                 31
//   59, 60 measurement lists                          32
//   61  the filled-stretch block                      33
//       the signature "CRVFILL1", an int32 byte count of what follows,
//       then the filled stretches of the inspection and of the calibration
//       trace (int32 count, then first and last index of each)
// Version 33 is written only when a trace holds filled stretches, so every
// other inspection is written as version 32, byte for byte as before; a
// reader of version 32 reads it as 32 and leaves the block. After row 60 of
// any newer file the block is read only when it is there, marked, and whole;
// anything else there is a newer program's and is left unread, so such a
// file opens as version 32. Files of version 33 written before the block
// was marked hold the two lists bare: they are taken when the rest of the
// stream is exactly two valid lists and nothing else.
// Records are written by the objects themselves, without a class tag.

#include "document/CorvaneDoc.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/MessageBox.h"
#include "base/Time.h"
#include "base/TimeSpan.h"
#include "signal/TraceNode.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <iterator>
#include <set>
#include <system_error>

namespace
{
// The first version holding each group of rows.
constexpr int kShopVersion = 2;
constexpr int kObsoleteTextFirstVersion = 3;
constexpr int kObsoleteTextLastVersion = 8;
constexpr int kInspectionTraceVersion = 4;
constexpr int kDisplayVersion = 5;
constexpr int kBaselineVersion = 6;
constexpr int kCalibrationTraceVersion = 7;
constexpr int kFirstVersionWithoutObsoleteNumbers = 7;
constexpr int kFirstVersionWithoutObsoleteHeaderTexts = 9;
constexpr int kLegacyDatesVersion = 9;
constexpr int kFormVersion = 10;
constexpr int kSweepVersion = 11;
constexpr int kSavedToDatabaseVersion = 12;
constexpr int kCalibrationResultVersion = 13;
constexpr int kVersionsVersion = 14;
constexpr int kMaxSpeedVersion = 15;
constexpr int kProbeVersion = 16;
constexpr int kCalibratedByVersion = 17;
constexpr int kAccelerometerVersion = 18;
constexpr int kAlloyVersion = 19;
constexpr int kShopStateVersion = 20;
constexpr int kShopCodeVersion = 21;
constexpr int kSpecificationVersion = 22;
constexpr int kProbeSerialVersion = 23;
constexpr int kAccelTypeVersion = 24;
constexpr int kProbeCalibrationVersion = 25;
constexpr int kCalStdSerialVersion = 26;
constexpr int kFactoryDateVersion = 27;
constexpr int kDatesVersion = 28;
constexpr int kInspectionDateVersion = 29;
constexpr int kRINVersion = 30;
constexpr int kHydroVersion = 31;
constexpr int kMeasurementsVersion = 32;
constexpr int kFilledSignalVersion = CCorvaneDoc::kFilledSignalFileVersion;

// Trace records of these versions stop part way: what follows them in the
// stream is not understood.
constexpr int kFirstPartlyReadTraceVersion = 4;
constexpr int kLastPartlyReadTraceVersion = 5;

// The filled-stretch block's mark: its signature and the int32 byte count
// of its lists.
constexpr char kFilledBlockSignature[] = {'C', 'R', 'V', 'F', 'I', 'L', 'L', '1'};
constexpr std::size_t kFilledBlockHeaderSize = sizeof(kFilledBlockSignature) + sizeof(int32_t);

// Every stored trace node is at least its two-byte tag.
constexpr UINT kMinTaggedObjectSize = 2;

// Legacy times are written as 0; the fields that replaced them follow later.
constexpr int kLegacyPlaceholder = 0;

CString ReadText(CArchive& ar)
{
    CString text;
    ar >> text;
    return text;
}

int ReadInt(CArchive& ar)
{
    int value = 0;
    ar >> value;
    return value;
}

CTime ReadLegacyTime(CArchive& ar)
{
    CTime time;
    ar >> time;
    return time;
}

// CodeSamples of the trace on a thread of its own, or on this one when its
// result is taken (`here`, or when no thread can be started).
std::shared_future<CAngularTrace::CodedSamples> CodeSamples(const CAngularTrace& trace, bool here)
{
    const auto code = [&trace] { return trace.CodeSamples(); };
    if (!here)
    {
        try
        {
            return std::async(std::launch::async, code).share();
        }
        catch (const std::system_error&)
        {
        }
    }
    return std::async(std::launch::deferred, code).share();
}
} // namespace

CCorvaneDoc::CodedTraces CCorvaneDoc::CodeTraces(bool inspectionHere) const
{
    CodedTraces coded;
    coded.calibration = CodeSamples(m_CalibrationTrace, false);
    coded.inspection = CodeSamples(m_InspectionTrace, inspectionHere);
    return coded;
}

void CCorvaneDoc::Serialize(CArchive& ar)
{
    SerializeData(ar, TRUE);
}

void CCorvaneDoc::SerializeData(CArchive& ar, BOOL copyHeader)
{
    if (ar.IsLoading())
    {
        LoadData(ar);
        return;
    }
    // The header is taken before anything is written: when the pane rejects
    // it nothing may replace a good file.
    if (copyHeader && !GetDataFromForm())
    {
        AfxMessageBox(kHeaderNotTakenMessage, MB_ICONEXCLAMATION);
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    }
    StoreData(ar);
}

void CCorvaneDoc::StoreData(CArchive& ar)
{
    const bool filled =
        m_InspectionTrace.HasFilledStretches() || m_CalibrationTrace.HasFilledStretches();
    m_nFileVersion = filled ? kFilledSignalVersion : kFileVersion;
    // The traces' samples are coded and checked before anything is written,
    // the calibration trace's on another core while this thread does the
    // inspection trace's, unless a save has them coded already: that is
    // most of the work of a store.
    CodedTraces ownCoding;
    const CodedTraces* coded = m_pCodedTraces;
    if (coded == nullptr)
    {
        ownCoding = CodeTraces(true);
        coded = &ownCoding;
    }
    m_strSerialNumber.MakeUpper();
    ar << m_nFileVersion << m_strCustomerName << m_strInspectorName << m_strSerialNumber
       << m_strComments << m_strDataPort << m_nInspectionResult << kLegacyPlaceholder
       << m_strManufacturer << m_strReserved;
    ar << m_strShopName << m_strShopAddress << m_strShopAddress2 << m_strShopCity << m_strShopPhone
       << m_strShopEmail << m_strUnitSerialNumber;
    m_InspectionTrace.StoreCoded(ar, coded->inspection.get());
    ar << m_nDisplayType << m_dZoom.load() << m_nCalHalfHeight << m_dBaseline << m_nDataSource;
    m_CalibrationTrace.StoreCoded(ar, coded->calibration.get());
    ar << kLegacyPlaceholder << kLegacyPlaceholder << kLegacyPlaceholder;
    m_PSIFormData.Serialize(ar);
    ar << kLegacyPlaceholder;
    m_FrequencySweepData.Serialize(ar);
    ar << m_nSavedToDatabase;
    m_CalibrationResult.Serialize(ar);
    ar << m_nSoftwareVersion << m_nFirmwareVersion << m_nMaxProbeSpeed << m_nProbeID
       << m_nGraphScrollPos << m_strCalibratedBy;
    m_Accelerometer.Serialize(ar);
    ar << m_nAlloyCode << m_strShopState << m_strShopZip << m_strShopCode << m_strSpecification
       << m_strProbeSerialNumber << m_nProbeAccelType << m_nProbeCalValue1 << m_nProbeCalValue2
       << m_nProbeCalValue3 << m_strCalStdSerialNumber << m_FactoryCalibrationDate << m_MfgDate
       << m_LastHydroDate << m_LastCRDate << m_UnitOnTime << m_InspectionDate << m_strShopRIN;
    m_HydroData.Serialize(ar);
    m_QDMeasurementList1.Serialize(ar);
    m_QDMeasurementList2.Serialize(ar);
    if (!filled)
        return;
    std::vector<int32_t> lists;
    AppendFilledStretches(lists, m_InspectionTrace);
    AppendFilledStretches(lists, m_CalibrationTrace);
    ar.Write(kFilledBlockSignature, sizeof(kFilledBlockSignature));
    ar << static_cast<int>(lists.size() * sizeof(int32_t));
    for (const int32_t value : lists)
        ar << static_cast<int>(value);
}

void CCorvaneDoc::AppendFilledStretches(std::vector<int32_t>& values, const CAngularTrace& trace)
{
    const std::vector<FilledStretch> stretches = trace.GetFilledStretches();
    values.push_back(static_cast<int32_t>(stretches.size()));
    for (const FilledStretch& stretch : stretches)
    {
        values.push_back(stretch.firstIndex);
        values.push_back(stretch.lastIndex);
    }
}

namespace
{
// The lists of filled stretches, read from bytes already taken from the
// stream.
class CFilledListReader
{
public:
    CFilledListReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_at == m_size; }

    static int32_t Int(const BYTE* data)
    {
        uint32_t bits = 0;
        for (std::size_t i = 0; i < sizeof(int32_t); ++i)
            bits |= static_cast<uint32_t>(data[i]) << (8 * i);
        return static_cast<int32_t>(bits);
    }

    // One trace's list; false when it is not a whole, valid list for a
    // trace of `sampleCount` samples.
    bool Read(int sampleCount, std::vector<FilledStretch>& stretches)
    {
        int32_t count = 0;
        // No trace has more stretches than samples.
        if (!Next(count) || count < 0 || count > sampleCount)
            return false;
        stretches.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            FilledStretch stretch;
            if (!Next(stretch.firstIndex) || !Next(stretch.lastIndex))
                return false;
            if (stretch.firstIndex < 0 || stretch.lastIndex < stretch.firstIndex ||
                stretch.lastIndex >= sampleCount)
                return false;
            stretches.push_back(stretch);
        }
        return true;
    }

private:
    template <class T> bool Next(T& value)
    {
        if (m_size - m_at < sizeof(int32_t))
            return false;
        value = static_cast<T>(Int(m_data + m_at));
        m_at += sizeof(int32_t);
        return true;
    }

    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};
} // namespace

bool CCorvaneDoc::LoadFilledStretches(CArchive& ar, int storedVersion)
{
    // Two lists hold at most a count and a pair a sample each; the block
    // is never longer, so no more of the stream is needed to judge it (a
    // byte more tells a bare list that ends the stream from one that does
    // not).
    const std::size_t inspectionCount = static_cast<std::size_t>(m_InspectionTrace.GetCount());
    const std::size_t calibrationCount = static_cast<std::size_t>(m_CalibrationTrace.GetCount());
    const std::size_t longestLists =
        2 * sizeof(int32_t) + 2 * sizeof(int32_t) * (inspectionCount + calibrationCount);
    const std::size_t wanted = kFilledBlockHeaderSize + longestLists + 1;
    std::vector<BYTE> rest(wanted);
    std::size_t got = 0;
    while (got < wanted)
    {
        const UINT part = ar.Read(rest.data() + got, static_cast<UINT>(std::min<std::size_t>(
                                                         wanted - got, 1u << 20)));
        if (part == 0)
            break;
        got += part;
    }
    rest.resize(got);

    std::vector<FilledStretch> inspection;
    std::vector<FilledStretch> calibration;
    const bool marked =
        got >= sizeof(kFilledBlockSignature) &&
        std::equal(std::begin(kFilledBlockSignature), std::end(kFilledBlockSignature), rest.begin());
    if (marked)
    {
        // The block is this program's: a damaged or cut one fails the open
        // like any other damaged row, rather than losing the stretches.
        if (got < kFilledBlockHeaderSize)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        const int32_t length = CFilledListReader::Int(rest.data() + sizeof(kFilledBlockSignature));
        if (length < 0 || static_cast<std::size_t>(length) > longestLists)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        if (got - kFilledBlockHeaderSize < static_cast<std::size_t>(length))
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        CFilledListReader lists(rest.data() + kFilledBlockHeaderSize,
                                static_cast<std::size_t>(length));
        if (!lists.Read(m_InspectionTrace.GetCount(), inspection) ||
            !lists.Read(m_CalibrationTrace.GetCount(), calibration))
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    else
    {
        // The bare lists of the first version-33 files: only when the rest
        // of the stream is exactly two valid lists. Anything else is a
        // newer program's fields.
        if (storedVersion != kFilledSignalVersion || got == wanted)
            return false;
        CFilledListReader lists(rest.data(), rest.size());
        if (!lists.Read(m_InspectionTrace.GetCount(), inspection) ||
            !lists.Read(m_CalibrationTrace.GetCount(), calibration) || !lists.AtEnd())
            return false;
    }
    m_InspectionTrace.SetFilledStretches(std::move(inspection));
    m_CalibrationTrace.SetFilledStretches(std::move(calibration));
    return true;
}

void CCorvaneDoc::LoadData(CArchive& ar)
{
    const int storedVersion = ReadInt(ar);
    // A newer file is read as far as this program knows it (version 32 and
    // the filled stretches when they are there); saving it again writes this
    // program's version.
    m_nFileVersion = std::min(storedVersion, kFileVersion);
    const int version = m_nFileVersion;
    m_loadedLinkMaxSpeed.reset();

    LoadHeaderRows(ar, version);
    if (version < kShopVersion)
        return;
    // The rows after a trace that stopped part way cannot be found: the
    // file fails to load rather than open in part, where the next save
    // would write it back without them.
    if (!LoadTraceAndDisplayRows(ar, version))
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    LoadRecordRows(ar, version);
    LoadLaterRows(ar, version);
    if (storedVersion > kFileVersion && version == kFileVersion &&
        LoadFilledStretches(ar, storedVersion))
        m_nFileVersion = kFilledSignalVersion;
}

// Rows 2 to 10, read from every file, with what the first versions held
// among them.
void CCorvaneDoc::LoadHeaderRows(CArchive& ar, int version)
{
    ar >> m_strCustomerName >> m_strInspectorName;
    // Files before version 14 know no program or firmware version.
    m_nSoftwareVersion = 0;
    m_nFirmwareVersion = 0;
    if (version < kFirstVersionWithoutObsoleteHeaderTexts)
    {
        ReadText(ar);
        ReadText(ar);
    }
    ar >> m_strSerialNumber;
    m_strSerialNumber.MakeUpper();
    ar >> m_strComments;
    ReadText(ar); // the port name: the document keeps its own setting
    if (version < kFirstVersionWithoutObsoleteNumbers)
    {
        ReadInt(ar);
        ReadInt(ar);
    }
    ar >> m_nInspectionResult;
    m_InspectionDate = COleDateTime::FromLegacyTime(ReadLegacyTime(ar));
    ar >> m_strManufacturer >> m_strReserved;
    if (version < kFirstVersionWithoutObsoleteNumbers)
        ReadObsoleteTraceNodes(ar);
}

// The list of trace nodes the first versions held: read and dropped. A node
// may appear twice (a reference back to one read before); each is deleted
// once.
void CCorvaneDoc::ReadObsoleteTraceNodes(CArchive& ar)
{
    AfxEnsureClassRegistered(RUNTIME_CLASS(CTraceNode));
    const DWORD_PTR count = ar.ReadCheckedCount(kMinTaggedObjectSize);
    std::set<CObject*> seen;
    std::vector<std::unique_ptr<CObject>> nodes;
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        CObject* node = ar.ReadObject(RUNTIME_CLASS(CTraceNode));
        if (node != nullptr && seen.insert(node).second)
            nodes.emplace_back(node);
    }
}

// Rows 11 to 24: the shop, the inspection trace, the display settings and
// the calibration trace. False when a trace record of a version that cannot
// be read to its end stopped the reading.
bool CCorvaneDoc::LoadTraceAndDisplayRows(CArchive& ar, int version)
{
    ar >> m_strShopName >> m_strShopAddress >> m_strShopAddress2 >> m_strShopCity >>
        m_strShopPhone >> m_strShopEmail >> m_strUnitSerialNumber;
    if (version >= kObsoleteTextFirstVersion && version <= kObsoleteTextLastVersion)
        ReadText(ar);
    if (version < kInspectionTraceVersion)
        return true;
    m_InspectionTrace.Serialize(ar);
    if (IsPartlyReadTrace(m_InspectionTrace))
        return false;
    if (version < kDisplayVersion)
        return true;
    double zoom = 1.0;
    ar >> m_nDisplayType >> zoom >> m_nCalHalfHeight;
    m_dZoom.store(zoom);
    if (version < kBaselineVersion)
        return true;
    ar >> m_dBaseline;
    if (version < kCalibrationTraceVersion)
        return true;
    ar >> m_nDataSource;
    m_CalibrationTrace.Serialize(ar);
    return !IsPartlyReadTrace(m_CalibrationTrace);
}

bool CCorvaneDoc::IsPartlyReadTrace(const CAngularTrace& trace) const
{
    const int loaded = trace.GetLoadedVersion();
    return loaded >= kFirstPartlyReadTraceVersion && loaded <= kLastPartlyReadTraceVersion;
}

// Rows 25 to 40.
void CCorvaneDoc::LoadRecordRows(CArchive& ar, int version)
{
    if (version < kLegacyDatesVersion)
        return;
    m_MfgDate = COleDateTime::FromLegacyDate(ReadLegacyTime(ar));
    m_LastHydroDate = COleDateTime::FromLegacyDate(ReadLegacyTime(ar));
    m_LastCRDate = COleDateTime::FromLegacyDate(ReadLegacyTime(ar));
    if (version < kFormVersion)
        return;
    m_PSIFormData.Serialize(ar);
    if (version < kSweepVersion)
        return;
    CTimeSpan onTime;
    ar >> onTime;
    m_UnitOnTime = COleDateTimeSpan::FromTimeSpan(onTime);
    m_FrequencySweepData.Serialize(ar);
    if (version < kSavedToDatabaseVersion)
        return;
    ar >> m_nSavedToDatabase;
    if (version < kCalibrationResultVersion)
        return;
    m_CalibrationResult.Serialize(ar);
    if (version < kVersionsVersion)
        return;
    ar >> m_nSoftwareVersion >> m_nFirmwareVersion;
    if (version < kMaxSpeedVersion)
        return;
    ar >> m_nMaxProbeSpeed;
    SetLinkMaxSpeed(m_nMaxProbeSpeed);
    if (version < kProbeVersion)
        return;
    ar >> m_nProbeID >> m_nGraphScrollPos;
    if (version < kCalibratedByVersion)
        return;
    ar >> m_strCalibratedBy;
    if (version < kAccelerometerVersion)
        return;
    m_Accelerometer.Serialize(ar);
    if (version < kAlloyVersion)
        return;
    ar >> m_nAlloyCode;
}

// Rows 41 to 60.
void CCorvaneDoc::LoadLaterRows(CArchive& ar, int version)
{
    if (version < kShopStateVersion)
        return;
    ar >> m_strShopState >> m_strShopZip;
    if (version < kShopCodeVersion)
        return;
    ar >> m_strShopCode;
    if (version < kSpecificationVersion)
        return;
    ar >> m_strSpecification;
    if (version < kProbeSerialVersion)
        return;
    ar >> m_strProbeSerialNumber;
    if (version < kAccelTypeVersion)
        return;
    ar >> m_nProbeAccelType;
    if (version < kProbeCalibrationVersion)
        return;
    ar >> m_nProbeCalValue1 >> m_nProbeCalValue2 >> m_nProbeCalValue3;
    if (version < kCalStdSerialVersion)
        return;
    ar >> m_strCalStdSerialNumber;
    if (version < kFactoryDateVersion)
        return;
    ar >> m_FactoryCalibrationDate;
    if (version < kDatesVersion)
        return;
    ar >> m_MfgDate >> m_LastHydroDate >> m_LastCRDate >> m_UnitOnTime;
    if (version < kInspectionDateVersion)
        return;
    ar >> m_InspectionDate;
    if (version < kRINVersion)
        return;
    ar >> m_strShopRIN;
    if (version < kHydroVersion)
        return;
    m_HydroData.Serialize(ar);
    if (version < kMeasurementsVersion)
        return;
    m_QDMeasurementList1.Serialize(ar);
    m_QDMeasurementList2.Serialize(ar);
}

void CCorvaneDoc::SetLinkMaxSpeed(int speed)
{
    if (m_bLoadTarget)
        m_loadedLinkMaxSpeed = speed;
    else
        m_pUnitLink->SetMaxSpeed(speed);
}
