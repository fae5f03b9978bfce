// The label server set to code page 932 ("CodePage" 932): a label with a
// Japanese text, date, arranged text and art text opens, draws and prints
// with each in a double-byte font.

#include "server/testing/ServerTestSupport.h"

#include "base/AnsiCodePage.h"
#include "objects/ArrangeObj.h"
#include "objects/ArtObj.h"
#include "objects/DateTimeObj.h"
#include "objects/FontObj.h"
#include "objects/TextObj.h"
#include "registry/testing/TempConfigHome.h"
#include "server/QlabApp.h"

#include <cstdio>
#include <string>

using namespace servertest;

namespace doublebytelabel
{
namespace
{
// Tokyo's Chiyoda ward and "Marunouchi" in code page 932.
constexpr const char* kWard = "\x93\x8c\x8b\x9e\x93\x73\x90\xe7\x91\xe3\x93\x63\x8b\xe6";
constexpr const char* kMarunouchi = "\x8a\xdb\x82\xcc\x93\xe0";

std::string PdfToolOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    return output;
}

class DoubleByteLabel : public ServerTest
{
protected:
    DoubleByteLabel()
    {
        // As the server starts: its code page from the setting.
        CQlabApp app;
        app.WriteProfileString("Settings", "CodePage", "932");
        CQlabApp::LoadCodePage();
    }
    ~DoubleByteLabel() override { AnsiCodePage::Set(AnsiCodePage::kWestern); }

    static FontRecord Arial() { return CFontObj::GetSingleByteDefault(); }
};
} // namespace

TEST_F(DoubleByteLabel, OpensDrawsAndPrintsItsTextsInDoubleByteFonts)
{
    ASSERT_EQ(AnsiCodePage::Get(), 932);
    CTlDoc doc;
    Build(doc, "label 1440 2880\n");
    CTlObjList& objects = doc.GetCurrentPage().m_objects;

    // A new text starts in the multi-byte default font.
    auto* text = new CTextObj;
    text->m_rect = CRect(60, 30, 2820, 330);
    text->m_logpen.lopnStyle = 5;
    text->m_logbrush.lbStyle = 1;
    EXPECT_TRUE(text->m_font.IsMultiByte());
    text->SetTextControlMode(0);
    ASSERT_TRUE(text->SetPlainText(kWard));
    objects.AddTail(text);

    // A kanji date in a single-byte font.
    auto* date = new CDateTimeObj;
    date->m_rect = CRect(60, 400, 2820, 700);
    date->m_logpen.lopnStyle = 5;
    date->m_logbrush.lbStyle = 1;
    date->m_font = Arial();
    date->m_settings.kind = 0;
    date->m_settings.formatId = 13002;
    date->m_settings.clock = 0;
    date->m_settings.year = 2021, date->m_settings.month = 3, date->m_settings.day = 4;
    objects.AddTail(date);

    // An arranged text given double-byte text in a single-byte font.
    auto* arranged = new CArrangeObj;
    arranged->m_rect = CRect(60, 760, 1400, 1400);
    arranged->m_nKind = 2;
    arranged->m_nStart = 180, arranged->m_nEnd = 180;
    arranged->m_font = Arial();
    arranged->SetText(kMarunouchi);
    EXPECT_EQ(arranged->m_text.GetSize(), 3);
    EXPECT_TRUE(arranged->m_font.IsMultiByte());
    objects.AddTail(arranged);

    // An art text, new: the multi-byte default.
    auto* art = new CArtObj;
    art->m_rect = CRect(1500, 760, 2820, 1400);
    art->SetText(kMarunouchi, 0);
    EXPECT_TRUE(art->m_font.IsMultiByte());
    objects.AddTail(art);

    ASSERT_TRUE(doc.OnSaveDocument(Path("japanese.lbl").c_str()));

    CTlDoc opened;
    ASSERT_TRUE(opened.Open(Path("japanese.lbl").c_str())) << opened.GetLastError().GetString();
    CTlObjList& read = opened.GetCurrentPage().m_objects;
    ASSERT_EQ(read.GetCount(), 4);
    auto* readText = dynamic_cast<CTextObj*>(read.GetAt(0));
    auto* readArranged = dynamic_cast<CArrangeObj*>(read.GetAt(2));
    auto* readArt = dynamic_cast<CArtObj*>(read.GetAt(3));
    ASSERT_TRUE(readText && readArranged && readArt);
    EXPECT_STREQ(readText->GetText().GetString(), kWard);
    ASSERT_FALSE(readText->GetRuns().empty());
    EXPECT_EQ(readText->GetRuns().front()->GetSize(), 7); // one code a character
    EXPECT_TRUE(readText->GetRuns().front()->m_font.IsMultiByte());
    EXPECT_EQ(readArranged->m_text.GetSize(), 3);
    EXPECT_TRUE(readArranged->m_font.IsMultiByte());
    ASSERT_TRUE(readArt->LayOut());
    EXPECT_EQ(readArt->GetChars().size(), 3u);
    EXPECT_EQ(readArt->GetChars().front().code, 0x8ADB);

    CTlPrinterInfo* printer = GetPrinterList().FindPrinter("Save as PDF", 0);
    ASSERT_NE(printer, nullptr);
    opened.GetCurrentPage().m_sheet.SetPrinter(printer);
    ASSERT_TRUE(opened.DoPrint(0, "Japanese,1")) << opened.GetLastError().GetString();
    const std::string pdf = Path("Japanese.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The text and the date print as their characters, in the Gothic face
    // that stands in for the double-byte default.
    const std::string printed = PdfToolOutput("pdftotext '" + pdf + "' - 2>&1");
    EXPECT_NE(printed.find(AnsiCodePage::ToUtf8(kWard)), std::string::npos) << printed;
    // 2021, 3 and 4 in kanji numerals with year, month and day.
    EXPECT_NE(printed.find("\xe4\xba\x8c\xe3\x80\x87\xe4\xba\x8c\xe4\xb8\x80\xe5\xb9\xb4"
                           "\xe4\xb8\x89\xe6\x9c\x88\xe5\x9b\x9b\xe6\x97\xa5"),
              std::string::npos)
        << printed;
    const std::string fonts = PdfToolOutput("pdffonts '" + pdf + "' 2>&1");
    EXPECT_NE(fonts.find("Gothic"), std::string::npos) << fonts;
}

// A user whose name is Japanese, as the settings file holds it (UTF-8), is
// the author of a new label in the label's own code page, and a save keeps
// it so.
TEST_F(DoubleByteLabel, AJapaneseUserNameIsTheAuthorInTheLabelsCodePage)
{
    // 山田太郎, in UTF-8 and in code page 932.
    const std::string yamadaUtf8 = "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E";
    const CString yamada932 = "\x8E\x52\x93\x63\x91\xBE\x98\x59";
    CQlabApp app;
    const std::string settings = TempConfigHome::ReadFile(m_config.HivePath());
    TempConfigHome::WriteFile(m_config.HivePath(),
                              settings +
                                  "\n[HKEY_CURRENT_USER\\Software\\Halden\\Tagkit\\Settings]\n"
                                  "\"UserName\"=\"" +
                                  yamadaUtf8 + "\"\n");
    CTlDoc doc;
    Build(doc, "label 720 2880\n");
    ASSERT_TRUE(doc.OnSaveDocument(Path("author.lbl").c_str())) << doc.GetLastError().GetString();
    CTlDoc opened;
    ASSERT_TRUE(opened.Open(Path("author.lbl").c_str())) << opened.GetLastError().GetString();
    EXPECT_EQ(opened.GetSummary().m_strAuthor, yamada932);
    EXPECT_EQ(opened.GetSummary().m_strLastAuthor, yamada932);
    ASSERT_TRUE(opened.Save()) << opened.GetLastError().GetString();
    CTlDoc again;
    ASSERT_TRUE(again.Open(Path("author.lbl").c_str())) << again.GetLastError().GetString();
    EXPECT_EQ(again.GetSummary().m_strAuthor, yamada932);
    EXPECT_EQ(again.GetSummary().m_strLastAuthor, yamada932);
}
} // namespace doublebytelabel
