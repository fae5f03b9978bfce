#include "graph/testing/PictureTools.h"

#include "document/CorvaneDoc.h"
#include "graph/CalibrationLabel.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "registry/testing/TempConfigHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using namespace graphtest;

namespace
{

constexpr int kMiddle = CAngularTrace::kDefaultCount / 2;
constexpr int kSteps = CAngularTrace::kStepsPerTurn;

int CountBlack(const CDib& dib, const CRect& box)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += dib.GetPixel(x, y) == kBlack ? 1 : 0;
    return count;
}

std::vector<BYTE> ReadFile(const CString& path)
{
    std::ifstream file(path.GetString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Keep(const CDib& dib, const char* name)
{
    CString error;
    CImageFile::Save(CString(name) + ".png", dib, ImageFormat::Png, error);
}

// Inside the outline on the picture's edge.
constexpr int kLine = 1;

class CalibrationLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_doc = std::make_unique<CCorvaneDoc>();
        m_doc->m_dBaseline = 100.0;
        m_doc->m_dZoom = 1.0;
    }
    // A calibration trace of `turns` turns at constant `value`, from
    // `firstTurn`.
    void FillTrace(int firstTurn, int turns, int value)
    {
        CAngularTrace& trace = m_doc->m_CalibrationTrace;
        ASSERT_TRUE(trace.Allocate(CAngularTrace::kDefaultCount));
        for (int i = 0; i < turns * kSteps; ++i)
            trace.SetSample(kMiddle + firstTurn * kSteps + i, value);
    }

    TempConfigHome m_config;
    std::unique_ptr<CCorvaneDoc> m_doc;
};

} // namespace

TEST_F(CalibrationLabelTest, PicturesAreFramedOneBitBitmapsOfTheirSize)
{
    FillTrace(0, 2, 611);
    using Picture = CCalibrationLabel::Picture;
    CCalibrationLabel label;
    CString paths[3];
    const Picture pictures[] = {Picture::Trace, Picture::Accelerometer, Picture::Sweep};
    for (int k = 0; k < 3; ++k)
    {
        CString error;
        paths[k] = label.WritePicture(pictures[k], *m_doc, &error);
        ASSERT_FALSE(paths[k].IsEmpty()) << error.GetString();
        const std::vector<BYTE> bytes = ReadFile(paths[k]);
        ASSERT_GT(bytes.size(), 62u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(bytes[28], 1); // one bit a pixel
        const auto dib = CImageFile::LoadBytes(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(dib);
        int width = 0;
        int height = 0;
        CCalibrationLabel::GetPictureSize(pictures[k], width, height);
        EXPECT_EQ(dib->GetWidth(), width);
        EXPECT_EQ(dib->GetHeight(), height);
        EXPECT_EQ(dib->GetBitCount(), 1);
        // The black outline over the whole white picture.
        EXPECT_EQ(dib->GetPixel(0, height / 4), kBlack);
        EXPECT_EQ(dib->GetPixel(width - 1, height / 4), kBlack);
        EXPECT_EQ(dib->GetPixel(width / 2, 0), kBlack);
        EXPECT_EQ(dib->GetPixel(width / 2, height - 1), kBlack);
        EXPECT_EQ(dib->GetPixel(1, height / 4), kWhite);
        EXPECT_EQ(dib->GetPixel(width - 2, height / 4), kWhite);
    }
    EXPECT_EQ(label.GetWrittenFiles().size(), 3u);
    // Every picture has a name of its own in the temporary folder, none in
    // the program's folder.
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);
    for (const CString& path : paths)
        EXPECT_EQ(std::filesystem::path(path.GetString()).parent_path(),
                  std::filesystem::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"));
}

TEST_F(CalibrationLabelTest, WrittenFilesGoWithTheLabel)
{
    CString path;
    {
        CCalibrationLabel label;
        path = label.WritePicture(CCalibrationLabel::Picture::Sweep, *m_doc);
        ASSERT_FALSE(path.IsEmpty());
        EXPECT_TRUE(std::filesystem::exists(path.GetString()));
    }
    EXPECT_FALSE(std::filesystem::exists(path.GetString()));
}

TEST_F(CalibrationLabelTest, TheTracePictureLaysTheTurnsSideBySide)
{
    // Two turns at 611 - 100 = 511 over the baseline: half height.
    FillTrace(0, 2, 611);
    const auto dib = CCalibrationLabel::MakePicture(CCalibrationLabel::Picture::Trace, *m_doc);
    ASSERT_TRUE(dib);
    Keep(*dib, "label-trace");
    // y = 300 - 511 * 300 / 1023 = 151, across both turns (600 pixels each).
    for (int x : {5, 300, 599, 600, 900, 1190})
        EXPECT_EQ(dib->GetPixel(x, 151), kBlack) << x;
    EXPECT_EQ(CountBlack(*dib, CRect(kLine, kLine, 1200 - kLine, 149)), 0);
    EXPECT_EQ(CountBlack(*dib, CRect(kLine, 154, 1200 - kLine, 300 - kLine)), 0);

    // A sample below the baseline or missing draws nothing; the line goes
    // on from the last point drawn. Heights above full scale stop at the top.
    FillTrace(0, 1, 611);
    for (int step = 600; step < 800; ++step)
        m_doc->m_CalibrationTrace.SetSample(kMiddle + step, 50);
    m_doc->m_CalibrationTrace.SetSample(kMiddle + 1000, 5000);
    const auto gaps = CCalibrationLabel::MakePicture(CCalibrationLabel::Picture::Trace, *m_doc);
    ASSERT_TRUE(gaps);
    Keep(*gaps, "label-trace-gaps");
    EXPECT_EQ(CountBlack(*gaps, CRect(kLine, 200, 1200 - kLine, 300 - kLine)), 0);
    EXPECT_GT(CountBlack(*gaps, CRect(1000 * 1200 / 1440 - 3, kLine, 1000 * 1200 / 1440 + 3, 5)),
              0);
}

TEST_F(CalibrationLabelTest, ATraceThatBeganBackwardsStaysInThePicture)
{
    // Turns -2 and -1 written; the trace spans turns -2 to 0 (its last
    // index stays at the start of turn 0), 400 pixels a turn. The first turn
    // recorded is placed at the left.
    FillTrace(-2, 2, 611);
    const auto dib = CCalibrationLabel::MakePicture(CCalibrationLabel::Picture::Trace, *m_doc);
    ASSERT_TRUE(dib);
    Keep(*dib, "label-trace-backwards");
    for (int x : {5, 399, 400, 795})
        EXPECT_EQ(dib->GetPixel(x, 151), kBlack) << x;
    EXPECT_EQ(CountBlack(*dib, CRect(803, kLine, 1200 - kLine, 300 - kLine)), 0);
}

TEST_F(CalibrationLabelTest, AnEmptyCalibrationGivesWhitePictures)
{
    ASSERT_TRUE(m_doc->m_CalibrationTrace.Allocate(CAngularTrace::kDefaultCount));
    const auto trace = CCalibrationLabel::MakePicture(CCalibrationLabel::Picture::Trace, *m_doc);
    ASSERT_TRUE(trace);
    EXPECT_EQ(CountBlack(*trace, CRect(kLine, kLine, 1200 - kLine, 300 - kLine)), 0);
    // The accelerometer picture without dots holds only its caption.
    const auto accelerometer =
        CCalibrationLabel::MakePicture(CCalibrationLabel::Picture::Accelerometer, *m_doc);
    ASSERT_TRUE(accelerometer);
    EXPECT_GT(CountBlack(*accelerometer, CRect(10, 10, 200, 40)), 30);
    EXPECT_EQ(CountBlack(*accelerometer, CRect(kLine, 60, 300 - kLine, 300 - kLine)), 0);
}

TEST_F(CalibrationLabelTest, AccelerometerDotsAreBlackSquaresAndTheSweepIsDrawnInBlack)
{
    // A ring of readings.
    for (int a = 0; a < 360; ++a)
    {
        const double r = a * 3.14159265 / 180;
        m_doc->m_Accelerometer.AddReading(static_cast<WORD>(2048 + 1500 * std::cos(r)),
                                          static_cast<WORD>(2048 + 1500 * std::sin(r)));
    }
    const auto dots =
        CCalibrationLabel::MakePicture(CCalibrationLabel::Picture::Accelerometer, *m_doc);
    ASSERT_TRUE(dots);
    Keep(*dots, "label-accelerometer");
    // The reading (3548, 2048): column 443, row 255, at (259, 149) in the
    // picture, a 3 x 3 square.
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
            EXPECT_EQ(dots->GetPixel(443 * 300 / 512 + dx, 255 * 300 / 512 + dy), kBlack);
    // The middle of the ring stays white.
    EXPECT_EQ(CountBlack(*dots, CRect(120, 120, 180, 180)), 0);

    CFrequencySweepData& sweep = m_doc->m_FrequencySweepData;
    for (int i = 0; i <= 100; ++i)
        sweep.m_amplitudes.Add(static_cast<DWORD>(200 + 12 * std::abs(i - 40)));
    sweep.m_nStartFrequency = 100000;
    sweep.m_nEndFrequency = 200000;
    sweep.m_nOperatingFrequency = 150000;
    const auto plot = CCalibrationLabel::MakePicture(CCalibrationLabel::Picture::Sweep, *m_doc);
    ASSERT_TRUE(plot);
    Keep(*plot, "label-sweep");
    // Curve, axis and labels all show black on the white picture: the
    // labels under the axis carry ink.
    EXPECT_GT(CountBlack(*plot, CRect(kLine, kLine, 300 - kLine, 300 - kLine)), 600);
    EXPECT_GT(CountBlack(*plot, CRect(kLine, 250, 300 - kLine, 300 - kLine)), 60);
}

// Zoom and baseline come from the data file, where a damaged one may hold
// any number: the picture is drawn as with the nearest in range, a zoom of
// 1e300 as one of a million, a baseline that is no number as 0.
TEST_F(CalibrationLabelTest, AZoomOrBaselineOutOfRangeDrawsAsTheNearestInRange)
{
    FillTrace(0, 2, 611);
    const auto picture = [this](double baseline, double zoom)
    {
        m_doc->m_dBaseline = baseline;
        m_doc->m_dZoom = zoom;
        return CCalibrationLabel::MakePicture(CCalibrationLabel::Picture::Trace, *m_doc);
    };
    const struct
    {
        double baseline, zoom, inRangeBaseline, inRangeZoom;
    } cases[] = {
        {100.0, 1e300, 100.0, 1e6},
        {100.0, -1e300, 100.0, -1e6},
        {std::nan(""), 0.5, 0.0, 0.5},
        {100.0, std::numeric_limits<double>::infinity(), 100.0, 1.0},
    };
    for (const auto& c : cases)
    {
        const auto drawn = picture(c.baseline, c.zoom);
        const auto expected = picture(c.inRangeBaseline, c.inRangeZoom);
        ASSERT_TRUE(drawn && expected);
        for (int y = 0; y < 300; y += 2)
            for (int x = 0; x < 1200; x += 7)
                ASSERT_EQ(drawn->GetPixel(x, y), expected->GetPixel(x, y))
                    << c.baseline << " " << c.zoom << " at " << x << "," << y;
    }
}
