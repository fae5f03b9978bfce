/*
 * Checks the symbol generator by drawing what it makes and reading it back. Produce asks the
 * generator for each symbol of a sequence in turn. Render paints each symbol's module matrix with
 * cairo and decodes the picture with ZXing. The tests then compare the decoded text, format and
 * sequence positions with what was given; the refusal test renders nothing and looks only at the
 * setters' and Refresh's answers and at the width left behind.
 */
#include "barcode/QRmakerPro.h"
#include "barcode/testing/ZxingDecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each symbol on its own picture, 4 pixels a module, quiet zones of 4
// modules; PDF417 rows 3 modules high. Joined parts are joined again when
// asked.
std::vector<zxingtest::Decoded> Render(std::vector<CQRmakerPro::Symbol>&& symbols, bool pdf,
                                       bool merge)
{
    const int cell = 4;
    const int rowHeight = pdf ? 3 : 1;
    ZXing::Results results;
    for (const auto& s : symbols)
    {
        // Eight extra modules give the four-module quiet zone on each side: a symbol 21 modules
        // wide becomes (21 + 8) * 4 = 116 pixels.
        const int width = (s.width + 8) * cell;
        // Only the height is stretched by rowHeight, so a PDF417 of 10 rows is (10 * 3 + 8) * 4 =
        // 152 pixels high while each module stays 4 pixels wide.
        const int height = (s.height * rowHeight + 8) * cell;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // The matrix is row-major with s.width modules a row; rectangles are only added to the
        // path here, and the single cairo_fill paints them all black.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.matrix[static_cast<size_t>(y) * s.width + x])
                    cairo_rectangle(cr, (x + 4) * cell, (y * rowHeight + 4) * cell, cell,
                                    cell * rowHeight);
        cairo_fill(cr);
        cairo_destroy(cr);
        // One read a picture, so results keeps the symbols' order, which the merge below depends
        // on.
        results.push_back(zxingtest::ReadSurface(surface));
        cairo_surface_destroy(surface);
    }
    if (merge)
        results = {ZXing::MergeStructuredAppendSequence(results)};
    std::vector<zxingtest::Decoded> all;
    for (const auto& r : results)
        all.push_back(zxingtest::FromResult(r));
    return all;
}

std::vector<uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

// The count is set before the index, and each index needs its own Refresh before its size and
// matrix are read; EXPECT rather than ASSERT lets a failed symbol still be pushed, so the caller's
// size check reports it.
std::vector<CQRmakerPro::Symbol> Produce(CQRmakerPro& maker, int count)
{
    std::vector<CQRmakerPro::Symbol> symbols;
    EXPECT_TRUE(maker.SetSymbolCount(static_cast<short>(count)));
    for (int i = 0; i < count; ++i)
    {
        EXPECT_TRUE(maker.SetSymbolIndex(static_cast<short>(i)));
        EXPECT_TRUE(maker.Refresh()) << maker.GetLastError();
        EXPECT_GT(maker.GetWidth(), 0);
        EXPECT_GT(maker.GetHeight(), 0);
        symbols.push_back({maker.GetWidth(), maker.GetHeight(), maker.GetMatrix()});
    }
    return symbols;
}
} // namespace

TEST(SymbolGenerator, EachKindDecodesBack)
{
    const std::string serial = "CORVANE SN 4711-0815 hydro 2026-12-13";
    const struct
    {
        long kind;
        long model;
        std::string data;
        std::string format;
    } cases[] = {
        {CQRmakerPro::kQrCode, 1, serial, "QRCode"},
        {CQRmakerPro::kQrCode, 1, std::string(1000, '7'), "QRCode"},
        {CQRmakerPro::kQrCode, 0, serial, "QRCode"}, // Model 1 comes out as Model 2
        {CQRmakerPro::kQrCode, 2, "12345", "MicroQRCode"},
        {CQRmakerPro::kDataMatrix, 1, serial, "DataMatrix"},
        {CQRmakerPro::kDataMatrix, 2, serial, "DataMatrix"},
        {CQRmakerPro::kDataMatrix, 1, "A", "DataMatrix"},
        {CQRmakerPro::kPdf417, 0, serial, "PDF417"},
    };
    for (const auto& c : cases)
    {
        CQRmakerPro maker;
        ASSERT_TRUE(maker.SetCodeKind(c.kind));
        // Model numbers mean different things for each kind, so the model only goes to the setter
        // of the case's own kind; the PDF417 case ignores it.
        if (c.kind == CQRmakerPro::kQrCode)
        {
            ASSERT_TRUE(maker.SetQrModel(c.model));
        }
        if (c.kind == CQRmakerPro::kDataMatrix)
        {
            ASSERT_TRUE(maker.SetDataMatrixModel(c.model));
        }
        maker.SetData(Bytes(c.data));
        // With a count of 1 exactly one decoded result is expected, with no sequence to merge.
        auto decoded = Render(Produce(maker, 1), c.kind == CQRmakerPro::kPdf417, false);
        ASSERT_EQ(decoded.size(), 1u) << c.format << " " << c.model;
        EXPECT_EQ(decoded[0].text, c.data);
        EXPECT_EQ(decoded[0].format, c.format);
    }
}

TEST(SymbolGenerator, JoinedSymbolsDecodeAndJoinAgain)
{
    std::string data;
    // Sixty entries of 14 bytes each ("Cylinder 1000;" onward) make 840 bytes, spread here over
    // three symbols.
    for (int i = 0; i < 60; ++i)
        data += "Cylinder " + std::to_string(1000 + i) + ";";
    for (const long kind : {CQRmakerPro::kQrCode, CQRmakerPro::kDataMatrix})
    {
        CQRmakerPro maker;
        maker.SetCodeKind(kind);
        maker.SetData(Bytes(data));
        // Each part must decode by itself and carry its own index and the sequence size of 3.
        auto decoded = Render(Produce(maker, 3), false, false);
        ASSERT_EQ(decoded.size(), 3u) << kind;
        for (size_t i = 0; i < decoded.size(); ++i)
        {
            EXPECT_TRUE(decoded[i].ok) << kind << " " << i;
            EXPECT_EQ(decoded[i].sequenceSize, 3) << kind;
            EXPECT_EQ(decoded[i].sequenceIndex, static_cast<int>(i)) << kind;
        }
        // The same maker produces the three symbols a second time, so its kind and data hold
        // across Produce calls; merged, the parts must give back the whole text.
        auto merged = Render(Produce(maker, 3), false, true);
        ASSERT_EQ(merged.size(), 1u) << kind;
        EXPECT_EQ(merged[0].text, data) << kind;
    }
}

TEST(SymbolGenerator, RefusesWhatItCannotMake)
{
    CQRmakerPro maker;
    EXPECT_FALSE(maker.SetCodeKind(3));
    EXPECT_FALSE(maker.SetPdfRows(2));
    EXPECT_FALSE(maker.SetPdfColumns(31));
    EXPECT_FALSE(maker.SetPdfAspect(8));
    EXPECT_FALSE(maker.SetSymbolCount(17));
    EXPECT_FALSE(maker.SetQrVersion(41));
    EXPECT_FALSE(maker.Refresh()); // no data
    // A Refresh that fails leaves no symbol behind: the width reads 0.
    EXPECT_EQ(maker.GetWidth(), 0);
    // More than the largest QR Code holds, and Micro QR joined.
    maker.SetData(std::vector<uint8_t>(8000, 'x'));
    // 8000 bytes exceed what one symbol holds with the default settings, and the failure must come
    // with a reason.
    EXPECT_FALSE(maker.Refresh());
    EXPECT_FALSE(maker.GetLastError().empty());
    maker.SetQrModel(2);
    maker.SetData(Bytes("1"));
    maker.SetSymbolCount(2);
    // A single digit fits Micro QR, so only the count of 2 can make this Refresh fail.
    EXPECT_FALSE(maker.Refresh());
    // A fixed version too small for the data.
    CQRmakerPro fixed;
    // With version 1 fixed, the 200 bytes cannot move to a larger version, so Refresh must fail.
    fixed.SetQrVersion(1);
    fixed.SetData(std::vector<uint8_t>(200, 'a'));
    EXPECT_FALSE(fixed.Refresh());
}
