#include "barcode/BarcodeBlock.h"
#include "barcode/PostalBarcode.h"
#include "base/AnsiCodePage.h"
#include "base/Archive.h"
#include "base/CommandOutput.h"
#include "base/MemFile.h"
#include "base/ScriptedMessageBoxes.h"
#include "gdi/CairoDC.h"
#include "gdi/PdfDC.h"
#include "objects/BcdStrings.h"
#include "objects/GrpObj.h"
#include "objects/tests/BarcodeTestObjects.h"
#include "text/LabelFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace bcdtest;

std::unique_ptr<CBcdObj> Barcode(int protocol, const CString& data, int width = 0)
{
    return MakeBarcode(protocol, data, width, CRect(40, 40, 60, 440));
}

// A round trip through the label record.
std::unique_ptr<CBcdObj> Reload(CBcdObj& b)
{
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        out.SetStringRule(CArchive::StringRule::older);
        b.Serialize(out);
        out.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    in.SetStringRule(CArchive::StringRule::older);
    auto copy = std::make_unique<CBcdObj>();
    copy->Serialize(in);
    return copy;
}

} // namespace

TEST(BarcodeObject, EveryOneDimensionalProtocolDrawsAndDecodes)
{
    const struct
    {
        int protocol;
        const char* data;
        const char* decoded;
    } cases[] = {
        {0, "SN-4711", "SN-4711"},
        {1, "Cyl 0815", "Cyl 0815"},
        {2, "03600029145", "036000291452"},
        {3, "0425261", "04252614"},
        {4, "4006381333931", "4006381333931"}, // 13 typed: cut to 12, check computed
        {5, "5512345", "55123457"},
        {6, "A40156B", "A40156B"},
        {7, "Hydro 2026/12", "Hydro 2026/12"},
        {8, "(01)09501101530003", "0109501101530003"},
        {10, "1234567890", "0123456789"}, // even: the last dropped, a 0 put first
        {11, "40063813339312", "4006381333931 12"},
        {12, "40063813339354321", "4006381333931 54321"},
    };
    for (const auto& c : cases)
    {
        for (const int width : {0, 1, 3})
        {
            auto b = Barcode(c.protocol, c.data, width);
            ASSERT_EQ(b->GetStatus(), c.protocol) << c.data;
            const auto d = DrawAndDecode(*b);
            EXPECT_TRUE(d.ok) << c.protocol << " width " << width;
            EXPECT_EQ(d.text, c.decoded) << c.protocol << " width " << width;
        }
    }
}

TEST(BarcodeObject, RotatedSymbolsDecode)
{
    for (const int rotation : {90, 180, 270})
    {
        // The symbol grows from its anchor, the turned top left: room for
        // it on every side.
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = CRect(1200, 1200, 1560, 1220);
        b->m_nRotation = rotation;
        b->m_settings.Protocol = 7;
        b->m_settings.Width = 0;
        b->SetText("ROT-" + CString(std::to_string(rotation)));
        const CRect r = b->GetNormalRect();
        EXPECT_EQ(r.Height() > r.Width(), rotation != 180) << rotation;
        const auto d = DrawAndDecode(*b);
        EXPECT_EQ(d.text, "ROT-" + std::to_string(rotation))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(BarcodeObject, PostalCodesDrawTheirBars)
{
    // POSTNET: two rows; a tall bar reaches into the upper one. Japan Post:
    // four states read from the upper and lower thirds of each bar.
    auto postnet = Barcode(9, "123456789");
    ASSERT_EQ(postnet->GetStatus(), 9);
    EXPECT_EQ(postnet->GetNormalRect().Height(), 100);
    {
        const CRect r = postnet->GetNormalRect();
        Canvas canvas(r.right + 20, r.bottom + 20);
        postnet->Draw(&canvas.dc, 0);
        std::string digits;
        std::vector<int> tall;
        const int quiet = 46 * 4;
        const int pitch = 32; // bar and space of 4 dots each
        for (int x = r.left + quiet + 8; x < r.right - quiet; x += pitch)
        {
            EXPECT_TRUE(canvas.Ink(x, r.top + 4 + 56 + 10)) << x; // lower row
            tall.push_back(canvas.Ink(x, r.top + 4 + 20));
        }
        // Frame bars, then 5 bars a digit with weights 7 4 2 1 0.
        ASSERT_EQ(tall.size(), 2u + 5 * 10);
        for (size_t i = 1; i + 5 < tall.size(); i += 5)
        {
            const int v = tall[i] * 7 + tall[i + 1] * 4 + tall[i + 2] * 2 + tall[i + 3];
            digits += static_cast<char>('0' + (v == 11 ? 0 : v));
        }
        EXPECT_EQ(digits, "1234567895"); // check 5: 45 + 5 = 50
    }
    auto japan = Barcode(269, "123-45671-2-3");
    ASSERT_EQ(japan->GetStatus(), 269);
    EXPECT_EQ(japan->GetNormalRect().Width(), 67 * 32 + 112);
    EXPECT_EQ(japan->GetNormalRect().Height(), 228);
    const CRect r = japan->GetNormalRect();
    Canvas canvas(r.right + 20, r.bottom + 20);
    japan->Draw(&canvas.dc, 0);
    std::vector<uint8_t> read;
    for (int i = 0; i < 67; ++i)
    {
        const int x = r.left + 64 + i * 32 + 8;
        const bool top = canvas.Ink(x, r.top + 66);
        const bool middle = canvas.Ink(x, r.top + 112);
        const bool bottom = canvas.Ink(x, r.top + 150);
        EXPECT_TRUE(middle) << i;
        read.push_back(top && bottom ? postal::kLong
                       : top         ? postal::kUpper
                       : bottom      ? postal::kLower
                                     : postal::kTiming);
    }
    EXPECT_EQ(read, postal::Encode("123-45671-2-3"));
    // An address this system cannot look up is refused, without a box.
    ScriptedMessageBoxes boxes;
    auto unknown = Barcode(269, "Chiba Midori 3-30-8");
    EXPECT_EQ(unknown->GetStatus(), CBcdObj::kStatusFailed);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(BarcodeObject, TwoDimensionalSymbolsDrawAndDecode)
{
    const std::string serial = "CORVANE 4711-0815 HYDRO";
    const struct
    {
        int protocol;
        int model;
        const char* format;
        std::string data;
    } cases[] = {
        {783, 1, "QRCode", serial},
        {783, 0, "QRCode", serial}, // Model 1 labels come out as
                                    // Model 2
        {783, 2, "MicroQRCode", "4711"},
        {784, 0, "DataMatrix", serial},
        {782, 0, "PDF417", serial},
    };
    for (const auto& c : cases)
    {
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = CRect(40, 40, 100, 100);
        b->m_settings.Protocol = c.protocol;
        b->m_qrCode.model = c.model;
        b->m_pdf417.width = 8;
        b->SetText(c.data.c_str());
        ASSERT_EQ(b->GetStatus(), c.protocol) << c.format;
        const auto d = DrawAndDecode(*b);
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.text, c.data) << c.format;
    }
    // "[NUL]" is a zero byte.
    auto nul = std::make_unique<CBcdObj>();
    nul->m_settings.Protocol = 784;
    nul->SetText("A[NUL]B");
    EXPECT_EQ(DrawAndDecode(*nul).bytes, std::string("A\0B", 3));
}

TEST(BarcodeObject, JoinedSymbolsDecodeAsOne)
{
    std::string data;
    for (int i = 0; i < 40; ++i)
        data += "SN" + std::to_string(4700 + i) + ",";
    for (const int protocol : {783, 784})
    {
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = CRect(40, 40, 100, 100);
        b->m_settings.Protocol = protocol;
        b->m_qrCode.jointFlag = b->m_dataMatrix.jointFlag = 1;
        b->m_qrCode.jointData = b->m_dataMatrix.jointData = 3;
        b->SetText(data.c_str());
        ASSERT_EQ(b->GetStatus(), protocol);
        ASSERT_EQ(b->GetSymbols().size(), 3u);
        const CRect r = b->GetNormalRect();
        Canvas canvas(r.right + 60, r.bottom + 60);
        b->Draw(&canvas.dc, 0);
        canvas.dc.Flush();
        // Each symbol read on its own (cells of 16 pixels, 2 cells inside
        // the rectangle, 8 cells between symbols), then joined.
        int width = 0;
        int height = 0;
        const auto grey = zxingtest::GreyOf(canvas.dc.GetSurface(), width, height);
        ZXing::Results parts;
        int left = r.left + 2 * 16;
        for (const auto& symbol : b->GetSymbols())
        {
            const int right = left + symbol.width * 16;
            const auto part = zxingtest::Crop(grey, width, left - 32, r.top, right + 32,
                                              r.top + 4 * 16 + symbol.height * 16);
            parts.push_back(
                zxingtest::ReadGrey(part, right - left + 64, 4 * 16 + symbol.height * 16));
            EXPECT_TRUE(parts.back().isValid()) << protocol;
            left = right + 8 * 16;
        }
        const auto joined = zxingtest::FromResult(ZXing::MergeStructuredAppendSequence(parts));
        EXPECT_EQ(joined.text, data) << protocol;
    }
}

TEST(BarcodeObject, EveryDarkModuleIsInkedAndNoLightOne)
{
    // Cells of 16 pixels on the screen, 2 cells inside the rectangle and 8
    // between joined symbols; a module's middle pixel shows its value.
    std::string joinedData;
    for (int i = 0; i < 40; ++i)
        joinedData += "SN" + std::to_string(4700 + i) + ",";
    const struct
    {
        int protocol;
        int joined;
        std::string data;
    } cases[] = {{783, 1, "CORVANE;SN=CR-000123-2026;HYDRO=PASS"},
                 {784, 1, "CORVANE 4711-0815 HYDRO"},
                 {783, 3, joinedData}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.protocol * 10 + c.joined);
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = CRect(40, 40, 100, 100);
        b->m_settings.Protocol = c.protocol;
        b->m_qrCode.jointFlag = b->m_dataMatrix.jointFlag = c.joined > 1;
        b->m_qrCode.jointData = b->m_dataMatrix.jointData = c.joined;
        b->SetText(c.data.c_str());
        ASSERT_EQ(b->GetStatus(), c.protocol);
        const CRect r = b->GetNormalRect();
        Canvas canvas(r.right + 60, r.bottom + 60);
        b->Draw(&canvas.dc, 0);
        int left = r.left + 2 * 16;
        int wrong = 0;
        for (const auto& symbol : b->GetSymbols())
        {
            for (int y = 0; y < symbol.height; ++y)
                for (int x = 0; x < symbol.width; ++x)
                {
                    const bool dark = symbol.matrix[static_cast<size_t>(y) * symbol.width + x];
                    wrong += canvas.Ink(left + x * 16 + 8, r.top + 2 * 16 + y * 16 + 8) != dark;
                }
            left += (symbol.width + 8) * 16;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BarcodeObject, HumanReadableTextStandsInItsBand)
{
    // EAN-13 at Width 1: main bars end 21 dots above the bottom less the
    // guards' 11; the digits stand below the main bars, between guards.
    for (const int chars : {1, 0})
    {
        auto b = Barcode(4, "400638133393", 1);
        b->m_settings.Char = chars;
        b->SetText("400638133393");
        const CRect r = b->GetNormalRect();
        Canvas canvas(r.right + 20, r.bottom + 20);
        b->Draw(&canvas.dc, 0);
        int ink = 0;
        for (int y = r.bottom - 4 * 10; y < r.bottom - 8; ++y)
            for (int x = r.left + 46 * 4 + 3 * 8 + 8; x < r.left + 46 * 4 + 42 * 8; ++x)
                ink += canvas.Ink(x, y);
        EXPECT_EQ(ink > 200, chars == 1) << ink;
        EXPECT_EQ(ink == 0, chars == 0) << ink;
        EXPECT_EQ(canvas.Decode().text, "4006381333931");
    }
    // Less than 48 dots across the bars: no text, full bars.
    auto low = Barcode(7, "LOW", 0);
    low->m_rect.bottom = low->m_rect.top + 150;
    const CRect r = low->GetNormalRect();
    Canvas canvas(r.right + 20, r.bottom + 20);
    low->Draw(&canvas.dc, 0);
    EXPECT_TRUE(canvas.Ink(r.left + 46 * 4 + 1, r.bottom - 6));
}

// The human-readable characters' font: "HN-OCRB" turned with the barcode
// (escapement (360 - rotation) x 10), "TL OCR-B" always upright, both the
// OCR-B face here; a width widens it to that average width.
TEST(BarcodeObject, TheOcrFontFactoryTurnsOneFaceWithTheBarcodeAndKeepsTheOtherUpright)
{
    for (int rotation : {0, 90, 180, 270})
    {
        CBcdObj b;
        b.m_nRotation = rotation;
        for (const BOOL rotated : {TRUE, FALSE})
        {
            std::shared_ptr<CLabelFont> font;
            ASSERT_TRUE(b.CreateOcrFont(font, 64, rotated, 0)) << rotation;
            EXPECT_EQ(font->GetFamily(), "OCR B") << rotation << " " << rotated;
            const int degrees = rotated && rotation != 0 ? 360 - rotation : 0;
            EXPECT_NEAR(font->GetAngle(), degrees * M_PI / 180, 1e-9) << rotation << " " << rotated;
            EXPECT_EQ(font->GetMetrics().height, 64);
            std::shared_ptr<CLabelFont> wide;
            ASSERT_TRUE(b.CreateOcrFont(wide, 64, rotated, 70));
            EXPECT_EQ(wide->GetMetrics().aveCharWidth, 70);
            EXPECT_GT(wide->GetWidthScale(), 1.0);
        }
    }
}

// The characters under the bars are the factory's turned face at the
// barcode's rotation: one "0" in the text band has the ink box of that
// face's "0", lying along the symbol.
TEST(BarcodeObject, TheCharactersAreDrawnInTheOcrFontTurnedWithTheBarcode)
{
    for (int rotation : {0, 90, 180, 270})
    {
        auto b = std::make_unique<CBcdObj>();
        b->m_nRotation = rotation;
        const bool turned = rotation == 90 || rotation == 270;
        // Far enough in for a symbol that grows from its turned anchor.
        b->m_rect = turned ? CRect(700, 700, 1100, 720) : CRect(700, 700, 720, 1100);
        b->m_settings.Protocol = 7;
        b->m_settings.Width = 0;
        b->m_settings.Char = 1;
        b->m_settings.Margin = 1;
        b->SetText("0");
        const CRect r = b->GetNormalRect();
        Canvas canvas(r.right + 40, r.bottom + 40);
        b->Draw(&canvas.dc, 0);
        // The text band: the last 21 dots (4 pixels each) across the bars,
        // on the side the rotation carries the bottom to.
        CRect band = r;
        switch (rotation)
        {
        case 90:
            band.right = band.left + 84;
            break;
        case 180:
            band.bottom = band.top + 84;
            break;
        case 270:
            band.left = band.right - 84;
            break;
        default:
            band.top = band.bottom - 84;
            break;
        }
        CRect ink(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                if (canvas.Ink(x, y))
                    ink = CRect(std::min<int>(ink.left, x), std::min<int>(ink.top, y),
                                std::max<int>(ink.right, x + 1), std::max<int>(ink.bottom, y + 1));
        ASSERT_LT(ink.left, ink.right) << rotation;

        std::shared_ptr<CLabelFont> font;
        ASSERT_TRUE(b->CreateOcrFont(font, 16 * 4, TRUE, 0));
        const GlyphBox zero = font->GetGlyphBox(font->ShapeCharacter(U'0')[0].glyph);
        const double along = zero.right - zero.left;
        const double across = zero.bottom - zero.top;
        EXPECT_NEAR(turned ? ink.Height() : ink.Width(), along, 2.5) << rotation;
        EXPECT_NEAR(turned ? ink.Width() : ink.Height(), across, 2.5) << rotation;
    }
}

TEST(BarcodeObject, LengthRulesAndCheckCharacters)
{
    const struct
    {
        int protocol;
        std::string data;
        std::string kept;
    } automatic[] = {
        {0, std::string(80, 'A'), std::string(80, 'A')},
        {0, std::string(81, 'A'), std::string(80, 'A')},
        {9, "123456", "12345"},
        {9, "12345678", "12345"},
        {9, "1234567890", "123456789"},
        {9, "12345678901", "12345678901"},
        {10, "12345678", "1234567"},
        {10, "12345", "12345"},
    };
    for (const auto& c : automatic)
    {
        auto b = Barcode(c.protocol, c.data.c_str());
        ASSERT_EQ(b->GetStatus(), c.protocol) << c.data;
        CBcdObj& o = *b;
        // What went to the encoder is in the block's data field.
        auto again = Reload(o);
        EXPECT_EQ(again->GetStatus(), c.protocol);
        const auto d = DrawAndDecode(o);
        if (c.protocol != 9)
        {
            // 2 of 5 shows an odd count with a leading 0.
            const std::string lead = (c.protocol == 10 && c.kept.size() % 2) ? "0" : "";
            EXPECT_EQ(d.text, lead + c.kept);
        }
    }
    // Length 12 and a 13th digit typed: it is compared with the check.
    auto typed = Barcode(4, "");
    typed->m_settings.LengthAuto = 0;
    typed->m_settings.Length = 12;
    typed->SetText("4006381333931");
    EXPECT_EQ(typed->GetStatus(), 4);
    typed->SetText("4006381333932");
    EXPECT_EQ(typed->GetStatus(), CBcdObj::kStatusCheckMismatch);
    typed->m_settings.ErrCorrect = 1;
    typed->SetText("4006381333932");
    EXPECT_EQ(typed->GetStatus(), 4);
    typed->SetText("40063813339");
    EXPECT_EQ(typed->GetStatus(), CBcdObj::kStatusFailed);

    // A stored length past the 512-byte data field is held to it; one below
    // zero encodes nothing.
    auto huge = Barcode(7, "");
    huge->m_settings.LengthAuto = 0;
    huge->m_settings.Length = 100000;
    huge->SetText(CString(std::string(300, 'A')));
    EXPECT_EQ(huge->GetStatus(), CBcdObj::kStatusFailed); // shorter than 511
    huge->SetText(CString(std::string(6000, 'B')));
    EXPECT_EQ(huge->GetStatus(), 7);
    // 511 characters: start, data, check and stop at 2 modules a unit.
    EXPECT_EQ(huge->GetModuleCounts()[0], (511u + 2) * 11 * 2 + 13 * 2);
    huge->m_settings.Length = -3;
    huge->SetText("ABC");
    EXPECT_EQ(huge->GetStatus(), CBcdObj::kStatusFailed);
}

TEST(BarcodeObject, CodabarStartAndStopLetters)
{
    // A start/stop selection frames the data in its letter, in place of the
    // letters the data brings.
    auto framed = Barcode(6, "");
    framed->m_settings.StartStop = 3;
    framed->SetText("A1234B");
    ASSERT_EQ(framed->GetStatus(), 6);
    EXPECT_EQ(DrawAndDecode(*framed).text, "C1234C");
    auto* panel = dynamic_cast<CBcdPanel*>(framed->GetPanel());
    ASSERT_NE(panel, nullptr);
    CString output;
    EXPECT_EQ(panel->CheckData(6, "A1234B", output, 0, 3), 1);
    EXPECT_EQ(output, "1234");
    // A merge value keeps its letters, which then stand inside the frame.
    EXPECT_EQ(panel->CheckData(6, "A1234B", output, 0, 3, true), 0);

    // Without a selection the data's own letters stand at both ends (after
    // a range's markers), none between them.
    const struct
    {
        const char* data;
        int answer;
    } cases[] = {
        {"", 0},
        {"A1234B", 0},
        {"D1C", 0},
        {"\xD5"
         "A12B\xD6",
         0},
        {"A", 0}, // one letter both starts and stops
        {"\xD5"
         "A",
         0},
        {"1", 9523},
        {"1234", 9523},
        {"A1234", 9523},
        {"1234B", 9523},
        {"A12C34B", 9524},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel->CheckStartStop(c.data), c.answer) << c.data;
    EXPECT_EQ(Barcode(6, "A12C34B")->GetStatus(), CBcdObj::kStatusFailed);
}

// The panel takes its code-page flags from the server's code page.
TEST(BarcodeObject, ThePanelKnowsTheDoubleByteCodePage)
{
    ASSERT_TRUE(AnsiCodePage::Set(AnsiCodePage::kJapanese));
    CBcdPanel japanese;
    AnsiCodePage::Set(AnsiCodePage::kWestern);
    EXPECT_EQ(japanese.m_bJapaneseCodePage, 1);
    EXPECT_EQ(japanese.m_bDbcsOther, 0);
    CBcdPanel western;
    EXPECT_EQ(western.m_bJapaneseCodePage, 0);
    EXPECT_EQ(western.m_bDbcsOther, 0);
}

TEST(BarcodeObject, TheLengthCheckLeavesTheMarkersOut)
{
    auto barcode = Barcode(269, "");
    auto* panel = dynamic_cast<CBcdPanel*>(barcode->GetPanel());
    ASSERT_NE(panel, nullptr);
    const std::string marked = "[>" + std::string(99, '1') + "[>";
    const struct
    {
        int protocol;
        std::string data;
        int flag;
        int answer;
    } cases[] = {
        // The postal code's data holds 1 to 99 characters, each "[>" not
        // counted; the output keeps the markers.
        {269, std::string(99, '1'), 1, 1},
        {269, marked, 1, 1},
        {269, std::string(100, '1'), 1, 0},
        {269, "[>", 1, 0},
        {269, std::string(100, '1'), 0, 1}, // unchecked without the flag
        // The two-dimensional codes, each to its own length.
        {784, std::string(49856, 'A') + "[>", 1, 1},
        {784, std::string(49857, 'A'), 1, 0},
        {782, std::string(5000, '1') + "[>[>", 1, 1},
        {782, std::string(5001, '1'), 1, 0},
        {783, "", 1, 0},
    };
    for (const auto& c : cases)
    {
        CString output;
        EXPECT_EQ(panel->CheckData(c.protocol, CString(c.data.c_str()), output, c.flag, 0),
                  c.answer)
            << c.protocol << " of " << c.data.size();
        EXPECT_EQ(std::string(output.GetString()), c.data);
    }
}

TEST(BarcodeObject, RefusedDataPrintsNothingAndShowsTheErrorBox)
{
    auto b = Barcode(4, "40063813339A");
    EXPECT_EQ(b->GetStatus(), CBcdObj::kStatusFailed);
    const CRect r(40, 40, 400, 200);
    b->m_rect = r;
    {
        Canvas screen(500, 300);
        b->Draw(&screen.dc, 0);
        int ink = 0;
        for (int x = r.left; x < r.right; ++x)
            ink += screen.Ink(x, 120);
        EXPECT_GT(ink, 20); // the hatched box
    }
    CImageDC paper(500, 300, kPaper, 300);
    paper.m_bPrinting = TRUE;
    b->Draw(&paper, 0);
    paper.Flush();
    int ink = 0;
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 500; x += 3)
            ink += paper.GetDevicePixel(x, y) != kPaper;
    EXPECT_EQ(ink, 0);
}

TEST(BarcodeObject, EscapesOfCode128)
{
    auto b = Barcode(7, "A\\0\\W\\a\\\\x\\q\\\\\\1");
    const std::string expected = std::string("A\xB0\x7F\xD1\\x\\q\\\xB1");
    EXPECT_EQ(std::string(b->m_strData.GetString(), b->m_strData.GetLength()), expected);
    // Carriage return and line feed escaped: read back as themselves.
    auto crlf = Barcode(7, "AB\\D\\AC");
    EXPECT_EQ(DrawAndDecode(*crlf).bytes, "AB\r\nC");
    // A letter given as itself whose byte an escape also makes ("\xC9",
    // "É", is control character 25's): refused, never encoded as that.
    for (const char* given : {"\xC9S-1", "AB\xD1", "\xB0"})
    {
        auto letter = Barcode(7, given);
        EXPECT_FALSE(DrawAndDecode(*letter).ok) << given;
        EXPECT_EQ(letter->GetStatus(), CBcdObj::kStatusFailed) << given;
    }
}

TEST(BarcodeObject, PrinterWithoutBarcodesKeepsTheProtocolAndClones)
{
    auto b = Barcode(7, "KEEP-ME");
    NoBarcodePrinter off;
    auto reloaded = Reload(*b);
    EXPECT_EQ(reloaded->m_settings.Protocol, 7);
    EXPECT_EQ(reloaded->m_strData, "KEEP-ME");
    // Only the drawing falls back: no symbol on that printer.
    EXPECT_FALSE(DrawAndDecode(*reloaded).ok);

    CGrpObj group;
    group.AddMember(b.release());
    std::unique_ptr<CTlObj> copy(group.Clone());
    auto* clone = dynamic_cast<CGrpObj*>(copy.get());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->m_members.GetCount(), 1);
    auto* member = dynamic_cast<CBcdObj*>(clone->m_members.GetAt(0));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->m_settings.Protocol, 7);
    EXPECT_EQ(member->m_strData, "KEEP-ME");
}

// Loading and copying encode as any change does: the rectangle takes the
// symbol's length from its anchor, and one too thin across the bars
// becomes 72 high (protocol 9: 100).
TEST(BarcodeObject, LoadingAndCopyingFitTheRectangleFromTheAnchor)
{
    const struct
    {
        int protocol;
        const char* data;
        BYTE anchor;
        int height;
    } cases[] = {
        {7, "FIT-ME", 1, 72},
        {7, "FIT-ME", 3, 72}, // top right: the right edge stays
        {9, "12345", 1, 100},
    };
    for (const auto& c : cases)
    {
        auto b = Barcode(c.protocol, c.data);
        ASSERT_EQ(b->GetStatus(), c.protocol) << c.protocol;
        const int length = b->GetNormalRect().Width();
        b->m_nAnchor = c.anchor;
        b->m_rect = CRect(40, 40, 40 + length + 500, 50);
        const CRect want = c.anchor == 3 ? CRect(40 + 500, 40, 40 + length + 500, 40 + c.height)
                                         : CRect(40, 40, 40 + length, 40 + c.height);
        EXPECT_EQ(Reload(*b)->GetNormalRect(), want) << c.protocol << " anchor " << int(c.anchor);
        std::unique_ptr<CTlObj> copy(b->Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetNormalRect(), want) << c.protocol << " anchor " << int(c.anchor);
    }

    // An automatic QR version is the one the loaded data comes out as.
    auto qr = std::make_unique<CBcdObj>();
    qr->m_rect = CRect(40, 40, 400, 400);
    qr->m_settings.Protocol = 783;
    qr->m_qrCode.model = 1;
    qr->m_qrCode.versionAuto = 1;
    qr->SetText("0123456789");
    ASSERT_EQ(qr->GetStatus(), 783);
    EXPECT_EQ(qr->m_qrCode.version, 1);
    qr->m_qrCode.version = 7;
    EXPECT_EQ(Reload(*qr)->m_qrCode.version, 1);

    // A copy of a barcode without data is not encoded: it keeps the status
    // and the rectangle it was copied with.
    auto empty = Barcode(7, "FIT-ME");
    ASSERT_EQ(empty->GetStatus(), 7);
    empty->m_strData.Empty();
    empty->m_rect = CRect(40, 40, 45, 45);
    std::unique_ptr<CTlObj> copy(empty->Clone());
    auto* emptyCopy = dynamic_cast<CBcdObj*>(copy.get());
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(emptyCopy->GetStatus(), 7);
    EXPECT_EQ(emptyCopy->GetNormalRect(), CRect(40, 40, 45, 45));
}

// A damaged record's sizes give a symbol larger than any label: it is
// refused, and the rectangle stays as the record holds it.
TEST(BarcodeObject, ASymbolBeyondAnyLabelIsRefusedOnLoading)
{
    auto b = std::make_unique<CBcdObj>();
    b->m_rect = CRect(0, 50, 90, 140);
    b->m_settings.Protocol = 782;
    b->SetText("PDF");
    ASSERT_EQ(b->GetStatus(), 782);
    b->m_pdf417.width = 6225932;
    b->m_rect = CRect(0, 50, 90, 140);
    auto reloaded = Reload(*b);
    EXPECT_EQ(reloaded->GetStatus(), CBcdObj::kStatusFailed);
    EXPECT_EQ(reloaded->GetNormalRect(), CRect(0, 50, 90, 140));
}

// Separators are looked for at whole characters: in code page 932 a
// separator byte that is a double-byte character's trail byte stays.
TEST(BarcodeObject, SeparatorsNeverMatchATrailByte)
{
    const std::string table = "\x95\x5C"; // a Shift-JIS character ending in '\\'
    const struct
    {
        int codePage;
        std::string want;
    } cases[] = {
        {AnsiCodePage::kJapanese, table + "AB"},
        {AnsiCodePage::kWestern, "\x95"
                                 "AB"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(AnsiCodePage::Set(c.codePage));
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = CRect(40, 40, 100, 100);
        b->m_settings.Protocol = 784;
        b->m_dataMatrix.separateFlag = 1;
        b->m_dataMatrix.separateKind = 0x20;
        b->m_dataMatrix.separateChar = "\\";
        b->SetText(CString((table + "A\\B").c_str()));
        AnsiCodePage::Set(AnsiCodePage::kWestern);
        ASSERT_EQ(b->GetStatus(), 784) << c.codePage;
        EXPECT_EQ(DrawAndDecode(*b).bytes, c.want) << c.codePage;
    }
}

TEST(BarcodeObject, PrintingUsesTheResolutionTable)
{
    // 300 dpi: row 2; Width 1 draws width code 1 with modules of 1 pixel.
    auto b = Barcode(7, "PRINT-300", 1);
    Paper paper(1400, 500, 300);
    b->Draw(&paper.dc, 0);
    const auto d = paper.Decode();
    EXPECT_EQ(d.text, "PRINT-300");
}

// A printer's page whose two resolutions may differ, the label's units
// mapped onto it.
struct UnequalPrinter
{
    cairo_surface_t* surface;
    cairo_t* cr;
    std::unique_ptr<CCairoDC> dc;
    UnequalPrinter(int w, int h, int dpiX, int dpiY)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), cr(cairo_create(surface))
    {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        CDeviceCaps caps = CDeviceCaps::Page(w * 25.4 / dpiX, h * 25.4 / dpiY, dpiX);
        caps.logPixelsY = dpiY;
        caps.horzRes = w;
        caps.vertRes = h;
        dc = std::make_unique<CCairoDC>(cr, caps);
        dc->m_bPrinting = TRUE;
        dc->SetTextColor(0);
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(720, 720);
        dc->SetViewportExt(dpiX, dpiY);
    }
    ~UnequalPrinter()
    {
        dc.reset();
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    bool Ink(int x, int y) const
    {
        const auto* row = cairo_image_surface_get_data(surface) +
                          static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
        return (reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF) != 0xFFFFFF;
    }
};

TEST(BarcodeObject, UnequalPrinterResolutionsSetTheCharacterWidth)
{
    // One character's ink along the text, on a page of dpiX x dpiY; the
    // bars are 88 pixels high in every case (4 pixels a dot across them).
    const auto drawn = [&](int dpiX, int dpiY, int rotation, UINT flags, std::string* decoded)
    {
        auto b = std::make_unique<CBcdObj>();
        b->m_nRotation = rotation;
        b->m_rect = rotation == 0 ? CRect(40, 40, 60, 400) : CRect(40, 40, 400, 60);
        b->m_settings.Protocol = 7;
        b->m_settings.Width = 2;
        b->m_settings.Char = 1;
        b->m_settings.Margin = 1;
        b->m_settings.Align = 1;
        b->SetText("0");
        const CRect r = b->GetNormalRect();
        const int w = r.right * dpiX / 720 + 40;
        const int h = r.bottom * dpiY / 720 + 40;
        UnequalPrinter page(w, h, dpiX, dpiY);
        b->Draw(page.dc.get(), flags);
        page.dc->Flush();
        cairo_surface_flush(page.surface);
        *decoded = zxingtest::DecodeSurface(page.surface).text;
        // The text band: the last 84 pixels across the bars, less a margin.
        const CRect d(r.left * dpiX / 720, r.top * dpiY / 720, r.right * dpiX / 720,
                      r.bottom * dpiY / 720);
        int first = INT_MAX;
        int last = -1;
        if (rotation == 0)
        {
            for (int y = d.bottom - 80; y < d.bottom - 2; ++y)
                for (int x = d.left; x < d.right; ++x)
                    if (page.Ink(x, y))
                    {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
        }
        else
        {
            for (int x = d.left + 2; x < d.left + 80; ++x)
                for (int y = d.top; y < d.bottom; ++y)
                    if (page.Ink(x, y))
                    {
                        first = std::min(first, y);
                        last = std::max(last, y);
                    }
        }
        return last - first + 1;
    };
    std::string decoded;
    const int natural = drawn(720, 720, 0, 0, &decoded);
    EXPECT_EQ(decoded, "0");
    ASSERT_GT(natural, 10);

    // The face and size of the characters (its name is known once a
    // barcode exists): 22 dots high for Width 2, the square-pixel "0" and
    // average width of that face at 88 pixels.
    LOGFONT lf{};
    lf.lfHeight = 88;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s",
                  bcdstrings::Load(bcdstrings::kOcrFace).GetString());
    const auto face = CLabelFont::Create(lf);
    ASSERT_TRUE(face);
    const double zero = face->Shape(U"0")[0].advanceX;
    const double average = face->GetNaturalAveCharWidth();

    const struct
    {
        int dpiX;
        int dpiY;
        int rotation;
        UINT flags;
        double width; // the explicit width asked for, 0 for none
    } cases[] = {
        // Equal resolutions: the face as it is, whatever the flags say.
        {720, 720, 0, 0x200, 0},
        // 2 pixels a dot along the text, 4 across: the printer's measure
        // of "0" is half the square-pixel one, made twice as wide again.
        {360, 720, 0, 0, double(int(int(zero * 2 / 4) * 4 / 2))},
        // Drawn directly: as wide as it is high.
        {360, 720, 0, 0x200, 88},
        // Turned a quarter: the text runs along y, so y is the along side.
        {720, 360, 90, 0, double(int(int(zero * 2 / 4) * 4 / 2))},
        {720, 360, 90, 0x200, 88},
    };
    for (const auto& c : cases)
    {
        const int ink = drawn(c.dpiX, c.dpiY, c.rotation, c.flags, &decoded);
        const double expected = c.width == 0 ? natural : natural * c.width / average;
        EXPECT_NEAR(ink, expected, 2.5)
            << c.dpiX << "x" << c.dpiY << " turned " << c.rotation << " flags " << c.flags;
        EXPECT_EQ(decoded, "0") << c.dpiX << "x" << c.dpiY << " turned " << c.rotation;
    }
}

TEST(BarcodeObject, ALabelOfSeveralBarcodes)
{
    // The label is kept as barcodes.png beside the test for a look.
    const struct
    {
        int protocol;
        CRect rect;
        int rotation;
        const char* data;
        const char* decoded;
    } items[] = {
        {7, {40, 40, 60, 300}, 0, "CR-000123", "CR-000123"},
        {4, {40, 360, 60, 680}, 0, "400638133393", "4006381333931"},
        {0, {1650, 40, 1950, 60}, 90, "SN4711", "SN4711"},
        {783, {1100, 40, 1160, 100}, 0, "CORVANE SN 4711", "CORVANE SN 4711"},
        {784, {1100, 500, 1160, 560}, 0, "HYDRO PASS 2026-12-13", "HYDRO PASS 2026-12-13"},
        {269, {40, 1300, 60, 1360}, 0, "263-00233-30-8-403", nullptr},
    };
    Canvas canvas(2400, 1600);
    std::vector<std::unique_ptr<CBcdObj>> barcodes;
    for (const auto& item : items)
    {
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = item.rect;
        b->m_nRotation = item.rotation;
        b->m_settings.Protocol = item.protocol;
        b->m_settings.Width = 0;
        b->SetText(item.data);
        ASSERT_EQ(b->GetStatus(), item.protocol) << item.data;
        b->Draw(&canvas.dc, 0);
        barcodes.push_back(std::move(b));
    }
    canvas.dc.Flush();
    cairo_surface_write_to_png(canvas.dc.GetSurface(), "barcodes.png");
    int width = 0;
    int height = 0;
    const auto grey = zxingtest::GreyOf(canvas.dc.GetSurface(), width, height);
    for (size_t i = 0; i < barcodes.size(); ++i)
    {
        if (items[i].decoded == nullptr)
            continue;
        CRect r = barcodes[i]->GetNormalRect();
        r.InflateRect(30, 30);
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, width);
        r.bottom = std::min<LONG>(r.bottom, height);
        const auto part = zxingtest::Crop(grey, width, r.left, r.top, r.right, r.bottom);
        const auto d = zxingtest::FromResult(zxingtest::ReadGrey(part, r.Width(), r.Height()));
        EXPECT_EQ(d.text, items[i].decoded) << items[i].data;
    }
}

TEST(BarcodeObject, APrintedPageKeepsTheReadableCharactersAsText)
{
    // The characters under the bars are text in the OCR face on a PDF
    // page: a reader finds them, and the page names only fonts it holds
    // (the face's own outlines are not what every writer can embed).
    const struct
    {
        int protocol;
        CRect rect;
        const char* data;
        const char* read;
    } items[] = {
        {7, {40, 40, 60, 300}, "Hydro 2026/12", "Hydro 2026/12"},
        {0, {40, 400, 60, 660}, "SN-4711", "*SN-4711*"},
        {4, {40, 760, 60, 1080}, "400638133393", "4 006381 333931"},
    };
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "barcode-characters.pdf").string();
    {
        CPdfDC dc;
        CString error;
        ASSERT_TRUE(dc.Create(CString(pdf.c_str()), 210, 297, 300, error)) << error.GetString();
        dc.StartPage();
        for (const auto& item : items)
        {
            auto b = MakeBarcode(item.protocol, item.data, 0, item.rect);
            ASSERT_EQ(b->GetStatus(), item.protocol) << item.data;
            b->Draw(&dc, 0);
        }
        dc.EndPage();
        EXPECT_GT(dc.EndDoc(), 0);
    }
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
    for (const auto& item : items)
        EXPECT_NE(text.find(item.read), std::string::npos) << item.read << " in:\n" << text;
    const std::string raster = pdf.substr(0, pdf.size() - 4);
    EXPECT_EQ(CommandOutput("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + raster + "' 2>&1"),
              "");
    std::filesystem::remove(pdf);
    std::filesystem::remove(raster + ".png");
}

TEST(BarcodeObject, AnAutomaticQrVersionIsTheSymbolsOwn)
{
    // The version follows the side of the symbol made, Micro QR's M1 to
    // M4 included.
    const struct
    {
        int model;
        const char* data;
        int side;
        int version;
    } cases[] = {
        {2, "4711", 11, 1},
        {2, "471108151234", 15, 3},
        {1, "4711", 21, 1},
        {1, "CORVANE HYDRO 4711-0815 2026-12-13 PASSED", 25, 2},
    };
    for (const auto& c : cases)
    {
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = CRect(40, 40, 100, 100);
        b->m_settings.Protocol = 783;
        b->m_qrCode.model = c.model;
        b->m_qrCode.level = 0;
        b->m_qrCode.versionAuto = 1;
        b->m_qrCode.version = 7;
        b->SetText(c.data);
        ASSERT_EQ(b->GetStatus(), 783) << c.data;
        EXPECT_EQ(b->GetSymbols()[0].width, c.side) << c.data;
        EXPECT_EQ(b->m_qrCode.version, c.version) << c.data;
        EXPECT_EQ(DrawAndDecode(*b).text, c.data);
    }
}

TEST(BarcodeObject, ANewBarcodesBarsAreAsHighAsTheDefaultsAllow)
{
    const struct
    {
        int height;
        int bars;
    } cases[] = {{1000, 720}, {300, 300}, {50, 128}};
    for (const auto& c : cases)
    {
        CBcdObj b(CRect(100, 200, 500, 200 + c.height));
        EXPECT_EQ(b.m_rect, CRect(100, 200, 500, 200 + c.bars)) << c.height;
    }
}

TEST(BarcodeObject, AMergeFieldFillsTheMergeValueAndKeepsTheData)
{
    struct Fields : ILabelMergeFields
    {
        int GetMergeFieldCount() const override { return 2; }
        CString GetMergeFieldText(int field, BOOL names) const override
        {
            if (names)
                return field == 1 ? "Serial" : "Other";
            return field == 1 ? CString(value) : CString("OTHER");
        }
        const char* value = "CR-0815";
    } fields;
    const auto decode = [](CBcdObj& b)
    {
        const CRect r = b.GetNormalRect();
        Canvas canvas(r.right + 60, r.bottom + 60);
        b.Draw(&canvas.dc, 0x10); // the symbol, not the field's caption
        return canvas.Decode().bytes;
    };

    auto b = Barcode(7, "OWN-DATA");
    b->FillFromMergeField(fields, FALSE); // not bound: nothing
    EXPECT_EQ(b->m_strMergeData, "");
    EXPECT_TRUE(b->SetMergeField(2));
    EXPECT_EQ(b->GetStatus(), CBcdObj::kStatusEmptyMerge);

    b->FillFromMergeField(fields, TRUE);
    EXPECT_EQ(b->m_strFieldText, "Serial");
    b->FillFromMergeField(fields, FALSE);
    EXPECT_EQ(b->GetStatus(), 7);
    EXPECT_EQ(b->GetText(), "CR-0815");
    EXPECT_EQ(decode(*b), "CR-0815");
    EXPECT_EQ(b->m_strData, "OWN-DATA");
    EXPECT_EQ(Reload(*b)->m_strData, "OWN-DATA");

    // A merge value is unescaped as typed data is.
    fields.value = "AB\\D\\AC";
    b->FillFromMergeField(fields, FALSE);
    EXPECT_EQ(decode(*b), "AB\r\nC");

    // Unbound, the barcode shows its own data again.
    b->SetMergeField(0);
    EXPECT_EQ(b->GetStatus(), 7);
    EXPECT_EQ(decode(*b), "OWN-DATA");
}

// The characters under a GS1-128 symbol are the data its bars encode: a
// barcode bound to a merge field writes the merge value, as one holding the
// same value as its own data does.
TEST(BarcodeObject, AMergedGs1BarcodeWritesTheValueItsBarsEncode)
{
    struct Fields : ILabelMergeFields
    {
        int GetMergeFieldCount() const override { return 1; }
        CString GetMergeFieldText(int, BOOL names) const override
        {
            return names ? "GTIN" : "(01)09501101530003";
        }
    } fields;
    auto own = Barcode(8, "(01)09501101530003");
    auto merged = Barcode(8, "(01)00000000000000");
    ASSERT_TRUE(merged->SetMergeField(1));
    merged->FillFromMergeField(fields, FALSE);
    ASSERT_EQ(merged->GetStatus(), 8);
    ASSERT_EQ(merged->GetNormalRect(), own->GetNormalRect());

    const CRect r = own->GetNormalRect();
    const auto draw = [&](CBcdObj& b, Canvas& canvas)
    {
        b.Draw(&canvas.dc, 0x10); // the symbol, not the field's caption
        canvas.dc.Flush();
    };
    Canvas ownCanvas(r.right + 40, r.bottom + 40);
    Canvas mergedCanvas(r.right + 40, r.bottom + 40);
    draw(*own, ownCanvas);
    draw(*merged, mergedCanvas);
    // The text band: the last 21 dots across the bars.
    int ink = 0;
    int differing = 0;
    for (int y = r.bottom - 21 * 4; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
        {
            ink += mergedCanvas.Ink(x, y);
            differing += mergedCanvas.Ink(x, y) != ownCanvas.Ink(x, y);
        }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(ownCanvas.Decode().text, "0109501101530003");
    EXPECT_EQ(mergedCanvas.Decode().text, "0109501101530003");
}

TEST(BarcodeObject, DataMatrixTurnsFromItsCornerAndDecodesAtEveryRotation)
{
    // Module (x, y) of the symbol stands in the cell that the rotation
    // carries it to: 2 cells inside the rectangle; at 180 the first cell is
    // 3 cells in from the right and bottom and the steps run backward.
    const auto moduleCell = [](const CRect& r, int rotation, int cx, int cy, int x, int y)
    {
        switch (rotation)
        {
        case 90:
            return CPoint(r.right - 3 * cx - y * cx, r.top + 2 * cy + x * cy);
        case 180:
            return CPoint(r.right - 3 * cx - x * cx, r.bottom - 3 * cy - y * cy);
        case 270:
            return CPoint(r.left + 2 * cx + y * cx, r.bottom - 3 * cy - x * cy);
        default:
            return CPoint(r.left + 2 * cx + x * cx, r.top + 2 * cy + y * cy);
        }
    };
    const std::string data = "CORVANE 4711-0815";
    for (const int model : {0, 1}) // square; rectangular allowed
        for (const int rotation : {0, 90, 180, 270})
        {
            // The symbol grows from its anchor, the turned top left: room
            // for it on every side.
            auto b = std::make_unique<CBcdObj>();
            b->m_rect = CRect(600, 600, 660, 660);
            b->m_nRotation = rotation;
            b->m_settings.Protocol = 784;
            b->m_dataMatrix.model = model;
            b->SetText(data.c_str());
            ASSERT_EQ(b->GetStatus(), 784);
            ASSERT_EQ(b->GetSymbols().size(), 1u);
            const auto& symbol = b->GetSymbols()[0];
            // Moved near the corner of a small canvas, which the reader
            // searches more surely than a large one.
            b->m_rect.OffsetRect(40 - b->GetNormalRect().left, 40 - b->GetNormalRect().top);
            const CRect r = b->GetNormalRect();
            // On the screen a cell of size 4 is 16 units each way.
            Canvas canvas(r.right + 60, r.bottom + 60);
            b->Draw(&canvas.dc, 0);
            for (int y = 0; y < symbol.height; ++y)
                for (int x = 0; x < symbol.width; ++x)
                {
                    const CPoint at = moduleCell(r, rotation, 16, 16, x, y);
                    const bool dark = symbol.matrix[static_cast<size_t>(y) * symbol.width + x] != 0;
                    ASSERT_EQ(canvas.Ink(at.x + 8, at.y + 8), dark)
                        << "model " << model << " turned " << rotation << " module " << x << ","
                        << y;
                }
            const auto screen = canvas.Decode();
            EXPECT_EQ(screen.format, "DataMatrix");
            EXPECT_EQ(screen.text, data) << "model " << model << " turned " << rotation;

            // On a 300-dpi page: cells of trunc(4 * 300/180 + 0.3) = 6
            // pixels, from the same corner of the rectangle on paper.
            Paper page(r.right * 300 / 720 + 40, r.bottom * 300 / 720 + 40, 300);
            b->Draw(&page.dc, 0);
            const CRect onPaper(r.left * 300 / 720, r.top * 300 / 720, r.right * 300 / 720,
                                r.bottom * 300 / 720);
            page.dc.Flush();
            const CPoint first = moduleCell(onPaper, rotation, 6, 6, 0, 0);
            EXPECT_NE(page.dc.GetDevicePixel(first.x + 3, first.y + 3), kPaper)
                << "model " << model << " turned " << rotation;
            EXPECT_EQ(page.Decode().text, data) << "model " << model << " turned " << rotation;
        }
}

TEST(BarcodeObject, DataMatrixFunctionCharacterAndMacrosReachTheSymbol)
{
    // The object marks them with an "@" escape in front of the data (a
    // leading "@" of the data itself is doubled); the symbol carries the
    // function character or macro, and the data as it was.
    const struct
    {
        const char* data;
        int fnc;
        int macro;
        std::string bytes;
        const char* symbology;
    } cases[] = {
        {"@HOME 4711", 0, 0, "@HOME 4711", "]d1"},
        {"SN 4711", 0, 0, "SN 4711", "]d1"},
        {"SN 4711", 0, 1,
         "[)>\x1E"
         "05\x1DSN 4711\x1E\x04",
         "]d1"},
        {"SN 4711", 0, 2,
         "[)>\x1E"
         "06\x1DSN 4711\x1E\x04",
         "]d1"},
        {"(01)09501101530003(21)4711", 1, 0, "0109501101530003214711", "]d2"},
    };
    for (const auto& c : cases)
    {
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = CRect(40, 40, 100, 100);
        b->m_settings.Protocol = 784;
        b->m_dataMatrix.fnc = c.fnc;
        b->m_dataMatrix.macro = c.macro;
        b->SetText(c.data);
        ASSERT_EQ(b->GetStatus(), 784) << c.data;
        const auto d = DrawAndDecode(*b);
        EXPECT_EQ(d.bytes, c.bytes) << c.data << " fnc " << c.fnc << " macro " << c.macro;
        EXPECT_EQ(d.symbology, c.symbology) << c.data;
    }
    // GS1 data without its application identifiers marked cannot be
    // divided into its elements: refused, not encoded as something else.
    auto raw = std::make_unique<CBcdObj>();
    raw->m_settings.Protocol = 784;
    raw->m_dataMatrix.fnc = 1;
    raw->SetText("0109501101530003");
    EXPECT_EQ(raw->GetStatus(), CBcdObj::kStatusFailed);
    // A macro whose data is all separators has no data left: refused.
    auto empty = std::make_unique<CBcdObj>();
    empty->m_settings.Protocol = 784;
    empty->m_dataMatrix.macro = 2;
    empty->m_dataMatrix.separateFlag = 1;
    empty->m_dataMatrix.separateKind = 0x01;
    empty->SetText(",,");
    EXPECT_EQ(empty->GetStatus(), CBcdObj::kStatusFailed);
}

// "[NUL]" is a zero byte only where its five characters are single-byte
// ones: behind a Shift-JIS lead byte its "[" is the second half of a
// character.
TEST(BarcodeObject, ANulEscapeIsFiveSingleByteCharacters)
{
    const struct
    {
        int codePage;
        std::string data;
        std::string want;
    } cases[] = {
        {AnsiCodePage::kWestern, "A[NUL]B", std::string("A\0B", 3)},
        {AnsiCodePage::kJapanese, "A[NUL]B", std::string("A\0B", 3)},
        {AnsiCodePage::kJapanese, "\x81[NUL]B", "\x81[NUL]B"},
        {AnsiCodePage::kWestern, "\x81[NUL]B", std::string("\x81\0B", 3)},
        {AnsiCodePage::kWestern, "[NUL", "[NUL"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(AnsiCodePage::Set(c.codePage));
        auto b = std::make_unique<CBcdObj>();
        b->m_rect = CRect(40, 40, 100, 100);
        b->m_settings.Protocol = 784;
        b->SetText(CString(c.data.c_str()));
        AnsiCodePage::Set(AnsiCodePage::kWestern);
        ASSERT_EQ(b->GetStatus(), 784) << c.data;
        EXPECT_EQ(DrawAndDecode(*b).bytes, c.want) << c.codePage << " " << c.data;
    }
}

// A copy holds all three two-dimensional parameter records, not only the
// one of its protocol: switched to another kind later, it keeps its own.
TEST(BarcodeObject, ACopyKeepsEveryTwoDimensionalRecord)
{
    auto b = std::make_unique<CBcdObj>();
    b->m_rect = CRect(40, 40, 100, 100);
    b->m_settings.Protocol = 783;
    b->m_pdf417.rows = 7;
    b->m_pdf417.jointSpace = 12;
    b->m_dataMatrix.model = 1;
    b->m_dataMatrix.separateChar = "/";
    b->m_qrCode.level = 3;
    b->m_strFieldText = "Serial";
    b->SetText("COPY ME");
    ASSERT_EQ(b->GetStatus(), 783);
    std::unique_ptr<CTlObj> copied(b->Clone());
    auto* copy = dynamic_cast<CBcdObj*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_pdf417.rows, 7);
    EXPECT_EQ(copy->m_pdf417.jointSpace, 12);
    EXPECT_EQ(copy->m_dataMatrix.model, 1);
    EXPECT_EQ(copy->m_dataMatrix.separateChar, CString("/"));
    EXPECT_EQ(copy->m_qrCode.level, 3);
    EXPECT_EQ(copy->m_strFieldText, CString("Serial"));
    EXPECT_EQ(copy->GetStatus(), 783);
    EXPECT_EQ(copy->GetNormalRect(), b->GetNormalRect());
    EXPECT_EQ(DrawAndDecode(*copy).text, "COPY ME");
}

// The number of joined symbols is decided for the data: encoding the same
// data again keeps it, new data decides it afresh.
TEST(BarcodeObject, TheJoinedSymbolCountGoesWithTheData)
{
    std::string data;
    for (int i = 0; i < 40; ++i)
        data += "SN" + std::to_string(4700 + i) + ",";
    auto b = std::make_unique<CBcdObj>();
    b->m_rect = CRect(40, 40, 100, 100);
    b->m_settings.Protocol = 783;
    b->m_qrCode.jointFlag = 1;
    b->m_qrCode.jointData = 3;
    b->SetText(data.c_str());
    ASSERT_EQ(b->GetSymbols().size(), 3u);
    b->m_qrCode.jointData = 2;
    EXPECT_TRUE(b->UpdatePattern());
    EXPECT_EQ(b->GetSymbols().size(), 3u);
    b->SetText(data.c_str());
    EXPECT_EQ(b->GetSymbols().size(), 2u);
    EXPECT_EQ(b->GetStatus(), 783);
}
