#include "templates/LabelTemplate.h"
#include "barcode/testing/ZxingDecode.h"
#include "gdi/ImageDC.h"
#include "objects/BcdObj.h"
#include "objects/BitmapObj.h"
#include "objects/ClipartObj.h"
#include "objects/ImageObj.h"
#include "objects/TextObj.h"
#include "server/TlDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

namespace
{
// The pixels an object inks, alone on a label 4 in long (3 in wide unless
// `labelWidth` says otherwise): as the 96-dpi screen view draws the
// layout, or as a printer of `dpi` prints it. The page runs 200 pixels
// past the label's right edge to show what falls off it.
std::vector<bool> Inked(CTlObj& object, int dpi, bool printing, std::string* decoded = nullptr,
                        int labelWidth = 2160)
{
    CImageDC page(2880 * dpi / 720 + 200, labelWidth * dpi / 720, RGB(255, 255, 255), dpi);
    page.m_bPrinting = printing;
    page.SetMapMode(MM_ANISOTROPIC);
    page.SetWindowExt(720, 720);
    page.SetViewportExt(dpi, dpi);
    object.Draw(&page, 0);
    page.Flush();
    if (decoded)
        *decoded = zxingtest::DecodeSurface(page.GetSurface()).text;
    std::vector<bool> ink(static_cast<size_t>(page.GetWidth() * page.GetHeight()));
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            ink[static_cast<size_t>(y * page.GetWidth() + x)] =
                page.GetDevicePixel(x, y) != RGB(255, 255, 255);
    return ink;
}
} // namespace

TEST(LabelTemplates, CalibrationBarcodesStayOnTheLabelOnTheScreenAndEveryPrinter)
{
    CTlDoc document;
    // Opened as the main program opens it, which indexes the text lines.
    ASSERT_TRUE(document.Open(SharedFile("CalibrationLabel.lbl").c_str()))
        << document.GetLastError().GetString();
    // What the main program sets: the unit's whole serial number, and the
    // first 7 characters of the probe's and the standard's. A unit serial
    // of 12 characters, laid out at the screen's module width, is longer
    // than the room right of its box's left edge.
    const struct
    {
        const char* field;
        const char* text;
        const char* barcode;
    } rows[] = {
        {"CRSerNo", "CR-2026-0042", "CR-2026-0042"},
        {"ProbeSerNo", "PRB-0042817 [SCUBA #1]", "PRB-004"},
        {"CalStdSerNo", "STD-88121", "STD-881"},
    };
    std::vector<CTlObj*> texts;
    for (int i = 0; i < 3; ++i)
    {
        const long line = document.GetTextIndex(rows[i].field);
        ASSERT_GE(line, 0) << rows[i].field;
        ASSERT_TRUE(document.SetText(line, rows[i].text));
        ASSERT_TRUE(document.SetBarcodeData(i, rows[i].barcode));
    }
    std::vector<CTlObj*> barcodes;
    for (CTlObj* object : document.GetCurrentPage().m_objects)
    {
        if (dynamic_cast<CBcdObj*>(object))
            barcodes.push_back(object);
        else if (auto* text = dynamic_cast<CTextObj*>(object))
            for (const auto& row : rows)
                if (text->GetLineText(0) == row.text)
                    texts.push_back(object);
    }
    ASSERT_EQ(barcodes.size(), 3u);
    ASSERT_EQ(texts.size(), 3u);
    // The 96-dpi screen view draws the layout's symbol; printers of 300,
    // 600 (whose modules are wider than the layout's) and 720 dpi print
    // their own. No bar falls off the label's right edge, none touches the
    // serial's text beside it, and on paper each decodes.
    const struct
    {
        int dpi;
        bool printing;
    } views[] = {{96, false}, {300, true}, {600, true}, {720, true}};
    for (const auto& view : views)
        for (size_t i = 0; i < 3; ++i)
        {
            std::string decoded;
            const std::vector<bool> bars = Inked(*barcodes[i], view.dpi, view.printing, &decoded);
            const std::vector<bool> text = Inked(*texts[i], view.dpi, view.printing);
            if (view.printing)
            {
                EXPECT_EQ(decoded, rows[i].barcode) << view.dpi;
            }
            const int width = 2880 * view.dpi / 720 + 200;
            const int edge = 2880 * view.dpi / 720;
            int rightmost = -1;
            bool touches = false;
            for (size_t p = 0; p < bars.size(); ++p)
            {
                if (!bars[p])
                    continue;
                rightmost = std::max(rightmost, static_cast<int>(p % width));
                touches = touches || text[p];
            }
            EXPECT_GE(rightmost, 0) << rows[i].barcode << " at " << view.dpi;
            EXPECT_LT(rightmost, edge) << rows[i].barcode << " at " << view.dpi;
            EXPECT_FALSE(touches) << rows[i].barcode << " at " << view.dpi;
        }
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
    // A barcode's anchor is a handle, 1 to 9.
    std::istringstream noAnchor("label 720 2880\nbarcode 10 10 500 200 0 anchor=0 0000000\n");
    EXPECT_FALSE(LabelTemplate::Build(noAnchor, document, error));
    EXPECT_NE(std::string(error.GetString()).find("line 2"), std::string::npos);
    // A clip art's turn is a quarter, its colours three bytes.
    for (const char* clipart : {"clipart 10 10 500 500 45 255,0,0 0,0,255 Clip,STAR,1",
                                "clipart 10 10 500 500 90 256,0,0 0,0,255 Clip,STAR,1",
                                "clipart 10 10 500 500 90 255,0 0,0,255 Clip,STAR,1",
                                "clipart 10 10 500 500 90 255,0,0 0,0,255"})
    {
        std::istringstream wrong(std::string("label 720 2880\n") + clipart + "\n");
        EXPECT_FALSE(LabelTemplate::Build(wrong, document, error)) << clipart;
        EXPECT_NE(std::string(error.GetString()).find("line 2"), std::string::npos) << clipart;
    }
    EXPECT_FALSE(document.OnOpenDocument(SharedFile("no-such.lbl").c_str()));
    EXPECT_FALSE(document.GetLastError().IsEmpty());
}

TEST(LabelTemplates, AClipArtLineGivesATurnedSymbolInItsColours)
{
    std::istringstream description(
        "label 720 2880\nclipart 100 50 400 650 90 200,0,0 0,0,220 Clip,DIRECTION,4\n");
    CTlDoc document;
    CString error;
    ASSERT_TRUE(LabelTemplate::Build(description, document, error)) << error.GetString();
    const CTlObjList& objects = document.GetCurrentPage().m_objects;
    ASSERT_GT(objects.GetCount(), 0);
    auto* clipart = dynamic_cast<CClipartObj*>(objects.GetAt(objects.GetCount() - 1));
    ASSERT_NE(clipart, nullptr);
    EXPECT_EQ(clipart->GetNormalRect(), CRect(100, 50, 400, 650));
    EXPECT_EQ(clipart->m_nRotation, 90);
    EXPECT_EQ(clipart->m_logbrush.lbColor, RGB(200, 0, 0));
    EXPECT_EQ(clipart->m_crBack, RGB(0, 0, 220));
    EXPECT_STREQ(clipart->m_strFileName.GetString(), "Clip,DIRECTION,4");
}

namespace
{
// The columns and rows an object's ink spans on a page `width` pixels wide.
struct InkBox
{
    int left = INT_MAX;
    int right = -1;
    int top = INT_MAX;
    int bottom = -1;
};

InkBox InkSpan(const std::vector<bool>& ink, int width)
{
    InkBox box;
    for (size_t p = 0; p < ink.size(); ++p)
        if (ink[p])
        {
            const int x = static_cast<int>(p % static_cast<size_t>(width));
            const int y = static_cast<int>(p / static_cast<size_t>(width));
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// A barcode's quiet zone on either side: 46 dots of 1/180 inch, in device
// pixels at `dpi`.
int QuietZone(int dpi)
{
    return 46 * 4 * dpi / 720;
}

const struct
{
    int dpi;
    bool printing;
} kTemplateViews[] = {{96, false}, {300, true}, {600, true}, {720, true}};
} // namespace

TEST(LabelTemplates, TheLongestProbeTextIsWholeInItsBoxAndClearOfTheProbeBarcode)
{
    // The main program writes "<probe serial> [<probe type's name>]"; the
    // spare-air type has the longest name. The barcode holds the serial's
    // first 7 characters.
    const char* texts[] = {
        "PRB-0042817 [SCUBA #1]",
        "PRB-0042817 [SCUBA #1 (0.75\"-14NPSM)]",
        "PRB-0042817 [SpareAir/Paintball #5 (0.625\"-18UNF)]",
    };
    for (const char* value : texts)
    {
        CTlDoc document;
        ASSERT_TRUE(document.Open(SharedFile("CalibrationLabel.lbl").c_str()));
        const long line = document.GetTextIndex("ProbeSerNo");
        ASSERT_GE(line, 0);
        CTextObj* text = nullptr;
        for (CTlObj* object : document.GetCurrentPage().m_objects)
            if (auto* t = dynamic_cast<CTextObj*>(object); t && t->GetLineText(0) == "ProbeSerNo")
                text = t;
        ASSERT_NE(text, nullptr);
        const CRect box = text->GetNormalRect();
        ASSERT_TRUE(document.SetText(line, value));
        ASSERT_TRUE(document.SetBarcodeData(1, "PRB-004"));
        ASSERT_EQ(text->GetLineText(0), value);
        CTlObj* barcode = nullptr;
        int number = 0;
        for (CTlObj* object : document.GetCurrentPage().m_objects)
            if (dynamic_cast<CBcdObj*>(object) && number++ == 1)
                barcode = object;
        ASSERT_NE(barcode, nullptr);

        // Shrunk into the template's box, which keeps its size: nothing of
        // the text is laid out past it.
        EXPECT_TRUE(text->GetNormalRect() == box) << value;
        CRect inside;
        inside.IntersectRect(text->GetTextBounds(), box);
        EXPECT_TRUE(inside == text->GetTextBounds()) << value;
        for (const auto& view : kTemplateViews)
        {
            const int width = 2880 * view.dpi / 720 + 200;
            const InkBox letters = InkSpan(Inked(*text, view.dpi, view.printing), width);
            const InkBox bars = InkSpan(Inked(*barcode, view.dpi, view.printing), width);
            ASSERT_GE(letters.right, 0) << value << " at " << view.dpi;
            ASSERT_GE(bars.right, 0) << value << " at " << view.dpi;
            EXPECT_GE(letters.left, box.left * view.dpi / 720) << value << " at " << view.dpi;
            EXPECT_LT(letters.right, box.right * view.dpi / 720) << value << " at " << view.dpi;
            // The scanner needs the quiet zone before the first bar empty.
            EXPECT_LT(letters.right, bars.left - QuietZone(view.dpi))
                << value << " at " << view.dpi;
        }
    }
}

TEST(LabelTemplates, TheLongestHydroSerialKeepsItsBarsAndQuietZonesOnTheLabel)
{
    // The serial number field takes 25 characters, upper-cased, without
    // special characters.
    const char* serial = "ZX99-2026-0004281-77163AB";
    CTlDoc document;
    ASSERT_TRUE(document.Open(SharedFile("CorvaneHydroLabel.lbl").c_str()));
    ASSERT_TRUE(document.SetBarcodeData(0, serial));
    CTlObj* barcode = nullptr;
    int lowestText = 0;
    for (CTlObj* object : document.GetCurrentPage().m_objects)
    {
        if (dynamic_cast<CBcdObj*>(object))
            barcode = object;
        else if (dynamic_cast<CTextObj*>(object))
            lowestText = std::max(lowestText, static_cast<int>(object->GetNormalRect().bottom));
    }
    ASSERT_NE(barcode, nullptr);
    for (const auto& view : kTemplateViews)
    {
        std::string decoded;
        const int width = 2880 * view.dpi / 720 + 200;
        const int edge = 2880 * view.dpi / 720;
        const InkBox bars = InkSpan(Inked(*barcode, view.dpi, view.printing, &decoded, 720), width);
        ASSERT_GE(bars.right, 0) << view.dpi;
        if (view.printing)
        {
            EXPECT_EQ(decoded, serial) << view.dpi;
        }
        EXPECT_GE(bars.left - QuietZone(view.dpi), 0) << view.dpi;
        EXPECT_LT(bars.right + QuietZone(view.dpi), edge) << view.dpi;
        // Below the three text lines.
        EXPECT_GE(bars.top, lowestText * view.dpi / 720) << view.dpi;
    }
}
