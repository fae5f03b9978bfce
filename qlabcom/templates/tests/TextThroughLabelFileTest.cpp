// Texts written to a label file and read back, and texts fitted into a
// frame with a pen: both once went wrong on a label of every object kind.

#include "gdi/ImageDC.h"
#include "objects/BitmapObj.h"
#include "objects/TextObj.h"
#include "objects/TlString.h"
#include "server/TlDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace objectfaults
{
std::unique_ptr<CTextObj> Text(const RECT& rect, int mode, const char* text, bool pen)
{
    auto object = std::make_unique<CTextObj>();
    object->m_rect = rect;
    std::memset(object->m_font.lf.lfFaceName, 0, LF_FACESIZE);
    std::strcpy(object->m_font.lf.lfFaceName, "DejaVu Sans");
    object->m_font.SetSize(110);
    object->SetTextControlMode(mode);
    object->m_nBaseSize = 110;
    if (pen)
        object->m_logpen = {PS_SOLID, {4, 4}, RGB(160, 160, 160)};
    else
        object->m_logpen.lopnStyle = 5;
    object->SetPlainText(text);
    return object;
}

// The document's page after a trip through a label file.
std::unique_ptr<CTlDoc> Reopened(CTlDoc& document)
{
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("object-faults-" + std::to_string(::getpid()) + ".lbl"))
                                 .string();
    auto again = std::make_unique<CTlDoc>();
    if (!document.OnSaveDocument(file.c_str()) || !again->OnOpenDocument(file.c_str()))
        again.reset();
    std::filesystem::remove(file);
    return again;
}

const char* kSentence = "Cylinder ZX99-2026-0004281 passed its hydro test";
} // namespace objectfaults

using namespace objectfaults;

// Mode 4 narrows the characters only; with a pen the text area (inset by
// the pen) is lower than a line. Narrowing cannot lower the line, and it
// used to go on to a character width of 1: 48 characters in 48 units.
TEST(TextFitting, ANarrowedTextOnlyTooHighForItsFrameKeepsItsCharacters)
{
    auto text = Text({160, 920, 1400, 1060}, 4, kSentence, true);
    EXPECT_GT(text->GetTextBounds().Width(), 1000);
    EXPECT_GT(text->GetRuns()[0]->m_font.lf.lfWidth, 10);
}

// A run's wrapped-line mark is not in the file: a wrapped text of three
// lines used to come back as one line running past its frame.
TEST(TextThroughLabelFile, AWrappedTextStaysWrapped)
{
    CTlDoc document;
    document.OnNewDocument();
    auto text = Text({160, 920, 1400, 1500}, 3, kSentence, false);
    ASSERT_EQ(text->GetLines().size(), 3u);
    document.GetCurrentPage().m_objects.AddTail(text.release());
    const auto again = Reopened(document);
    ASSERT_TRUE(again);
    auto* reopened = dynamic_cast<CTextObj*>(*again->GetCurrentPage().m_objects.begin());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetLines().size(), 3u);
    EXPECT_LE(reopened->GetTextBounds().right, 1400);
}

// A text that flows around a picture drawn after it is read before the
// picture: it wraps around it again once the document holds both.
TEST(TextThroughLabelFile, AFlowingTextStillFlowsAroundThePictureAfterIt)
{
    CTlDoc document;
    document.OnNewDocument();
    auto text = Text({0, 0, 2400, 2400}, 3,
                     "The cylinder was inspected inside and outside, its thread checked, then "
                     "filled with water and taken to its test pressure; it passed.",
                     false);
    text->m_bFlowAround = 1;
    auto picture = std::make_unique<CBitmapObj>();
    const CRect spot(900, 0, 1500, 600);
    picture->m_rect = spot;
    document.GetCurrentPage().m_objects.AddTail(text.release());
    document.GetCurrentPage().m_objects.AddTail(picture.release());
    auto* placed = dynamic_cast<CTextObj*>(*document.GetCurrentPage().m_objects.begin());
    placed->SetDocument(&document);
    ASSERT_EQ(placed->GetObstacles().size(), 1u);
    const size_t lines = placed->GetLines().size();

    const auto again = Reopened(document);
    ASSERT_TRUE(again);
    auto* reopened = dynamic_cast<CTextObj*>(*again->GetCurrentPage().m_objects.begin());
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->GetObstacles().size(), 1u);
    EXPECT_EQ(reopened->GetLines().size(), lines);
    for (const auto& run : reopened->GetRuns())
    {
        const CRect box(run->m_x, run->m_y - run->m_nAscent, run->m_x + run->m_nAdvance,
                        run->m_y - run->m_nAscent + run->m_nLineHeight);
        CRect common;
        EXPECT_FALSE(run->m_nAdvance > 0 && run->GetSize() > 0 && common.IntersectRect(box, spot))
            << "a run at " << run->m_x << "," << run->m_y << " covers the picture";
    }
}
