#include "server/testing/ServerTestSupport.h"

#include "objects/BkgrObj.h"

#include <algorithm>
#include <filesystem>

using namespace servertest;

namespace
{
class DocumentRepair : public ServerTest
{
protected:
    void SetUp() override
    {
        Build(m_doc, kTwoLineLabel);
        ASSERT_TRUE(m_doc.OnSaveDocument(Path("label.lbl").c_str()));
        ASSERT_TRUE(m_doc.Close());
    }
    CTlDoc m_doc;
};

bool Holds(const std::vector<BYTE>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}
} // namespace

TEST_F(DocumentRepair, AFailedOpenLeavesNoTextIndexBehind)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    ASSERT_EQ(m_doc.GetTextIndex("TextLine1"), 0);
    EXPECT_FALSE(m_doc.Open(Path("missing.lbl").c_str()));
    EXPECT_EQ(m_doc.GetTextCount(), 0);
    EXPECT_EQ(m_doc.GetTextIndex("TextLine1"), -1);
}

// A label opened for a person's window keeps its path, as one opened by
// automation does: the window is titled with the file's name (not
// "Untitled") and its fields are found by name.
TEST_F(DocumentRepair, ALabelOpenedForTheWindowKeepsItsPathAndItsTextIndex)
{
    // A folder whose name ends in a space: the file's name then reads as
    // the automation's "/D" option, but here it is only a path.
    std::filesystem::create_directories(Path("labels "));
    const std::string path = Path("labels /Dcopy.lbl");
    std::filesystem::copy_file(Path("label.lbl"), path);
    CTlDoc window;
    ASSERT_TRUE(window.OpenFile(path.c_str()));
    EXPECT_EQ(window.GetPathName(), CString(path.c_str()));
    EXPECT_EQ(window.GetTextIndex("TextLine1"), 0);
    EXPECT_FALSE(window.OpenFile(Path("missing.lbl").c_str()));
    EXPECT_FALSE(window.GetLastError().IsEmpty());
    EXPECT_EQ(window.GetTextCount(), 0);
}

TEST_F(DocumentRepair, TheObjectListExportLeavesBackgroundsOut)
{
    ASSERT_TRUE(m_doc.Open(Path("label.lbl").c_str()));
    auto background = std::make_unique<CBkgrObj>();
    background->m_rect = CRect(0, 0, 2880, 720);
    m_doc.GetCurrentPage().m_objects.AddTail(background.release());
    ASSERT_TRUE(m_doc.Export(3, Path("objects.bin").c_str(), 0));
    const std::vector<BYTE> list = ReadFile(Path("objects.bin"));
    EXPECT_TRUE(Holds(list, "CTextObj"));
    EXPECT_FALSE(Holds(list, "CBkgrObj"));
    // The first word after the version and the empty name is the count of
    // the five objects the template holds.
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(list[3], 5);
}
