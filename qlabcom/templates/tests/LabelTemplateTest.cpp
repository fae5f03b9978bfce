#include "templates/LabelTemplate.h"
#include "barcode/tests/ZxingDecode.h"
#include "gdi/ImageDC.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/ImageObj.h"
#include "objects/TextObj.h"
#include "server/TlDoc.h"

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
Found Inspect(CTlDoc& document)
{
    Found found;
    EXPECT_EQ(document.GetPages().GetCount(), 1);
    for (CTlObj* object : document.GetCurrentPage().m_objects)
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
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(SharedFile("CalibrationLabel.lbl").c_str()))
        << document.GetLastError().GetString();
    const Found found = Inspect(document);
    for (const char* field : {"CalDate", "CRSerNo", "ProbeSerNo", "CalStdSerNo", "CalibrationData"})
        EXPECT_EQ(found.lines.count(field), 1u) << field;
    EXPECT_EQ(found.barcodes, 3); // indexes 0, 1, 2
    EXPECT_EQ(found.pictures, 4); // indexes 1, 2, 3 are replaced
    EXPECT_TRUE(document.GetCurrentPage().m_background.m_rect == CRect(0, 0, 2880, 2160));
    EXPECT_EQ(document.GetCurrentPage().m_sheet.m_nWidth, 2160u);
}

TEST(LabelTemplates, CalibrationBarcodesDecodeAndStayOnTheLabelAtPrinterResolution)
{
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(SharedFile("CalibrationLabel.lbl").c_str()));
    const char* serials[] = {"1234567", "CR-2026-0042", "STD-88121"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(document.SetBarcodeData(i, serials[i])) << serials[i];
    // Each barcode alone on the 4 x 3 in label, drawn as a 300-dpi printer
    // draws it: it decodes, and no bar falls off the label's edge.
    const int dpi = 300;
    int index = 0;
    for (CTlObj* object : document.GetCurrentPage().m_objects)
    {
        if (dynamic_cast<CBcdObj*>(object) == nullptr)
            continue;
        CImageDC page(2880 * dpi / 720 + 200, 2160 * dpi / 720, RGB(255, 255, 255), dpi);
        page.m_bPrinting = TRUE;
        page.SetMapMode(MM_ANISOTROPIC);
        page.SetWindowExt(720, 720);
        page.SetViewportExt(dpi, dpi);
        object->Draw(&page, 0);
        page.Flush();
        EXPECT_EQ(zxingtest::DecodeSurface(page.GetSurface()).text, serials[index]) << index;
        int rightmost = -1;
        for (int y = 0; y < page.GetHeight(); ++y)
            for (int x = rightmost + 1; x < page.GetWidth(); ++x)
                if (page.GetDevicePixel(x, y) != RGB(255, 255, 255))
                    rightmost = x;
        EXPECT_LT(rightmost, 2880 * dpi / 720) << index;
        ++index;
    }
    EXPECT_EQ(index, 3);
}

TEST(LabelTemplates, HydroLabelOpensWithItsThreeLinesAndBarcode)
{
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(SharedFile("CorvaneHydroLabel.lbl").c_str()))
        << document.GetLastError().GetString();
    const Found found = Inspect(document);
    for (const char* field : {"TextLine1", "TextLine2", "TextLine3"})
        EXPECT_EQ(found.lines.count(field), 1u) << field;
    EXPECT_EQ(found.barcodes, 1);
}

TEST(LabelTemplates, ContentsWriteAgainByteForByte)
{
    CTlDoc document;
    ASSERT_TRUE(document.OnOpenDocument(SharedFile("CorvaneHydroLabel.lbl").c_str()));
    const std::vector<BYTE> contents = document.WriteContents();
    EXPECT_EQ(contents[0], 0x4C);
    EXPECT_EQ(contents[1], 0x54);
    EXPECT_EQ(contents[2], 0x20);
    EXPECT_EQ(contents[3], 0x04);
    CTlDoc again;
    again.ReadContents(contents);
    EXPECT_EQ(again.WriteContents(), contents);
}

TEST(LabelTemplates, DescriptionErrorsNameTheLineAndFilesThatAreNoLabelsFail)
{
    std::istringstream bad("label 720 2880\ntext 10 10 5 5 100 Backwards\n");
    CTlDoc document;
    CString error;
    EXPECT_FALSE(LabelTemplate::Build(bad, document, error));
    EXPECT_NE(std::string(error.GetString()).find("line 2"), std::string::npos);
    EXPECT_FALSE(document.OnOpenDocument(SharedFile("no-such.lbl").c_str()));
    EXPECT_FALSE(document.GetLastError().IsEmpty());
}
