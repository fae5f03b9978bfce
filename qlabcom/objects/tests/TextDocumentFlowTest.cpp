// Wrapped text flowing around the pictures and groups that its document
// draws over it.

#include "objects/tests/RecordingDocument.h"

#include "objects/BitmapObj.h"
#include "objects/GrpObj.h"
#include "objects/RectObj.h"
#include "objects/TextObj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace documentflow
{

const char* const kInspection =
    "The cylinder was inspected inside and outside, its thread checked, then filled with "
    "water and taken to its test pressure; the permanent expansion stayed well below the "
    "limit, so it passed and was stamped.";

std::unique_ptr<CTextObj> MakeFlowingText(const CRect& rect)
{
    auto text = std::make_unique<CTextObj>();
    text->m_rect = rect;
    text->m_logpen.lopnStyle = 5;
    text->m_logbrush.lbStyle = 1;
    std::memset(text->m_font.lf.lfFaceName, 0, LF_FACESIZE);
    std::strcpy(text->m_font.lf.lfFaceName, "Arial");
    text->m_font.lf.lfCharSet = 0;
    text->m_font.lf.lfWeight = 400;
    text->m_font.SetSize(200);
    text->m_nBaseSize = 200;
    text->SetTextControlMode(3); // wraps at the frame, characters keep their size
    text->m_bFlowAround = 1;
    return text;
}

// How many laid-out runs with characters cover part of `area`.
int RunsOver(const CTextObj& text, const CRect& area)
{
    int over = 0;
    for (const auto& run : text.GetRuns())
    {
        const CRect box(run->m_x, run->m_y - run->m_nAscent, run->m_x + run->m_nAdvance,
                        run->m_y - run->m_nAscent + run->m_nLineHeight);
        CRect common;
        if (run->m_nAdvance > 0 && common.IntersectRect(box, area))
            ++over;
    }
    return over;
}

int CharactersLaidOut(const CTextObj& text)
{
    int count = 0;
    for (const auto& run : text.GetRuns())
        count += static_cast<int>(run->GetSize());
    return count;
}

} // namespace documentflow

using namespace documentflow;

TEST(TextDocumentFlow, LinesFlowAroundPicturesAndGroupsDrawnOverTheText)
{
    const CRect frame(0, 0, 3000, 3000);
    const CRect spot(1200, 300, 1800, 900);
    enum Kind
    {
        Picture,
        AnchoredPicture,
        Group,
        Rectangle
    };
    struct Case
    {
        const char* name;
        Kind kind;
        bool before; // stands before the text in the list
        bool obstacle;
    } cases[] = {
        {"picture after", Picture, false, true},
        // The anchoring move is for the text's own children: a picture of
        // the page stays where it is.
        {"anchored picture after", AnchoredPicture, false, true},
        {"group after", Group, false, true},
        {"picture before", Picture, true, false},
        {"rectangle after", Rectangle, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingDocument document;
        auto text = MakeFlowingText(frame);
        std::unique_ptr<CTlObj> other;
        if (c.kind == Group)
        {
            auto group = std::make_unique<CGrpObj>();
            group->AddMember(new CRectObj(spot));
            other = std::move(group);
        }
        else if (c.kind == Rectangle)
            other = std::make_unique<CRectObj>(spot);
        else
        {
            auto picture = std::make_unique<CBitmapObj>();
            picture->m_dwImageOption = c.kind == AnchoredPicture ? 1 : 0;
            other = std::move(picture);
        }
        other->m_rect = spot;
        document.m_objects = c.before ? std::vector<CTlObj*>{other.get(), text.get()}
                                      : std::vector<CTlObj*>{text.get(), other.get()};
        text->SetDocument(&document);
        other->SetDocument(&document);
        ASSERT_TRUE(text->SetPlainText(kInspection));

        EXPECT_EQ(CharactersLaidOut(*text), static_cast<int>(std::strlen(kInspection)));
        EXPECT_EQ(other->GetNormalRect(), spot);
        if (c.obstacle)
        {
            CRect expected = spot;
            expected.InflateRect(10, 10);
            ASSERT_EQ(text->GetObstacles().size(), 1u);
            EXPECT_EQ(text->GetObstacles().front(), expected);
            EXPECT_EQ(RunsOver(*text, spot), 0);
            bool split = false; // a line goes on beside the obstacle
            for (const auto& run : text->GetRuns())
                split = split || run->m_bWrapEnd == 2;
            EXPECT_TRUE(split);
        }
        else
        {
            EXPECT_TRUE(text->GetObstacles().empty());
            EXPECT_GT(RunsOver(*text, spot), 0);
        }
    }
}

TEST(TextDocumentFlow, ObstaclesAreRelativeToTheTextAndFollowItsChildren)
{
    // A text away from the page's corner with a child of its own: the
    // child's obstacle comes first, then the page's picture, both measured
    // from the text's corner.
    RecordingDocument document;
    auto text = MakeFlowingText(CRect(500, 400, 3500, 3400));
    auto* child = new CRectObj(CRect(600, 500, 900, 700));
    child->m_rect = CRect(600, 500, 900, 700);
    text->GetMembers()->AddTail(child);
    text->GetMembers()->SetOwner(text.get());
    auto picture = std::make_unique<CBitmapObj>();
    picture->m_rect = CRect(2500, 2600, 2000, 2200); // drawn from the far corner
    document.m_objects = {text.get(), picture.get()};
    text->SetDocument(&document);
    ASSERT_TRUE(text->SetPlainText(kInspection));

    ASSERT_EQ(text->GetObstacles().size(), 2u);
    EXPECT_EQ(text->GetObstacles()[0], CRect(90, 90, 410, 310));
    EXPECT_EQ(text->GetObstacles()[1], CRect(1490, 1790, 2010, 2210));

    // Without a document only the child counts; nor does a document that
    // holds the text in none of its lists add anything.
    text->SetDocument(nullptr);
    text->LayOut();
    EXPECT_EQ(text->GetObstacles().size(), 1u);
    RecordingDocument elsewhere;
    elsewhere.m_objects = {picture.get()};
    text->SetDocument(&elsewhere);
    text->LayOut();
    EXPECT_EQ(text->GetObstacles().size(), 1u);
}
