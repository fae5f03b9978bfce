#pragma once
// The probe's two-axis accelerometer: gravity seen by the two axes gives the
// probe's rotation angle. Each x/y reading becomes an angle in degrees about
// the middle of the recorded range; the last 20 angles give a noise figure;
// while the accelerometer calibration runs every reading is a dot in a square
// bit picture whose extremes give that middle.
//
// Threads: the acquisition thread is the only writer (AddReading,
// ComputeAngle) while the user-interface thread reads the picture, the
// extremes and the angles to draw them. Each of those values is an atomic
// written with a single store, so a reader sees it either old or new and
// never torn; the figures of one reading may mix with those of the next. The
// picture's bytes are plain bytes that the threads share only through atomic
// references. Reset, Copy and loading replace the whole record in blocks and
// must not run while the acquisition thread feeds it.

#include "base/Archive.h"
#include "base/Object.h"
#include "base/Point.h"
#include "base/Rect.h"

#include <array>
#include <atomic>
#include <vector>

class CDC;

class CAccelerometer : public CObject
{
    DECLARE_SERIAL(CAccelerometer)

public:
    static constexpr int kVersion = 1;
    static constexpr int kDefaultGridSide = 512;
    // A stored picture larger than this is taken for a damaged record.
    static constexpr int kMaxGridSide = 4096;
    static constexpr int kReadingCount = 20;
    // The dots of the picture and the black behind them.
    static constexpr COLORREF kDotColour = RGB(0, 200, 0);
    static constexpr COLORREF kGridBackground = RGB(0, 0, 0);

    CAccelerometer();
    ~CAccelerometer() override = default;

    // Clears the angles, the picture, the extremes and the range flag.
    void Reset();
    void Copy(const CAccelerometer& source);
    // Records a reading as a dot and widens the extremes.
    void AddReading(WORD x, WORD y);
    // The angle of the reading in degrees (0 to below 360) about the middle of
    // the extremes; it also goes into the ring of the last angles.
    float ComputeAngle(WORD x, WORD y);
    // Mean and sample standard deviation of the 20 last angles (slots never
    // written count as 0).
    void GetStatistics(float& mean, float& deviation) const;

    void Serialize(CArchive& ar) override;

    // The picture: side n, n / 8 bytes a row, bit (7 - column mod 8) of byte
    // row * n / 8 + column / 8, row 0 at the top (high y).
    int GetGridSide() const { return m_nGridSide; }
    int GetGridByteCount() const { return m_nGridSide * m_nGridSide / 8; }
    BYTE GetGridByte(int index) const;
    bool IsDotSet(int row, int column) const;
    // A copy of the picture's bytes, for drawing and storing.
    std::vector<BYTE> GetGridBytes() const;

    // The dot picture stretched over the largest square centred in `rect`
    // (the grid's bytes as the picture's bottom-up rows, so grid row 0 is
    // the bottom row), then "Angle: %.1f, Noise: %.1f" at (10, 50) in the
    // context's current font, text colour and background mode.
    void DrawPlot(CDC& dc, const CRect& rect) const;
    // The largest square centred in `rect`.
    static CRect SquareIn(const CRect& rect);

    int GetMinX() const { return m_nMinX.load(std::memory_order_relaxed); }
    int GetMaxX() const { return m_nMaxX.load(std::memory_order_relaxed); }
    int GetMinY() const { return m_nMinY.load(std::memory_order_relaxed); }
    int GetMaxY() const { return m_nMaxY.load(std::memory_order_relaxed); }
    bool IsRangeValid() const { return m_bRangeValid.load(std::memory_order_relaxed) != 0; }
    float GetReading(int slot) const;
    int GetRingPosition() const { return m_nRingPosition.load(std::memory_order_relaxed); }

private:
    void AllocateGrid(int side);
    BYTE LoadGridByte(size_t index) const;

    int m_nGridSide = 0;
    std::vector<BYTE> m_grid; // GetGridByteCount() bytes
    std::atomic<int> m_nMinX{0};
    std::atomic<int> m_nMaxX{0};
    std::atomic<int> m_nMinY{0};
    std::atomic<int> m_nMaxY{0};
    std::atomic<BOOL> m_bRangeValid{FALSE};
    std::array<std::atomic<float>, kReadingCount> m_readings{};
    std::atomic<int> m_nRingPosition{0};
};
