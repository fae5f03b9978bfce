// How a label that went wrong reaches the user: the label server's reason
// in a message and the log, the printer choice when it found no label
// printer (then the label again), and the PDF files "Save as PDF" wrote.

#include "program/LabelPrinting.h"
#include "base/ScriptedMessageBoxes.h"
#include "print/FilePrinter.h"
#include "program/LabelPrinterDlg.h"
#include "program/rules/LabelServerSettings.h"
#include "registry/testing/TempConfigHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using Outcome = CLabelPrinting::Outcome;

class LabelPrintingTest : public ::testing::Test
{
protected:
    LabelPrintingTest()
        : m_printing(
              nullptr, [this](const CString& line) { m_log.push_back(line); }, "hydro label")
    {
        m_folder = m_config.Root() + "/labels";
        std::filesystem::create_directories(m_folder);
    }

    static Outcome Result(Outcome::Kind kind, const char* reason = "")
    {
        Outcome outcome;
        outcome.m_kind = kind;
        outcome.m_strReason = reason;
        return outcome;
    }
    // A label job as the file printer ends it: a new PDF in the folder.
    void SavePdf(const std::string& name) const { std::ofstream(m_folder + "/" + name) << "%PDF"; }

    TempConfigHome m_config;
    ScriptedMessageBoxes m_boxes;
    std::vector<CString> m_log;
    CLabelPrinting m_printing;
    std::string m_folder;
};
} // namespace

TEST_F(LabelPrintingTest, WithoutALabelPrinterTheUserChoosesOneAndTheLabelPrintsOnIt)
{
    int calls = 0;
    int asked = 0;
    m_printing.m_choose = [&](CString& printer, CString& folder)
    {
        ++asked;
        EXPECT_TRUE(printer.IsEmpty()); // nothing chosen yet
        printer = CFilePrinter::kName;
        folder = m_folder.c_str();
        return true;
    };
    const bool printed = m_printing.Run(
        [&]
        {
            // The first start finds no printer; after the choice the label
            // server prints into the chosen folder.
            if (++calls == 1)
                return Result(Outcome::Kind::NoLabelPrinter, "No label printer is chosen.");
            EXPECT_EQ(LabelServerSettings::GetPrinter(), CString(CFilePrinter::kName));
            SavePdf("Corvane Hydro Label SN1.pdf");
            return Result(Outcome::Kind::Printed);
        });
    EXPECT_TRUE(printed);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(LabelServerSettings::GetFileFolder(), CString(m_folder.c_str()));
    const std::vector<CString> texts = m_boxes.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], CLabelPrinting::NoPrinterMessage("hydro label"));
    EXPECT_NE(texts[1].Find("Corvane Hydro Label SN1.pdf"), -1) << texts[1].GetString();
    EXPECT_NE(texts[1].Find(m_folder.c_str()), -1) << texts[1].GetString();
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_NE(m_log[0].Find("No label printer is chosen."), -1);
}

TEST_F(LabelPrintingTest, ALabelPrintedWithARefusedPictureIsToldWithItsReason)
{
    int calls = 0;
    const bool printed = m_printing.Run(
        [&]
        {
            ++calls;
            return Result(Outcome::Kind::Printed, "The label's picture 1 could not be replaced.");
        });
    EXPECT_TRUE(printed);
    EXPECT_EQ(calls, 1); // printed once: nothing is offered again
    const std::vector<CString> texts = m_boxes.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], CLabelPrinting::PrintedWithFaultMessage(
                            "hydro label", "The label's picture 1 could not be replaced."));
    EXPECT_NE(texts[0].Find("picture 1"), -1) << texts[0].GetString();
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0], texts[0]);
}

TEST_F(LabelPrintingTest, FailuresAreToldWithTheirReasonAndNeverLoop)
{
    struct Case
    {
        const char* name;
        std::vector<Outcome::Kind> outcomes; // what each print answers
        bool choose;                         // the user's answer to the choice
        int expectedCalls;
        size_t expectedMessages;
        UINT lastButtons; // of the last message
    };
    const Case cases[] = {
        // Another failure: told at once, no printer choice.
        {"not printed", {Outcome::Kind::NotPrinted}, true, 1, 1, MB_RETRYCANCEL},
        // Cancel in the choice: told, not printed again.
        {"choice cancelled", {Outcome::Kind::NoLabelPrinter}, false, 1, 1, MB_OK},
        // Still no printer after the choice: told as a failure, once.
        {"still no printer",
         {Outcome::Kind::NoLabelPrinter, Outcome::Kind::NoLabelPrinter},
         true,
         2,
         2,
         MB_RETRYCANCEL},
        // The label refused what it must show (a barcode that cannot hold
        // the serial number): told, with nothing to retry, as any printer
        // would refuse it alike.
        {"refused", {Outcome::Kind::Refused}, true, 1, 1, MB_OK},
    };
    for (const Case& c : cases)
    {
        ScriptedMessageBoxes boxes;
        m_log.clear();
        int calls = 0;
        m_printing.m_choose = [&](CString& printer, CString&)
        {
            printer = "Office";
            return c.choose;
        };
        const bool printed = m_printing.Run(
            [&]
            {
                const Outcome::Kind kind = c.outcomes[static_cast<size_t>(calls++)];
                return Result(kind, "The reason given.");
            });
        EXPECT_FALSE(printed) << c.name;
        EXPECT_EQ(calls, c.expectedCalls) << c.name;
        const std::vector<CString> texts = boxes.Texts();
        ASSERT_EQ(texts.size(), c.expectedMessages) << c.name;
        EXPECT_NE(texts.back().Find("was not printed"), -1) << c.name;
        EXPECT_EQ(boxes.All().back().type & 0xF, c.lastButtons) << c.name;
        EXPECT_EQ(m_log.size(), c.expectedMessages) << c.name;
        EXPECT_NE(m_log.back().Find("The reason given."), -1) << c.name;
    }
}

// Copies of one label (the hydro labels of a store) are each a try of their
// own: a failed one is told without Retry or a printer choice, the next is
// tried all the same, and the files saved are named once.
TEST_F(LabelPrintingTest, EachCopyIsTriedAndAFailedOneIsToldWithoutRetry)
{
    LabelServerSettings::SetFileFolder(m_folder.c_str());
    int asked = 0;
    m_printing.m_choose = [&](CString&, CString&)
    {
        ++asked;
        return true;
    };
    const Outcome::Kind outcomes[] = {Outcome::Kind::NoLabelPrinter, Outcome::Kind::Printed,
                                      Outcome::Kind::NotPrinted, Outcome::Kind::Printed};
    int calls = 0;
    const int printed =
        m_printing.RunEach(4,
                           [&]
                           {
                               const Outcome::Kind kind = outcomes[calls];
                               const bool done = kind == Outcome::Kind::Printed;
                               if (done)
                                   SavePdf("Copy " + std::to_string(calls) + ".pdf");
                               ++calls;
                               return Result(kind, done ? "" : "The reason given.");
                           });
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(asked, 0);
    const std::vector<ScriptedMessageBoxes::Shown> shown = m_boxes.All();
    ASSERT_EQ(shown.size(), 3u);
    for (size_t i : {0u, 1u})
    {
        EXPECT_EQ(shown[i].text,
                  CLabelPrinting::NotPrintedMessage("hydro label", "The reason given."));
        EXPECT_EQ(shown[i].type & MB_TYPEMASK, MB_OK);
    }
    EXPECT_NE(shown[2].text.Find("Copy 1.pdf"), -1) << shown[2].text.GetString();
    EXPECT_NE(shown[2].text.Find("Copy 3.pdf"), -1) << shown[2].text.GetString();
    EXPECT_EQ(m_log.size(), 3u);
}

// A label that failed for a reason the user can put right (a folder that
// cannot be written, a printer out of paper) is printed again after Retry
// and the printer choice; Cancel in either place leaves it.
TEST_F(LabelPrintingTest, AFailedLabelIsPrintedAgainAfterRetry)
{
    struct Case
    {
        const char* name;
        int answer;  // to the failure's message
        bool choose; // OK in the printer choice
        bool printed;
    };
    const Case cases[] = {
        {"retry", IDRETRY, true, true},
        {"cancel", IDCANCEL, true, false},
        {"retry, choice cancelled", IDRETRY, false, false},
    };
    for (const Case& c : cases)
    {
        ScriptedMessageBoxes boxes;
        boxes.Script({c.answer});
        int calls = 0;
        int asked = 0;
        m_printing.m_choose = [&](CString& printer, CString& folder)
        {
            ++asked;
            EXPECT_EQ(folder, CString(m_folder.c_str())) << c.name; // the current one
            printer = CFilePrinter::kName;
            return c.choose;
        };
        LabelServerSettings::SetFileFolder(m_folder.c_str());
        const bool printed = m_printing.Run(
            [&]
            {
                if (++calls == 1)
                    return Result(Outcome::Kind::NotPrinted,
                                  "The file /x/Corvane.pdf cannot be made: Not a directory");
                return Result(Outcome::Kind::Printed);
            });
        EXPECT_EQ(printed, c.printed) << c.name;
        EXPECT_EQ(calls, c.printed ? 2 : 1) << c.name;
        EXPECT_EQ(asked, c.answer == IDRETRY ? 1 : 0) << c.name;
        const std::vector<ScriptedMessageBoxes::Shown> shown = boxes.All();
        ASSERT_FALSE(shown.empty()) << c.name;
        EXPECT_NE(shown[0].text.Find("Not a directory"), -1) << c.name;
        EXPECT_EQ(shown[0].type & 0xF, MB_RETRYCANCEL) << c.name;
    }
}

// The folder "Save as PDF" writes into: one that can be written in, made
// when missing inside an existing folder, never at the top of the file
// system nor through a file.
TEST_F(LabelPrintingTest, TheLabelPrinterWindowTakesOnlyAFolderItCanWrite)
{
    const std::string file = m_folder + "/a-file";
    std::ofstream(file) << "x";
    const std::string top = "/corvane-no-such-" + std::to_string(::getpid());
    struct Case
    {
        std::string folder;
        bool usable;
        const char* reason;
    };
    const Case cases[] = {
        {m_folder, true, ""},
        {m_folder + "/new/labels", true, ""},
        {top + "/dir/labels", false, "top of the file system"},
        {top, false, "top of the file system"},
        {file + "/labels", false, "is not a folder"},
        {file, false, "is not a folder"},
        {"labels", false, "whole path"},
    };
    for (const Case& c : cases)
    {
        CString reason;
        EXPECT_EQ(CLabelPrinterDlg::PrepareFolder(c.folder.c_str(), reason), c.usable) << c.folder;
        EXPECT_NE(reason.Find(c.reason), -1) << c.folder << ": " << reason.GetString();
        EXPECT_EQ(std::filesystem::is_directory(c.folder), c.usable) << c.folder;
    }
    EXPECT_FALSE(std::filesystem::exists(top));

    // The window refuses such a folder for "Save as PDF" and keeps itself
    // open on it.
    CLabelPrinterDlg dialog(nullptr, {"Office", CFilePrinter::kName});
    dialog.m_strPrinter = CFilePrinter::kName;
    dialog.m_strFolder = (top + "/dir/labels").c_str();
    dialog.UpdateData(FALSE);
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_NE(m_boxes.Last().Find("top of the file system"), -1) << m_boxes.Last().GetString();
    EXPECT_FALSE(std::filesystem::exists(top));
    dialog.m_strFolder = m_folder.c_str();
    dialog.UpdateData(FALSE);
    EXPECT_TRUE(dialog.UpdateData(TRUE));
}

TEST(LabelPrinterDlg, StartsOnTheCurrentPrinterElseOnTheFilePrinter)
{
    const std::vector<CString> printers = {"Office", "Tapeline", CFilePrinter::kName};
    EXPECT_EQ(CLabelPrinterDlg::InitialChoice(printers, "Tapeline"), 1);
    EXPECT_EQ(CLabelPrinterDlg::InitialChoice(printers, ""), 2);
    EXPECT_EQ(CLabelPrinterDlg::InitialChoice(printers, "Removed"), 2);
}
