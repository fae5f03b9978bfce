// A backup of a data folder of 200 MB of inspection files beside `zip -8 -r`
// of the same folder, in the same run: wall time (zip runs as a child
// process, so CPU time would not count it) and the archive's size. The files
// are written by the program's own writer: ten different inspections (full
// traces, some with pit-depth pictures), copied under varied serial numbers
// into customer folders until the folder holds 200 MB. Each iteration is a
// whole backup; for a median give --benchmark_repetitions=5 (the folder is
// made once for all of them).

#include "document/CorvaneDoc.h"
#include "base/MessageBox.h"
#include "backup/BackupRestore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr int kStepsPerTurn = CAngularTrace::kStepsPerTurn;
constexpr int kMiddle = CAngularTrace::kDefaultCount / 2;
constexpr int kTurns = 100;
constexpr int kDistinctInspections = 10;
constexpr std::uintmax_t kFolderBytes = 200ull * 1024 * 1024;
constexpr size_t kPictureBytes = 60 * 1024;

void FillTrace(CAngularTrace& trace, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 4.0);
    const double crackAt = 100 + seed % 1200;
    for (int turn = -kTurns / 2; turn < kTurns / 2; ++turn)
        for (int step = 0; step < kStepsPerTurn; ++step)
        {
            double value = 520 + 30 * std::sin((turn * kStepsPerTurn + step) / (4000.0 + seed)) +
                           noise(random);
            if (turn >= 0 && turn < 6 && std::abs(step - crackAt) < 30)
                value += 400 * (30 - std::abs(step - crackAt)) / 30.0;
            trace.SetSample(kMiddle + turn * kStepsPerTurn + step,
                            static_cast<int>(std::clamp(value, 0.0, 1023.0)));
        }
}

// A pit-depth picture: a JPEG hardly compresses, so random bytes stand in.
CQDMeasurement::Picture Picture(std::mt19937& random)
{
    CQDMeasurement::Picture bytes(kPictureBytes);
    std::uniform_int_distribution<int> value(0, 255);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<BYTE>(value(random)); });
    return bytes;
}

void FillInspection(CCorvaneDoc& doc, unsigned seed)
{
    doc.m_strCustomerName = "Blue Water Diving";
    doc.m_strInspectorName = "A. Inspector";
    doc.m_strSerialNumber.Format("P%07u", seed);
    doc.m_strManufacturer = "Maker";
    doc.m_strSpecification = "DOT-3AL";
    FillTrace(doc.m_InspectionTrace, seed * 2 + 1);
    FillTrace(doc.m_CalibrationTrace, seed * 2 + 2);
    for (int i = 0; i < 2000; ++i)
        doc.m_Accelerometer.AddReading(static_cast<WORD>(2048 + 900 * std::cos(i / 318.0)),
                                       static_cast<WORD>(2048 + 900 * std::sin(i / 318.0)));
    // Every third inspection has its pit-depth pictures.
    if (seed % 3 == 0)
    {
        std::mt19937 random(seed);
        for (int i = 0; i < 8; ++i)
        {
            auto measurement = std::make_unique<CQDMeasurement>();
            measurement->m_depth = 0.01 * (i + 1);
            measurement->SetPicture(Picture(random));
            doc.m_QDMeasurementList1.AddMeasurement(std::move(measurement));
        }
    }
}

class Fixture
{
public:
    Fixture()
        : m_root(fs::temp_directory_path() / ("corvane-backup-bench-" + std::to_string(::getpid())))
    {
        SetMessageBoxHandler(
            [](const CString& text, const CString&, UINT)
            {
                std::fprintf(stderr, "message: %s\n", text.GetString());
                return IDOK;
            });
        fs::create_directories(m_root / "Data");
        std::vector<fs::path> originals;
        for (int i = 0; i < kDistinctInspections; ++i)
        {
            CCorvaneDoc doc;
            FillInspection(doc, static_cast<unsigned>(i + 1));
            const fs::path path = m_root / ("original-" + std::to_string(i) + ".crv");
            if (!doc.OnSaveDocument(path.c_str()))
                std::abort();
            originals.push_back(path);
        }
        std::uintmax_t total = 0;
        for (int copy = 0; total < kFolderBytes; ++copy)
        {
            const fs::path& original = originals[static_cast<size_t>(copy) % originals.size()];
            const fs::path folder = m_root / "Data" / ("Customer " + std::to_string(copy % 25));
            fs::create_directories(folder);
            const fs::path target = folder / ("CUST-" + std::to_string(100000 + copy) + ".crv");
            fs::copy_file(original, target);
            total += fs::file_size(target);
            ++m_files;
        }
        m_folderBytes = total;
        for (const fs::path& original : originals)
            fs::remove(original);
        // The database and settings stand beside the folder, as at a shop.
        std::FILE* database = std::fopen((m_root / "corvane4.mdb").c_str(), "wb");
        std::string bytes(2 * 1024 * 1024, '\0');
        std::memcpy(bytes.data(), "SQLite format 3", 16);
        std::fwrite(bytes.data(), 1, bytes.size(), database);
        std::fclose(database);
        // The folder's 200 MB on the disk first, so that no run pays for
        // writing them back (the backup syncs its archive, zip does not).
        ::sync();
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    const fs::path& Root() const { return m_root; }
    std::uintmax_t FolderBytes() const { return m_folderBytes; }
    int Files() const { return m_files; }

private:
    fs::path m_root;
    std::uintmax_t m_folderBytes = 0;
    int m_files = 0;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void Report(benchmark::State& state, const Fixture& fixture, const fs::path& archive)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture.FolderBytes()));
    state.counters["folder_MB"] = static_cast<double>(fixture.FolderBytes()) / 1e6;
    state.counters["files"] = fixture.Files();
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive)) / 1e6;
}

// state.range(0): the threads the data files are compressed on; 0 is the
// program's own choice (every processor it may run on).
void BM_BackupAllData(benchmark::State& state)
{
    Fixture& fixture = Shared();
    const fs::path archive = fixture.Root() / "backup.crbak";
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    for (auto _ : state)
    {
        fs::remove(archive);
        corvane::records::BackupJob job;
        job.archivePath = archive.string();
        job.dataFolder = (fixture.Root() / "Data").string() + "/";
        job.databasePath = (fixture.Root() / "corvane4.mdb").string();
        job.exportSettings = [] { return std::string("Windows Registry Editor Version 5.00\n\n"); };
        job.threads = static_cast<unsigned>(state.range(0));
        corvane::records::BackupRestore backup(job);
        if (backup.Backup() != corvane::records::BackupRestore::Finished)
            state.SkipWithError(backup.LastStatus().c_str());
    }
    // The processor time of every thread, which the CPU column (this thread
    // only) does not show.
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    state.counters["cpu_all_threads_s"] = (seconds(after.ru_utime) + seconds(after.ru_stime) -
                                           seconds(before.ru_utime) - seconds(before.ru_stime)) /
                                          static_cast<double>(state.iterations());
    Report(state, fixture, archive);
}
BENCHMARK(BM_BackupAllData)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The same folder and database by Info-ZIP at the same level.
void BM_Zip8SameFolder(benchmark::State& state)
{
    Fixture& fixture = Shared();
    const fs::path archive = fixture.Root() / "zip8.zip";
    const std::string command = "cd '" + fixture.Root().string() + "' && zip -8 -r -q '" +
                                archive.string() + "' Data corvane4.mdb";
    for (auto _ : state)
    {
        fs::remove(archive);
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zip failed");
    }
    Report(state, fixture, archive);
}
BENCHMARK(BM_Zip8SameFolder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
