// Opening and saving a full inspection data file (two full traces of 100
// turns, the accelerometer picture, a filled form, hydro samples and twenty
// pit-depth measurements with their pictures) beside copying the same file,
// which is the floor any reader and writer of it stands on. Saving includes
// the ".bak" copy and the write through a temporary file that is flushed to
// the disk and renamed over the old one.

#include "document/CorvaneDoc.h"
#include "base/MemFile.h"
#include "base/MessageBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr int kStepsPerTurn = CAngularTrace::kStepsPerTurn;
// Samples are placed around the trace's middle: turns run from -50 to 49, so they fill kMiddle -
// 50 turns up to one step before kMiddle + 50 turns.
constexpr int kMiddle = CAngularTrace::kDefaultCount / 2;
constexpr int kTurns = 100;
constexpr int kMeasurementsPerList = 10;
constexpr size_t kPictureBytes = 60 * 1024;
constexpr int kHydroSamples = 600;

// A recorded signal: baseline drift, noise and a crack.
void FillTrace(CAngularTrace& trace, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 4.0);
    for (int turn = -kTurns / 2; turn < kTurns / 2; ++turn)
    {
        for (int step = 0; step < kStepsPerTurn; ++step)
        {
            // A baseline of 520 drifts by up to 30 along a slow sine, with normal noise of
            // deviation 4 added. The fixed seed makes each trace the same on every run.
            double value =
                520 + 30 * std::sin((turn * kStepsPerTurn + step) / 5000.0) + noise(random);
            // The crack lies in turns 0 to 5 at steps 671 to 729. It adds 400 at step 700 and less
            // in a straight line toward the edges; step 710, for example, gets 400 * 20 / 30,
            // about 267.
            if (turn >= 0 && turn < 6 && std::abs(step - 700) < 30)
                value += 400 * (30 - std::abs(step - 700)) / 30.0;
            // The value is clamped to 0..1023 before it is cast to int.
            trace.SetSample(kMiddle + turn * kStepsPerTurn + step,
                            static_cast<int>(std::clamp(value, 0.0, 1023.0)));
        }
    }
}

// JPEG pictures hardly compress: random bytes between the markers.
CQDMeasurement::Picture Picture(std::mt19937& random)
{
    CQDMeasurement::Picture bytes(kPictureBytes);
    std::uniform_int_distribution<int> value(0, 255);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<BYTE>(value(random)); });
    // The start and end markers of a JPEG are set around the random body.
    bytes[0] = 0xFF;
    bytes[1] = 0xD8;
    bytes[bytes.size() - 2] = 0xFF;
    bytes[bytes.size() - 1] = 0xD9;
    return bytes;
}

void FillInspection(CCorvaneDoc& doc)
{
    doc.m_strCustomerName = "Blue Water Diving";
    doc.m_strInspectorName = "A. Inspector";
    doc.m_strSerialNumber = "P1234567";
    doc.m_strManufacturer = "Maker";
    doc.m_strSpecification = "DOT-3AL";
    doc.m_strComments = "Analysis Results: Found 1 crack in recorded data that is longer than 1 "
                        "thread.\r\n";
    FillTrace(doc.m_InspectionTrace, 1);
    FillTrace(doc.m_CalibrationTrace, 2);
    // The 2000 readings lie on a circle of radius 900 around 2048. Since 2000 / 318 is about 6.29
    // radians, they go close to one full turn.
    for (int i = 0; i < 2000; ++i)
        doc.m_Accelerometer.AddReading(static_cast<WORD>(2048 + 900 * std::cos(i / 318.0)),
                                       static_cast<WORD>(2048 + 900 * std::sin(i / 318.0)));
    doc.m_PSIFormData.m_strOwnerAddress = "1 Harbour Road";
    doc.m_PSIFormData.m_strRemarks = "Passed.";
    doc.m_PSIFormData.m_strCylinderModel = "S80";
    for (int i = 0; i < kHydroSamples; ++i)
        doc.m_HydroData.Add(std::make_unique<CHydroAcqSingleDataNode>(
            i * 0.1, std::min(3000.0, i * 10.0), i * 0.15, i % 2));
    // A single generator with seed 3 feeds all twenty pictures, so each picture differs from the
    // others but is the same from run to run.
    std::mt19937 random(3);
    for (CQDMeasurementList* list : {&doc.m_QDMeasurementList1, &doc.m_QDMeasurementList2})
    {
        for (int i = 0; i < kMeasurementsPerList; ++i)
        {
            auto measurement = std::make_unique<CQDMeasurement>();
            measurement->m_depth = 0.01 * (i + 1);
            measurement->m_strDescription.Format("pit %d", i);
            measurement->SetPicture(Picture(random));
            list->AddMeasurement(std::move(measurement));
        }
    }
}

class Fixture
{
public:
    // The folder name carries the process id, so runs at the same time do not collide. Messages go
    // to stderr and answer IDOK, so no dialog waits for a user. If the first save fails, the run
    // aborts, since every benchmark needs the file.
    Fixture()
        : m_folder(std::filesystem::temp_directory_path() /
                   ("corvane-datafile-bench-" + std::to_string(::getpid())))
    {
        SetMessageBoxHandler(
            [](const CString& text, const CString&, UINT)
            {
                std::fprintf(stderr, "message: %s\n", text.GetString());
                return IDOK;
            });
        std::filesystem::create_directories(m_folder);
        FillInspection(m_doc);
        if (!m_doc.OnSaveDocument(Path("inspection.crv").c_str()))
            std::abort();
        // The saved file's size is the byte count behind every rate in this file, including the
        // memory and copy benchmarks.
        m_fileBytes = std::filesystem::file_size(Path("inspection.crv"));
    }
    ~Fixture()
    {
        // The error_code form keeps the destructor from throwing if removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string Path(const char* name) const { return (m_folder / name).string(); }
    CCorvaneDoc& Document() { return m_doc; }
    std::int64_t FileBytes() const { return static_cast<std::int64_t>(m_fileBytes); }

private:
    std::filesystem::path m_folder;
    CCorvaneDoc m_doc;
    std::uintmax_t m_fileBytes = 0;
};

// Built on first use and shared by all benchmarks, so the document is filled and saved only once.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_OpenFullInspection(benchmark::State& state)
{
    Fixture& fixture = Shared();
    CCorvaneDoc& doc = fixture.Document();
    const std::string path = fixture.Path("inspection.crv");
    for (auto _ : state)
    {
        // Each open reads into the one shared document, replacing its contents. Benchmarks after
        // this one therefore work on what was read back from the file.
        if (!doc.OnOpenDocument(path.c_str()))
            state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(state.iterations() * fixture.FileBytes());
    state.counters["file_bytes"] = static_cast<double>(fixture.FileBytes());
}
BENCHMARK(BM_OpenFullInspection)->Unit(benchmark::kMillisecond);

void BM_SaveFullInspection(benchmark::State& state)
{
    Fixture& fixture = Shared();
    CCorvaneDoc& doc = fixture.Document();
    // A file of its own, so the saves leave inspection.crv as the fixture wrote it.
    const std::string path = fixture.Path("saved.crv");
    for (auto _ : state)
    {
        if (!doc.OnSaveDocument(path.c_str()))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * fixture.FileBytes());
}
BENCHMARK(BM_SaveFullInspection)->Unit(benchmark::kMillisecond);

// The stream alone, into memory, as "Save To Database" writes it.
void BM_StoreFullInspectionToMemory(benchmark::State& state)
{
    Fixture& fixture = Shared();
    CCorvaneDoc& doc = fixture.Document();
    for (auto _ : state)
    {
        // A new memory file on each iteration, so each pass starts empty. Closing the archive
        // flushes it before the length is read.
        CMemFile file(10240);
        CArchive ar(&file, CArchive::store);
        doc.SerializeData(ar, FALSE);
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetBytesProcessed(state.iterations() * fixture.FileBytes());
}
BENCHMARK(BM_StoreFullInspectionToMemory)->Unit(benchmark::kMillisecond);

void BM_CopyFullInspectionFile(benchmark::State& state)
{
    Fixture& fixture = Shared();
    const std::string from = fixture.Path("inspection.crv");
    const std::string to = fixture.Path("copy.crv");
    for (auto _ : state)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() * fixture.FileBytes());
}
BENCHMARK(BM_CopyFullInspectionFile)->Unit(benchmark::kMillisecond);

// The copy flushed to the disk, as the save flushes its file.
void BM_CopyFullInspectionFileSynced(benchmark::State& state)
{
    Fixture& fixture = Shared();
    const std::string from = fixture.Path("inspection.crv");
    const std::string to = fixture.Path("copy.crv");
    for (auto _ : state)
    {
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        // The copy is opened only to fsync it. A failed open or sync marks the run as an error,
        // and only a valid descriptor is closed.
        const int fd = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            state.SkipWithError("sync failed");
        if (fd >= 0)
            ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * fixture.FileBytes());
}
BENCHMARK(BM_CopyFullInspectionFileSynced)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
