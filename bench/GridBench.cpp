// The grid over an ODBC source of 100 000 rows on the embedded database:
// time to the first painted screen, a repaint after a page down and after a
// jump to the last row, and the memory the process holds after each (which
// must not grow with the row count: the source keeps a window of rows); and
// a wheel step of three rows, its pixels moved and the strip drawn, beside
// the same step repainted whole.
#include "gdi/ImageDC.h"
#include "grid/GridCtrl.h"
#include "grid/GridODBCDataSource.h"
#include "grid/GridPixels.h"
#include "odbc/Database.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
constexpr long kRows = 100000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

class PagingGrid : public CGridCtrl
{
public:
    int OnRowsPastEnd(long rowCount, long wanted, long found) override
    {
        if (found > 0)
            SetNumberRows(rowCount + found, 0);
        return 0;
    }
};

std::string DatabasePath()
{
    static std::string path = []
    {
        setenv("ODBCSYSINI", CORVANE_BENCH_ODBC_SYSINI, 0);
        std::string file = (std::filesystem::temp_directory_path() /
                            ("corvane-grid-bench-" + std::to_string(getpid()) + ".db"))
                               .string();
        std::filesystem::remove(file);
        CDatabase db;
        db.OpenEx(("DRIVER={SQLite3};Database=" + file).c_str());
        db.ExecuteSQL("CREATE TABLE Inspections (ID INTEGER PRIMARY KEY, SerialNo VARCHAR(30), "
                      "Owner VARCHAR(50), Pressure DOUBLE, Tested TIMESTAMP, Result VARCHAR(10))");
        db.ExecuteSQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "100000) INSERT INTO Inspections SELECT i, 'SN' || i, 'Shop ' || (i % 97), "
                      "i * 1.5, '2026-01-01 10:00:00', CASE i % 3 WHEN 0 THEN 'Fail' ELSE "
                      "'Pass' END FROM n");
        db.Close();
        std::atexit([] { std::filesystem::remove(DatabasePath()); });
        return file;
    }();
    return path;
}

long ResidentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Screen
{
    PagingGrid grid;
    CGridODBCDataSource source;
    CImageDC dc{kWidth, kHeight};

    Screen()
    {
        // The driver steps through the result as it is fetched instead of
        // reading it whole when the query runs.
        source.m_connectText =
            CString("DRIVER={SQLite3};StepAPI=1;Database=") + DatabasePath().c_str();
        source.Open("", "SELECT ID, SerialNo, Owner, Pressure, Tested, Result FROM Inspections "
                        "ORDER BY ID");
        int index = grid.AddDataSource(&source);
        grid.SetDefaultDataSource(index);
        grid.SizeToDataSource(index);
        grid.SetUniformRowHeight(1);
        grid.SetHighlightRow(1);
        grid.SetDefFontByIndex(grid.AddFont("Liberation Sans", -13, 400));
        grid.OnAttached(nullptr);
        grid.SetClientSize(kWidth, kHeight);
    }
    void Paint()
    {
        grid.PaintArea(&dc, CRect(0, 0, kWidth, kHeight));
        dc.Flush();
    }
};

// The area's picture as the window layer keeps it: a scroll moves its
// pixels and draws the hinted cells; anything else repaints it whole.
class PictureWindows : public CGridWindows
{
public:
    explicit PictureWindows(Screen& screen) : m_screen(screen) {}
    void MoveChildren(const CRect*) override {}
    // Only the area is drawn here; the headings are not.
    void Invalidate(int section) override { m_whole = m_whole || section <= 1; }
    // A rectangle is drawn by itself, as the window draws it (rows found
    // while a strip is drawn are drawn next).
    void InvalidateAreaRect(const CRect& rect) override
    {
        m_screen.grid.HintAreaRect(m_pending, rect);
    }
    bool ScrollArea(int dx, int dy, const CRect& moved, CGridDrawHints& hints) override
    {
        MoveGridPixels(m_screen.dc.GetSurface(), moved, dx, dy);
        m_screen.grid.PaintArea(&m_screen.dc, hints);
        return true;
    }
    void UpdateNow() override {}
    void UpdateScrollBars() override {}
    void FocusArea() override {}
    bool AreaHasFocus() const override { return true; }
    int TrackPopupMenu(const CPoint&) override { return 0; }
    void OpenDropList(int, const CRect&, const std::vector<CString>&, CFont*) override {}
    void CloseDropList() override {}
    void SetRightToLeft(bool) override {}
    // Repaints whole what was asked for whole.
    void Settle()
    {
        if (m_whole)
            m_screen.Paint();
        else if (m_pending.RangeCount() > 0)
            m_screen.grid.PaintArea(&m_screen.dc, m_pending);
        m_whole = false;
        m_pending.Clear();
    }

private:
    Screen& m_screen;
    bool m_whole = false;
    CGridDrawHints m_pending;
};

void WheelSteps(benchmark::State& state, bool movePixels)
{
    Screen screen;
    PictureWindows windows(screen);
    screen.grid.SetWindows(&windows);
    screen.Paint();
    for (auto _ : state)
    {
        if (screen.grid.GetTopRow() > kRows - 200)
        {
            state.PauseTiming();
            screen.grid.SetTopRow(0);
            windows.Settle();
            state.ResumeTiming();
        }
        if (!movePixels)
            screen.grid.EnableScrollHints(1, 0); // a thumb hint forces whole repaints
        screen.grid.SetTopRow(screen.grid.GetTopRow() + 3);
        windows.Settle();
        screen.dc.Flush();
    }
    screen.grid.SetWindows(nullptr);
}

void BM_WheelStepMovesPixels(benchmark::State& state)
{
    WheelSteps(state, true);
}
BENCHMARK(BM_WheelStepMovesPixels)->Unit(benchmark::kMillisecond);

void BM_WheelStepRepaintsWhole(benchmark::State& state)
{
    WheelSteps(state, false);
}
BENCHMARK(BM_WheelStepRepaintsWhole)->Unit(benchmark::kMillisecond);

void BM_FirstScreen(benchmark::State& state)
{
    DatabasePath();
    for (auto _ : state)
    {
        Screen screen;
        screen.Paint();
        benchmark::DoNotOptimize(screen.grid.GetNumberRows());
    }
    state.counters["rss_kib"] = static_cast<double>(ResidentKiB());
}
BENCHMARK(BM_FirstScreen)->Unit(benchmark::kMillisecond);

void BM_PageDownRepaint(benchmark::State& state)
{
    Screen screen;
    screen.Paint();
    for (auto _ : state)
    {
        if (screen.grid.GetCurrentRow() > kRows - 200)
        {
            state.PauseTiming();
            screen.grid.GotoRow(0);
            state.ResumeTiming();
        }
        screen.grid.StepCurrentRow(3);
        screen.Paint();
    }
    state.counters["rss_kib"] = static_cast<double>(ResidentKiB());
    state.counters["cached_rows"] =
        static_cast<double>(screen.source.GetRecordset()->GetCachedRows());
}
BENCHMARK(BM_PageDownRepaint)->Unit(benchmark::kMillisecond);

// From the first screen to the last row: all rows are read past on the way,
// but only a window of them is kept.
void BM_JumpToLastRow(benchmark::State& state)
{
    long rows = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto screen = std::make_unique<Screen>();
        screen->Paint();
        state.ResumeTiming();
        screen->grid.GotoRow(kRows - 1);
        screen->Paint();
        rows = screen->grid.GetNumberRows();
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rss_kib"] = static_cast<double>(ResidentKiB());
}
BENCHMARK(BM_JumpToLastRow)->Unit(benchmark::kMillisecond)->Iterations(3);

// The repaint alone once the view stands on the last rows.
void BM_RepaintAtLastRow(benchmark::State& state)
{
    Screen screen;
    screen.Paint();
    screen.grid.GotoRow(kRows - 1);
    screen.Paint();
    for (auto _ : state)
        screen.Paint();
    state.counters["rss_kib"] = static_cast<double>(ResidentKiB());
    state.counters["cached_rows"] =
        static_cast<double>(screen.source.GetRecordset()->GetCachedRows());
}
BENCHMARK(BM_RepaintAtLastRow)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
