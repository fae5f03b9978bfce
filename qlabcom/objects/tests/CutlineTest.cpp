#include "objects/Cutline.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A sheet 2880 units along the feed whose shortest piece is 300 units.
class FixedSheet : public ICutlineDocument
{
public:
    bool GetCutlineSheet(CutlineSheet& out) override
    {
        out = sheet;
        return true;
    }
    CutlineSheet sheet = []
    {
        CutlineSheet s;
        s.valid = true;
        s.pageLength = 2880;
        s.labelRect = CRect(0, 0, 2880, 720);
        s.minimumFeedDots = 300;
        s.feedResolution = 720;
        return s;
    }();
};

std::vector<DWORD> Cuts(const CCutline& line)
{
    return line.GetCuts();
}
} // namespace

TEST(Cutline, WithoutCutsTheLabelIsOnePiece)
{
    FixedSheet sheet;
    CCutline line;
    line.SetDocument(&sheet);
    line.UpdateCuts();
    EXPECT_EQ(line.GetCutCount(false), 0);
    EXPECT_EQ(line.GetPieceRect(0, true), sheet.sheet.labelRect);
    // No document, or a sheet that turns cut marks off: no cuts at all.
    line.m_userCuts.Add(1000);
    sheet.sheet.flags = 0x10;
    line.UpdateCuts();
    EXPECT_EQ(line.GetCutCount(false), 0);
    line.SetDocument(nullptr);
    line.UpdateCuts();
    EXPECT_EQ(line.GetCutCount(false), 0);
}

TEST(Cutline, PeriodicCutsKeepTheirDistanceFromUserCuts)
{
    // The minimum piece is 300 units; the interval 720 cuts at 720, 1440
    // and 2160 (2880 is the label's end).
    struct Case
    {
        std::vector<DWORD> user;
        std::vector<DWORD> expected;
    };
    const Case cases[] = {
        {{}, {720, 1440, 2160}},
        // Exactly the minimum away is allowed.
        {{1020}, {720, 1020, 1440, 2160}},
        // Closer than the minimum: the periodic cut goes.
        {{1000}, {1000, 1440, 2160}},
        // Outside the printable range [300, 2580]: ignored.
        {{10, 2600}, {720, 1440, 2160}},
        // Placed in any order, cut in feed order.
        {{2400, 400}, {400, 720, 1440, 2400}},
    };
    FixedSheet sheet;
    for (const Case& c : cases)
    {
        CCutline line;
        line.SetDocument(&sheet);
        line.m_dwInterval = 720;
        for (DWORD cut : c.user)
            line.m_userCuts.Add(cut);
        line.UpdateCuts();
        EXPECT_EQ(Cuts(line), c.expected)
            << "first user cut " << (c.user.empty() ? 0 : c.user.front());
    }
}

TEST(Cutline, ShortIntervalIsRaisedAndLastPieceLimited)
{
    FixedSheet sheet;
    CCutline line;
    line.SetDocument(&sheet);
    line.m_dwInterval = 100;
    line.UpdateCuts();
    EXPECT_EQ(line.m_dwInterval, 300u);
    EXPECT_EQ(Cuts(line), (std::vector<DWORD>{300, 600, 900, 1200, 1500, 1800, 2100, 2400}));

    // A label that ends at 2700: a cut at 2500 would leave 200 units.
    sheet.sheet.labelRect.right = 2700;
    CCutline one;
    one.SetDocument(&sheet);
    one.m_userCuts.Add(1200);
    one.m_userCuts.Add(2500);
    one.UpdateCuts();
    EXPECT_EQ(one.GetCutCount(false), 2);
    EXPECT_EQ(one.GetCutCount(true), 1);
    EXPECT_EQ(one.GetPieceRect(0, true), CRect(0, 0, 1200, 720));
    EXPECT_EQ(one.GetPieceRect(1, true), CRect(1200, 0, 2700, 720));
    // Vertical sheets cut along y.
    sheet.sheet.vertical = true;
    sheet.sheet.labelRect = CRect(0, 0, 720, 2880);
    EXPECT_EQ(one.GetPieceRect(1, true), CRect(0, 1200, 720, 2500));
}
