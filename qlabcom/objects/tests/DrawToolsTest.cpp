/*
 * These tests check that the drawing tools select an object's colours and raster mode into a
 * device context and restore the context's earlier colours once they go out of scope. They also
 * cover one-colour drawing, where the context's own colours replace the object's. Further tests
 * check the printer pen-widening table and colour inversion, the INI export of an object's common
 * keys, and the bounding of picture and montage numbers that come from a file.
 */
#include "objects/tests/LabelBytes.h"

#include "gdi/ImageDC.h"
#include "objects/MontageObj.h"
#include "objects/PictObj.h"
#include "objects/RectObj.h"
#include "objects/TlDrawTools.h"
#include "registry/Profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

TEST(LabelDrawTools, ColoursAndModeFollowTheObjectAndComeBack)
{
    CImageDC dc(10, 10);
    dc.SetTextColor(RGB(1, 1, 1));
    dc.SetBkColor(RGB(2, 2, 2));
    CRectObj object;
    // The brush colour becomes the text colour and m_crBack becomes the background colour.
    object.m_logbrush = {0, RGB(10, 0, 0), 0};
    object.m_crBack = RGB(0, 20, 0);
    {
        CTlDrawTools tools;
        object.m_nROP = 9; // drawn as copy
        tools.Select(&dc, object, 0, false);
        EXPECT_EQ(dc.GetTextColor(), RGB(10, 0, 0));
        EXPECT_EQ(dc.GetBkColor(), RGB(0, 20, 0));
        EXPECT_EQ(dc.GetROP2(), 9);
        object.m_nROP = 7;
        // With the last argument true, the colours swap, so the background colour is used as the
        // text colour.
        tools.Select(&dc, object, 0, true);
        EXPECT_EQ(dc.GetTextColor(), RGB(0, 20, 0)); // reversed
        EXPECT_EQ(dc.GetROP2(), 13);                 // the pattern switch copies
    }
    // When the tools go out of scope, the text and background colours return to 1,1,1 and 2,2,2,
    // and the mode is 13.
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(dc.GetBkColor(), RGB(2, 2, 2));
    EXPECT_EQ(dc.GetROP2(), 13);
}

TEST(LabelDrawTools, OneColourDrawingTakesTheContextsColours)
{
    // Copy-like objects draw in the text colour with a copying mode; the
    // others in the background colour with the text colour behind, or, in
    // the AND mode, in the text colour with the inverting copy.
    const struct
    {
        int rop;
        UINT flags;
        int wantRop;
        COLORREF wantFill;
        COLORREF wantBack;
    } cases[] = {
        {13, CTlDrawTools::kSingleColour, 13, RGB(1, 1, 1), RGB(2, 2, 2)},
        {9, CTlDrawTools::kSingleColour | CTlDrawTools::kAndMode, 13, RGB(1, 1, 1), RGB(2, 2, 2)},
        {7, CTlDrawTools::kSingleColour, 13, RGB(2, 2, 2), RGB(1, 1, 1)},
        {7, CTlDrawTools::kSingleColour | CTlDrawTools::kAndMode, 4, RGB(1, 1, 1), RGB(2, 2, 2)},
    };
    for (const auto& c : cases)
    {
        CImageDC dc(10, 10);
        dc.SetTextColor(RGB(1, 1, 1));
        dc.SetBkColor(RGB(2, 2, 2));
        CRectObj object;
        object.m_logbrush = {0, RGB(10, 0, 0), 0};
        object.m_nROP = c.rop;
        CTlDrawTools tools;
        tools.Select(&dc, object, c.flags, false);
        EXPECT_EQ(dc.GetROP2(), c.wantRop) << c.rop << " " << c.flags;
        EXPECT_EQ(tools.GetFillColour(), c.wantFill) << c.rop << " " << c.flags;
        EXPECT_EQ(dc.GetBkColor(), c.wantBack) << c.rop << " " << c.flags;
    }
}

TEST(LabelDrawTools, PrinterPensWidenByTheTable)
{
    const struct
    {
        int width;
        int want;
    } cases[] = {{1, 1}, {2, 2}, {3, 5}, {5, 7}, {13, 14}, {15, 17}, {30, 31}, {32, 33}};
    for (const auto& c : cases)
        EXPECT_EQ(CTlDrawTools::WidenedPenWidth(c.width), c.want) << c.width;
    // Each channel is subtracted from 255: 0 becomes 255, 100 becomes 155 and 255 becomes 0.
    EXPECT_EQ(CTlDrawTools::Inverted(RGB(0, 100, 255)), RGB(255, 155, 0));
}

TEST(LabelObjectIni, CommonKeysAreWrittenAsTheyApply)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("labelrec-ini-" + std::to_string(::getpid()) + ".ini");
    CTlObj object;
    // The rectangle is given with left greater than right and top greater than bottom. It is
    // written in order as 10,20,50,40.
    object.m_rect = CRect(50, 40, 10, 20);
    object.m_strName = "Logo";
    object.m_nFlags = 1;
    object.m_nAnchor = 3;
    IniExportContext context;
    // The call with FALSE must report false and the call with TRUE must report true. The keys
    // checked below are read from the file afterwards.
    EXPECT_FALSE(object.WriteIni(FALSE, path.c_str(), "Image1", context));
    EXPECT_TRUE(object.WriteIni(TRUE, path.c_str(), "Image1", context));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string ini = text.str();
    EXPECT_NE(ini.find("Rect=10,20,50,40"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ObjectName=Logo"), std::string::npos);
    EXPECT_NE(ini.find("Lock=1"), std::string::npos);
    EXPECT_NE(ini.find("Anchor=3"), std::string::npos);
    // No field name was set, so no FieldName key may appear.
    EXPECT_EQ(ini.find("FieldName"), std::string::npos);
    std::filesystem::remove(path);
}

TEST(LabelObjectTables, PictureAndMontageNumbersFromAFileAreBounded)
{
    // Categories 14 and -1 both become 0 while 13 is kept.
    EXPECT_EQ(CPictObj::BoundCategory(14), 0);
    EXPECT_EQ(CPictObj::BoundCategory(-1), 0);
    EXPECT_EQ(CPictObj::BoundCategory(13), 13);
    CPictObj picture;
    picture.m_nCategory = 13;
    picture.m_values = {48, 0, 0, 0};
    // A value of 48 in category 13 gives 1201 + 47, so values count from 1. A value of 49 and
    // element index 1 both give 0.
    EXPECT_EQ(picture.GetSymbolId(0), 1201 + 47);
    picture.m_values[0] = 49; // beyond the element's variants
    EXPECT_EQ(picture.GetSymbolId(0), 0);
    EXPECT_EQ(picture.GetSymbolId(1), 0); // the category has one element
    // A part number is kept only when it lies from 0 up to one below the count. For example, 11 of
    // 12 is kept, while 12 of 12 and -4 of 1 give 0.
    EXPECT_EQ(MontageSettings::BoundPartNumber(12, 11), 11);
    EXPECT_EQ(MontageSettings::BoundPartNumber(12, 12), 0);
    EXPECT_EQ(MontageSettings::BoundPartNumber(1, -4), 0);

    CMontageObj montage;
    // A part number of 500 and a format of 9 are stored as they are. After the round trip they
    // read back as 0 and 5.
    montage.m_settings.partNumbers[0] = 500;
    montage.m_settings.format = 9;
    const auto back = ReadObjectBytes(ObjectBytes(montage));
    const auto* read = dynamic_cast<CMontageObj*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_settings.partNumbers[0], 0);
    EXPECT_EQ(read->m_settings.format, 5);
}
