// A label with a customer barcode, given a Japanese address in UTF-8 through
// the real qlabcom program's automation as a client sends it, printed to
// "Save as PDF": the label server finds its postal address library beside
// it and the address data (the shipped sample) in its share folder, and the
// printed bars are those of the address's postal code and display number.
// With CORVANE_KEEP_LABEL_PNG naming a folder, the page is kept there.

#include "barcode/PostalBarcode.h"
#include "barcode/testing/CodePage932.h"
#include "base/AnsiCodePage.h"
#include "base/CommandOutput.h"
#include "com/OleDispatchDriver.h"
#include "com/OleDispatchException.h"
#include "contract/LabelServerRegistration.h"
#include "objects/TlPanel.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "server/TlDoc.h"
#include "templates/LabelTemplate.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace postalprint
{
using postaltest::Sjis;

enum : DISPID
{
    idOpen = 1,
    idClose = 2,
    idDoPrint = 10,
    idSetBarcodeData = 12,
};

// The bars of a page: each run of inked columns is a bar, told by whether
// it reaches the top and the bottom of the tallest bars.
std::vector<uint8_t> ReadBars(cairo_surface_t* page)
{
    cairo_surface_flush(page);
    const int width = cairo_image_surface_get_width(page);
    const int height = cairo_image_surface_get_height(page);
    const int stride = cairo_image_surface_get_stride(page);
    const unsigned char* data = cairo_image_surface_get_data(page);
    const auto ink = [&](int x, int y)
    { return (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFF) < 128; };
    struct Bar
    {
        int top = -1;
        int bottom = -1;
    };
    std::vector<Bar> bars;
    bool inBar = false;
    for (int x = 0; x < width; ++x)
    {
        Bar column;
        for (int y = 0; y < height; ++y)
            if (ink(x, y))
            {
                if (column.top < 0)
                    column.top = y;
                column.bottom = y;
            }
        if (column.top < 0)
        {
            inBar = false;
            continue;
        }
        if (!inBar)
            bars.push_back(column);
        inBar = true;
    }
    if (bars.empty())
        return {};
    int top = height;
    int bottom = 0;
    for (const Bar& b : bars)
    {
        top = std::min(top, b.top);
        bottom = std::max(bottom, b.bottom);
    }
    std::vector<uint8_t> values;
    for (const Bar& b : bars)
    {
        const bool up = b.top <= top + 2;
        const bool down = b.bottom >= bottom - 2;
        values.push_back(up && down ? postal::kLong
                         : up       ? postal::kUpper
                         : down     ? postal::kLower
                                    : postal::kTiming);
    }
    return values;
}

class PostalLabelPrint : public ::testing::Test
{
protected:
    PostalLabelPrint()
    {
        m_folder = m_config.Root() + "/labels";
        std::filesystem::create_directories(m_folder);
        ::setenv("CUPS_SERVER", (m_config.Root() + "/no-cups.sock").c_str(), 1);
        // The shipped sample under the name the server reads, in a share
        // folder of the test's own.
        const std::string share = m_config.Root() + "/share";
        std::filesystem::create_directories(share);
        std::filesystem::copy_file(SHARE_FOLDER "postal-addresses-sample.txt",
                                   share + "/postal-addresses.txt");
        ::setenv("CORVANE_SHARE_DIR", share.c_str(), 1);
        CWinApp app("Tagkit");
        app.SetRegistryKey("Halden");
        app.WriteProfileString("Settings", "DefPrn", "Save as PDF");
        app.WriteProfileString("Settings\\Print", "FileFolder", m_folder.c_str());
        // A shop printing Japanese addresses.
        app.WriteProfileString("Settings", "CodePage", "932");
    }
    ~PostalLabelPrint() override
    {
        ::unsetenv("CUPS_SERVER");
        ::unsetenv("CORVANE_SHARE_DIR");
        AnsiCodePage::Set(AnsiCodePage::kWestern);
    }

    // A 4 x 1 inch label holding one customer barcode.
    std::string WriteLabel()
    {
        CTlPanel::ResetPanels();
        CTlDoc document;
        std::istringstream description("label 720 2880\n"
                                       "barcode 100 200 2700 500 269 123-45671-2-3\n");
        CString error;
        EXPECT_TRUE(LabelTemplate::Build(description, document, error)) << error.GetString();
        const std::string path = m_folder + "/postal.lbl";
        EXPECT_TRUE(document.OnSaveDocument(path.c_str()));
        return path;
    }

    std::vector<std::string> Pdfs() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (entry.path().extension() == ".pdf")
                found.push_back(entry.path().string());
        return found;
    }

    TempConfigHome m_config;
    std::string m_folder;
};
} // namespace postalprint

using namespace postalprint;

// A client that speaks UTF-8 (the shop's print script) gives the address
// in Japanese characters; the server, set to code page 932, reads it as its
// barcode's address, and names the printed file in UTF-8 again.
TEST_F(PostalLabelPrint, AJapaneseAddressInUtf8PrintsTheBarsOfItsPostalCode)
{
    const std::string label = WriteLabel();
    const std::string address = "東京都千代田区丸の内２－４－１丸の内ビルディング";
    const std::string out = CommandOutput(
        "QLABCOM='" + std::string(QLABCOM_PROGRAM) + "' '" + PRINT_LABEL_SCRIPT + "' '" + label +
        "' --barcode '0=" + address + "' --job 'Postal,1' 2>&1; echo \"exit=$?\"");
    ASSERT_NE(out.find("exit=0"), std::string::npos) << out;

    const std::vector<std::string> pdfs = Pdfs();
    ASSERT_EQ(pdfs.size(), 1u) << out;
    EXPECT_EQ(std::filesystem::path(pdfs[0]).filename().string(), "Postal " + address + ".pdf");
    const std::string stem = m_folder + "/page";
    ASSERT_EQ(CommandOutput("pdftoppm -r 360 -gray -png -singlefile '" + pdfs[0] + "' '" + stem +
                            "' 2>&1"),
              "");
    if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PNG"))
        std::filesystem::copy_file(stem + ".png", std::string(keep) + "/postal-label.png",
                                   std::filesystem::copy_options::overwrite_existing);
    cairo_surface_t* page = cairo_image_surface_create_from_png((stem + ".png").c_str());
    ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
    // 100-6390, the building's own code, and the block, lot and house.
    EXPECT_EQ(ReadBars(page), postal::Encode("100-63902-4-1"));
    cairo_surface_destroy(page);
}

// A client whose own texts are in code page 932 sends them as UTF-8 and
// reads the server's reasons back the same way: an address the data does
// not know is refused, nothing is printed, and the refusal names the
// address as the client wrote it.
TEST_F(PostalLabelPrint, AnAddressTheDataDoesNotKnowIsRefusedInTheClientsCharacters)
{
    const std::string label = WriteLabel();
    ASSERT_TRUE(LabelServerContract::Register(QLABCOM_PROGRAM));
    ASSERT_TRUE(AnsiCodePage::Set(AnsiCodePage::kJapanese));
    COleDispatchDriver server;
    ASSERT_TRUE(server.CreateDispatch("QlabCom.Document"));
    ASSERT_TRUE(server.Invoke(idOpen, {COleVariant(label.c_str())})[0].GetBool());
    const std::string address = "大阪府大阪市北区梅田１－１";
    EXPECT_FALSE(server
                     .Invoke(idSetBarcodeData,
                             {COleVariant(LONG{0}), COleVariant(CString(Sjis(address)))})[0]
                     .GetBool());
    try
    {
        server.Invoke(idDoPrint, {COleVariant(LONG{0x10000000}), COleVariant("Postal,1")});
        ADD_FAILURE() << "a label without its barcode was printed";
    }
    catch (const COleDispatchException& e)
    {
        EXPECT_NE(e.m_strDescription.ToUtf8().find("\"" + address + "\""), std::string::npos)
            << e.m_strDescription.ToUtf8();
    }
    server.Invoke(idClose);
    EXPECT_TRUE(Pdfs().empty());
}
