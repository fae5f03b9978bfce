// Two faults of the label objects met while drawing the every-kind
// label, kept as reproductions for the objects' owners: disabled, as the
// objects are mended elsewhere. Run them with
// --gtest_also_run_disabled_tests.

#include "gdi/ImageDC.h"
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
// the pen) is lower than a line, and the narrowing, which cannot lower
// the line, goes on to a character width of 1: 48 characters in 48 units.
TEST(ObjectFaults, DISABLED_ANarrowedTextInAFrameWithAPenKeepsItsCharacters)
{
    auto text = Text({160, 920, 1400, 1060}, 4, kSentence, true);
    EXPECT_GT(text->GetTextBounds().Width(), 1000);
    EXPECT_GT(text->GetRuns()[0]->m_font.lf.lfWidth, 10);
}

// A wrapped text of three lines comes back from the label file as one
// line that runs past its frame to the page's edge.
TEST(ObjectFaults, DISABLED_AWrappedTextStaysWrappedThroughTheLabelFile)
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
