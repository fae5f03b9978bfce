// An embedded item on a label shows the picture its storage keeps: on the
// printed page, and on screen with its tracker. A damaged picture is told
// in the server's log and a box stands in its place; opening the item
// tells the user why nothing opens.

#include "server/testing/LabelWithItem.h"
#include "server/testing/ServerTestSupport.h"

#include "base/CommandOutput.h"
#include "base/ScriptedMessageBoxes.h"
#include "gdi/Dib.h"
#include "gdi/ImageDC.h"
#include "gdi/ImageFile.h"
#include "image/OlePresentation.h"
#include "image/testing/TestPictures.h"
#include "printing/TlPrinterInfo.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace servertest;

namespace
{
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPlaceholder = RGB(232, 232, 232);

bool Near(COLORREF a, COLORREF b, int within)
{
    return std::abs(GetRValue(a) - GetRValue(b)) < within &&
           std::abs(GetGValue(a) - GetGValue(b)) < within &&
           std::abs(GetBValue(a) - GetBValue(b)) < within;
}

// Pixels of the page near a colour.
int CountPixels(CDib& page, COLORREF colour)
{
    int count = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            count += Near(page.GetPixel(x, y) & 0xFFFFFF, colour, 40) ? 1 : 0;
    return count;
}

// Pixels of the placeholder's light grey where the item lies on a page of
// 100 dots an inch; the grey is told from the paper's white only by a
// narrow margin, and the text's smoothed edges lie elsewhere.
int PlaceholderPixels(CDib& page)
{
    const CRect dots(kItemRect.left * 100 / 720, kItemRect.top * 100 / 720,
                     kItemRect.right * 100 / 720, kItemRect.bottom * 100 / 720);
    int count = 0;
    for (int y = dots.top; y < std::min(dots.bottom, page.GetHeight()); ++y)
        for (int x = dots.left; x < std::min(dots.right, page.GetWidth()); ++x)
            count += Near(page.GetPixel(x, y) & 0xFFFFFF, kPlaceholder, 8) ? 1 : 0;
    return count;
}

class EmbeddedItem : public ServerTest
{
protected:
    // Opens the label, with the server's log kept.
    void Open(CTlDoc& document, const std::string& path)
    {
        document.SetMessageSink([this](const CString& text) { m_log.push_back(text); });
        ASSERT_TRUE(document.Open(path.c_str())) << document.GetLastError().GetString();
    }
    // The label as the view draws it, one label unit a pixel.
    static std::unique_ptr<CImageDC> Screen(CTlDoc& document, int flags)
    {
        auto screen = std::make_unique<CImageDC>(2880, 720);
        document.DrawObjects(screen.get(), nullptr, flags);
        screen->Flush();
        return screen;
    }

    std::vector<CString> m_log;
};
} // namespace

TEST_F(EmbeddedItem, ThePrintedPageShowsThePictureTheItemKeeps)
{
    WriteLabelWithItem(Path("shown.lbl"), std::vector<BYTE>(40, 1), "label 720 2880",
                       HalvesPresentation());
    CTlDoc document;
    Open(document, Path("shown.lbl"));
    EXPECT_TRUE(m_log.empty()) << m_log.front().GetString();
    CTlPrinterInfo* printer = GetPrinterList().FindPrinter("Save as PDF", 0);
    ASSERT_NE(printer, nullptr);
    document.GetCurrentPage().m_sheet.SetPrinter(printer);
    ASSERT_TRUE(document.DoPrint(0, "Shown,1")) << document.GetLastError().GetString();

    const std::string stem = Path("shown-page");
    ASSERT_EQ(CommandOutput("pdftoppm -r 100 -png -singlefile '" + Path("Shown.pdf") + "' '" +
                            stem + "' 2>&1"),
              "");
    CString error;
    std::unique_ptr<CDib> page = CImageFile::Load((stem + ".png").c_str(), error);
    ASSERT_NE(page, nullptr) << error.GetString();
    // The item is 1000 x 500 label units, 139 x 69 pixels at 100 dpi: half
    // of it red, half blue, and no placeholder box.
    const int red = CountPixels(*page, kRed);
    const int blue = CountPixels(*page, kBlue);
    EXPECT_GT(red, 4000);
    EXPECT_LT(red, 5600);
    EXPECT_NEAR(red, blue, 400);
    EXPECT_EQ(PlaceholderPixels(*page), 0);
}

TEST_F(EmbeddedItem, OnScreenTheTrackerGoesRoundThePicture)
{
    WriteLabelWithItem(Path("shown.lbl"), std::vector<BYTE>(40, 1), "label 720 2880",
                       HalvesPresentation());
    CTlDoc document;
    Open(document, Path("shown.lbl"));
    const int middle = (kItemRect.top + kItemRect.bottom) / 2;
    const int quarter = kItemRect.Width() / 4;

    // Not selected: the picture alone, up to its edge.
    auto plain = Screen(document, 0);
    EXPECT_EQ(plain->GetDevicePixel(kItemRect.left + quarter, middle), kRed);
    EXPECT_EQ(plain->GetDevicePixel(kItemRect.right - quarter, middle), kBlue);
    EXPECT_EQ(plain->GetDevicePixel(kItemRect.left + quarter, kItemRect.top), kRed);

    // Selected: an embedded item's solid border, the picture inside.
    auto selected = Screen(document, CTlOleObj::kSelectedFlag);
    for (int x = kItemRect.left; x < kItemRect.right; x += 50)
        EXPECT_EQ(selected->GetDevicePixel(x, kItemRect.top), RGB(0, 0, 0)) << x;
    EXPECT_EQ(selected->GetDevicePixel(kItemRect.left, middle), RGB(0, 0, 0));
    EXPECT_EQ(selected->GetDevicePixel(kItemRect.left + quarter, middle), kRed);
    EXPECT_EQ(selected->GetDevicePixel(kItemRect.right - quarter, middle), kBlue);
}

TEST_F(EmbeddedItem, AnItemWithoutAPictureItCanShowIsToldAndDrawsABox)
{
    const ImageBuffer whole = HalvesPresentation().front().bytes;
    const ImageBuffer cut(whole.begin(),
                          whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    // A registered format's name in place of the format's number.
    ImageBuffer named = {7, 0, 0, 0, 'N', 'a', 't', 'i', 'v', 'e', 0};
    named.insert(named.end(), whole.begin() + 8, whole.end());
    const struct
    {
        const char* what;
        std::vector<StorageNode> streams;
        const char* said;
    } cases[] = {
        {"no presentation", {}, "keeps no picture of itself"},
        {"cut short", {ItemStream("\002OlePres000", cut)}, "its data is longer than the stream"},
        {"kept in a registered format", {ItemStream("\002OlePres000", named)}, "\"Native\""},
    };
    for (const auto& c : cases)
    {
        m_log.clear();
        WriteLabelWithItem(Path("box.lbl"), std::vector<BYTE>(40, 1), "label 720 2880", c.streams);
        CTlDoc document;
        Open(document, Path("box.lbl"));
        ASSERT_EQ(m_log.size(), 1u) << c.what;
        EXPECT_NE(m_log[0].Find("\"Embedding 3\""), -1) << m_log[0].GetString();
        EXPECT_NE(m_log[0].Find(c.said), -1) << m_log[0].GetString();
        EXPECT_NE(m_log[0].Find("box.lbl"), -1) << m_log[0].GetString();
        auto screen = Screen(document, 0);
        EXPECT_EQ(screen->GetDevicePixel(kItemRect.left + 100, kItemRect.top + 20), kPlaceholder)
            << c.what;
    }
}

TEST_F(EmbeddedItem, OpeningTheItemTellsTheUserAndChangesNothing)
{
    WriteLabelWithItem(Path("shown.lbl"), std::vector<BYTE>(40, 1), "label 720 2880",
                       HalvesPresentation());
    CTlDoc document;
    Open(document, Path("shown.lbl"));
    auto* object = dynamic_cast<CTlOleObj*>(document.GetCurrentPage().m_objects.GetAt(1));
    ASSERT_NE(object, nullptr);
    auto* item = dynamic_cast<CTlItem*>(object->GetItem());
    ASSERT_NE(item, nullptr);
    const CRect before = object->m_rect;
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(object->GetExtraState(), 1);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].Find("cannot be opened"), -1) << boxes.Texts()[0].GetString();
    EXPECT_FALSE(item->IsActive());
    EXPECT_EQ(object->m_rect, before);
    EXPECT_FALSE(document.IsModified());
    // Nor are there properties to show.
    EXPECT_EQ(object->OnGetExtraState(), 0);
}
