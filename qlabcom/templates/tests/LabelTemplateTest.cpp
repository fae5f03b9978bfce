#include "templates/LabelTemplate.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/ImageObj.h"
#include "objects/TextObj.h"
#include "templates/LabelFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string SharedFile(const char* name)
{
    const char* folder = std::getenv("CORVANE_SHARE_DIR");
    return std::string(folder ? folder : "") + name;
}

struct Found
{
    std::set<std::string> lines;
    int barcodes = 0;
    int pictures = 0;
};

// What the main program's label calls find in a label: the lines of its
// text objects, the barcodes and the picture objects in list order.
Found Inspect(const LabelFile& file)
{
    Found found;
    EXPECT_EQ(file.m_pages.size(), 1u);
    for (CTlObj* object : file.m_pages.front()->m_objects)
    {
        if (auto* text = dynamic_cast<CTextObj*>(object))
            for (int line = 0; line < text->GetLineCount(); ++line)
                found.lines.insert(text->GetLineText(line).GetString());
        if (dynamic_cast<CBcdObj*>(object))
            ++found.barcodes;
        if (dynamic_cast<CImageObj*>(object))
            ++found.pictures;
    }
    return found;
}
} // namespace

TEST(LabelTemplates, CalibrationLabelOpensWithTheFieldsTheMainProgramSets)
{
    LabelFile file;
    CString error;
    ASSERT_TRUE(file.Load(SharedFile("CalibrationLabel.lbl").c_str(), error)) << error.GetString();
    const Found found = Inspect(file);
    for (const char* field : {"CalDate", "CRSerNo", "ProbeSerNo", "CalStdSerNo", "CalibrationData"})
        EXPECT_EQ(found.lines.count(field), 1u) << field;
    EXPECT_EQ(found.barcodes, 3); // indexes 0, 1, 2
    EXPECT_EQ(found.pictures, 4); // indexes 1, 2, 3 are replaced
    EXPECT_TRUE(file.m_pages.front()->m_background.m_rect == CRect(0, 0, 2880, 2160));
    EXPECT_EQ(file.m_pages.front()->m_sheet.width, 2160u);
}

TEST(LabelTemplates, HydroLabelOpensWithItsThreeLinesAndBarcode)
{
    LabelFile file;
    CString error;
    ASSERT_TRUE(file.Load(SharedFile("CorvaneHydroLabel.lbl").c_str(), error)) << error.GetString();
    const Found found = Inspect(file);
    for (const char* field : {"TextLine1", "TextLine2", "TextLine3"})
        EXPECT_EQ(found.lines.count(field), 1u) << field;
    EXPECT_EQ(found.barcodes, 1);
}

TEST(LabelTemplates, ContentsWriteAgainByteForByte)
{
    LabelFile file;
    CString error;
    ASSERT_TRUE(file.Load(SharedFile("CorvaneHydroLabel.lbl").c_str(), error));
    const std::vector<BYTE> contents = file.WriteContents();
    EXPECT_EQ(contents[0], 0x4C);
    EXPECT_EQ(contents[1], 0x54);
    EXPECT_EQ(contents[2], 0x20);
    EXPECT_EQ(contents[3], 0x04);
    LabelFile again;
    again.ReadContents(contents);
    EXPECT_EQ(again.WriteContents(), contents);
}

TEST(LabelTemplates, DescriptionErrorsNameTheLineAndFilesThatAreNoLabelsFail)
{
    std::istringstream bad("label 720 2880\ntext 10 10 5 5 100 Backwards\n");
    LabelFile file;
    CString error;
    EXPECT_FALSE(LabelTemplate::Build(bad, file, error));
    EXPECT_NE(std::string(error.GetString()).find("line 2"), std::string::npos);
    EXPECT_FALSE(file.Load(SharedFile("no-such.lbl").c_str(), error));
    EXPECT_FALSE(error.IsEmpty());
}
