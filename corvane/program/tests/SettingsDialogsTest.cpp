/*
 * Covers the shop and database settings dialogs and the rules behind them. Each dialog is driven
 * by a script queued with CallAfterModal before the command that opens it; the script sets the
 * controls and calls the dialog's handlers directly, and the test then checks what the command
 * left in the application, its profile and the document. Some tests need no window and call static
 * helpers of the dialogs: ParseFrequency, IsValidDataSourceName and FormatShopText. The exit test
 * repeats a start and stop for each way a close can be turned down.
 */
#include "program/tests/ProgramFixture.h"

#include "base/File.h"
#include "base/OleDateTimeSpan.h"
#include "program/DataSourceList.h"
#include "program/DatabaseSettings.h"
#include "program/ProgramDatabase.h"
#include "program/SelectShopDlg.h"
#include "program/ShopInfoDlg.h"
#include "program/panes/IShopDatabase.h"
#include "resources/CommandIds.h"
#include "ui/WxText.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>
#include <filesystem>

using namespace CommandIds;

namespace
{
// ChangeValue sends no text-change event; the text is converted from UTF-8.
void Type(wxWindow* dialog, int id, const char* text)
{
    static_cast<wxTextCtrl*>(dialog->FindWindow(id))->ChangeValue(wxString::FromUTF8(text));
}

// Fills the shop editor the next modal step shows and presses OK.
void AnswerShopEditor(const char* name, const char* address)
{
    // Captures by value because the script runs after this function has returned.
    CallAfterModal(
        [=]
        {
            auto* editor = ModalScript::Find<CShopInfoDlg>();
            ASSERT_NE(editor, nullptr);
            Type(editor, 1009, name);
            Type(editor, 1010, address);
            editor->OnOK();
            // When OK refuses the input the editor stays modal, so it is cancelled to end the
            // modal loop of whoever opened it.
            if (editor->IsModal())
                editor->EndModal(wxID_CANCEL);
        });
}
// Database > Settings: `drive` sets the dialog up and ends it.
void RunDatabaseSettings(CMainFrame& frame, const std::function<void(CDatabaseSettings&)>& drive)
{
    // Capturing `drive` by reference works because RunCommand runs the dialog's modal loop before
    // this function returns.
    CallAfterModal(
        [&]
        {
            auto* dialog = ModalScript::Find<CDatabaseSettings>();
            ASSERT_NE(dialog, nullptr);
            drive(*dialog);
        });
    ASSERT_TRUE(frame.RunCommand(ID_DATABASE_SETTINGS));
}

CString MenuLabel(CMainFrame& frame, int id)
{
    // The command id is mapped to the wx id the menu item was made with.
    return FromWx(frame.GetMenuBar()->GetLabel(ToWxId(id)));
}
} // namespace

class SettingsDialogsTest : public ProgramTest
{
};

TEST_F(SettingsDialogsTest, ShopsAreAddedEditedDeletedAndTheChoiceIsStored)
{
    Start();
    CString shownText;
    int addedID = 0;
    CallAfterModal(
        [&]
        {
            auto* dialog = ModalScript::Find<CSelectShopDlg>();
            ASSERT_NE(dialog, nullptr);
            auto* list = static_cast<wxChoice*>(dialog->FindWindow(CSelectShopDlg::IDC_SHOP_LIST));

            // A name of blanks is refused; blanks around a name go, the
            // other fields keep theirs.
            CallAfterModal(
                [&]
                {
                    auto* editor = ModalScript::Find<CShopInfoDlg>();
                    ASSERT_NE(editor, nullptr);
                    Type(editor, 1009, "   ");
                    editor->OnOK();
                    EXPECT_EQ(Boxes().Last(), CShopInfoDlg::kEmptyNameMessage);
                    EXPECT_TRUE(editor->IsModal());
                    editor->EndModal(wxID_CANCEL);
                });
            // The blank database's own shop is listed.
            const unsigned int shops = list->GetCount();
            dialog->OnAddNew();
            EXPECT_EQ(list->GetCount(), shops);
            // The blanks around the name are trimmed, while " 1 Quay " keeps its own.
            AnswerShopEditor("  Zephyr Diving  ", " 1 Quay ");
            dialog->OnAddNew();
            ASSERT_EQ(list->GetStringSelection(), "Zephyr Diving");
            addedID = dialog->m_nShopID;
            EXPECT_NE(addedID, 0);
            // 22 characters: the trimmed 13-character name, the newline, then the 8 characters of
            // the address with its blanks.
            EXPECT_EQ(dialog->m_strShopText.Left(22), "Zephyr Diving\n 1 Quay ");

            // A second shop, then the first renamed: it moves to its
            // sorted place and stays selected.
            AnswerShopEditor("Marlin Shop", "2 Pier");
            dialog->OnAddNew();
            // SetSelection sends no selection event, so the handler is called by hand each time.
            list->SetSelection(list->FindString("Zephyr Diving"));
            dialog->OnSelectionChange();
            EXPECT_EQ(dialog->m_nShopID, addedID);
            AnswerShopEditor("Aardvark Divers", "1 Quay");
            // The renamed shop sorts before the other one and stays selected.
            dialog->OnEdit();
            EXPECT_EQ(list->GetStringSelection(), "Aardvark Divers");
            EXPECT_LT(list->FindString("Aardvark Divers"), list->FindString("Marlin Shop"));
            ShowAndSettle(dialog);
            SaveWindowScreenshot(dialog, "screenshot-select-shop.png");

            // Without a delete password only Yes/No is asked.
            list->SetSelection(list->FindString("Marlin Shop"));
            dialog->OnSelectionChange();
            // Yes answers the delete confirmation, whose text is checked next.
            Boxes().Script({IDYES});
            dialog->OnDelete();
            EXPECT_EQ(Boxes().Last(), "Are you sure that you want to delete shop 'Marlin Shop'?");
            EXPECT_EQ(list->FindString("Marlin Shop"), wxNOT_FOUND);
            // The first entry is current once the selected one is gone.
            EXPECT_EQ(list->GetSelection(), 0);
            list->SetSelection(list->FindString("Aardvark Divers"));
            dialog->OnSelectionChange();
            EXPECT_EQ(dialog->m_nShopID, addedID);
            shownText = dialog->m_strShopText;
            // OnOK ends the dialog, which lets RunCommand below return.
            dialog->OnOK();
        });
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SHOP_INFORMATION));
    // The choice is kept in three places: the profile, the application's shop id and the
    // document's shop name.
    EXPECT_EQ(static_cast<int>(App().GetProfileInt("Shop Information", "ShopID", 0)), addedID);
    EXPECT_EQ(App().m_nShopID, addedID);
    EXPECT_EQ(App().GetProfileString("Shop Information", "ShopName"), "Aardvark Divers");
    EXPECT_EQ(Doc().m_strShopName, "Aardvark Divers");
    EXPECT_EQ(shownText.Left(16), "Aardvark Divers\n");
}

TEST(DatabaseSettingsRulesTest, TheReminderFrequencyIsItsLeadingDigits)
{
    // Only leading digits count. No digits or a leading minus sign gives 0, and a number too large
    // for int is clamped to INT_MAX.
    const std::pair<const char*, int> cases[] = {{"14 days", 14},
                                                 {"7", 7},
                                                 {"days", 0},
                                                 {"", 0},
                                                 {"-3", 0},
                                                 {"356", 356},
                                                 {"12345678", 12345678},
                                                 {"99999999999", INT_MAX}};
    for (const auto& [text, days] : cases)
        EXPECT_EQ(CDatabaseSettings::ParseFrequency(text), days) << text;
    EXPECT_TRUE(CDatabaseSettings::IsValidDataSourceName("corvane_shop"));
    // Names containing ';', '=', braces or a backslash are refused; these characters carry meaning
    // in an ODBC connect string.
    for (const char* bad : {"a;Driver=x", "a=b", "{x}", "a\\b"})
        EXPECT_FALSE(CDatabaseSettings::IsValidDataSourceName(bad)) << bad;
}

TEST_F(SettingsDialogsTest, TheDatabaseTimeOutIsShownCheckedAndKept)
{
    Start();
    CallAfterModal(
        [&]
        {
            auto* dialog = ModalScript::Find<CDatabaseSettings>();
            ASSERT_NE(dialog, nullptr);
            auto* timeout =
                static_cast<wxTextCtrl*>(dialog->FindWindow(CDatabaseSettings::IDC_TIMEOUT));
            ASSERT_NE(timeout, nullptr);
            EXPECT_EQ(timeout->GetValue(),
                      wxString::Format("%d", CDatabaseSettings::kDefaultTimeoutSeconds));
            // Each rejected value must give exactly one message and leave the dialog open for the
            // next value. The list covers out-of-range numbers, words, a trailing unit and empty
            // text.
            for (const char* bad : {"0", "1", "301", "ten", "5s", ""})
            {
                Boxes().Clear();
                timeout->SetValue(bad);
                dialog->OnOK();
                ASSERT_EQ(Boxes().Count(), 1u) << bad;
                EXPECT_EQ(Boxes().Last(), CDatabaseSettings::kBadTimeoutMessage) << bad;
            }
            Boxes().Clear();
            timeout->SetValue("20");
            dialog->OnOK();
        });
    ASSERT_TRUE(Frame().RunCommand(ID_DATABASE_SETTINGS));
    // The accepted value reaches the application, the profile and the open program database, and
    // the database stays open.
    EXPECT_EQ(App().m_nDatabaseTimeout, 20);
    EXPECT_EQ(App().GetProfileInt("Database", "Timeout", 0), 20u);
    EXPECT_EQ(App().GetProgramDatabase().GetTimeout(), 20);
    EXPECT_TRUE(App().IsDatabaseOpen());
}

TEST_F(SettingsDialogsTest, SettingsAskARestartOnlyForStoredFilesAndSetTheNextReminder)
{
    Start();
    RunDatabaseSettings(
        Frame(),
        [&](CDatabaseSettings& dialog)
        {
            // The embedded file: the path shows, the data source is greyed.
            EXPECT_EQ(FromWx(dialog.FindWindow(CDatabaseSettings::IDC_DATABASE_PATH)->GetLabel()),
                      App().GetApplicationPath() + "corvane4.mdb");
            // The file is in the data folder, not beside the program.
            EXPECT_EQ(dialog.FindWindow(CDatabaseSettings::IDC_ACCESS_FILE)->GetLabel(),
                      "Default embedded database in data folder");
            // With the embedded file chosen, the data source field and its Browse button are
            // disabled.
            EXPECT_FALSE(dialog.FindWindow(CDatabaseSettings::IDC_DSN)->IsEnabled());
            EXPECT_FALSE(dialog.FindWindow(CDatabaseSettings::IDC_BROWSE)->IsEnabled());
            ShowAndSettle(&dialog);
            SaveWindowScreenshot(&dialog, "screenshot-database-settings.png");
            // A cancelled choice of data source leaves no name.
            Type(&dialog, CDatabaseSettings::IDC_DSN, "old");
            // A chooser that reports cancel leaves the data source field empty instead of keeping
            // "old".
            dialog.m_chooseDataSource = [](const std::vector<CString>&, CString&) { return false; };
            dialog.OnBrowse();
            EXPECT_EQ(
                static_cast<wxTextCtrl*>(dialog.FindWindow(CDatabaseSettings::IDC_DSN))->GetValue(),
                "");
            // Turning the current setting over ensures the dialog has a change to store.
            static_cast<wxCheckBox*>(dialog.FindWindow(CDatabaseSettings::IDC_SHOW_PREVIOUS))
                ->SetValue(!App().m_nShowPreviousInspections);
            static_cast<wxComboBox*>(dialog.FindWindow(CDatabaseSettings::IDC_REMINDER_FREQUENCY))
                ->SetValue("7 days");
            dialog.OnOK();
        });
    // Counted after the dialog has closed, so the later check shows that nothing after it showed a
    // message.
    const size_t boxes = Boxes().Count();
    EXPECT_EQ(App().m_nBackupReminderFrequency, 7);
    EXPECT_EQ(App().GetProfileInt("Database", "Backup Reminder Frequency", 0), 7u);
    // Today at midnight plus seven days, as a date only.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // Midnight today plus seven days, compared as a date alone: on the 10th of a month the stored
    // reminder is the 17th.
    const COleDateTime expected =
        COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0) + COleDateTimeSpan(7.0);
    EXPECT_EQ(App().GetProfileString("Database", "Next Backup Reminder"),
              expected.Format(VAR_DATEVALUEONLY));
    EXPECT_TRUE(App().IsDatabaseOpen());
    EXPECT_EQ(Boxes().Count(), boxes);
    // Changing only these settings asks for no restart.
    EXPECT_NE(Boxes().Last(), CMainFrame::kRestartForDatabaseMessage);
}

// A change that needs a new start closes the database only with the window:
// an exit the user turns down leaves a program that still writes the record
// of every save, with F8 and Alt+F8 labelled as they now save.
TEST_F(SettingsDialogsTest, AnExitTurnedDownKeepsTheDatabaseForTheNextSave)
{
    // The values 0, 1 and 2 appear in `how` to name the failing case.
    enum Refusal
    {
        CancelToSaveChanges,
        ClosingDisabledByAnAutomationClient,
        NoToEndingAHeldHydroIntake,
    };
    for (const Refusal refusal :
         {CancelToSaveChanges, ClosingDisabledByAnAutomationClient, NoToEndingAHeldHydroIntake})
    {
        const std::string how = "refusal " + std::to_string(refusal);
        // With files stored to the database, F8 is labelled as the database save.
        WriteSetting("Database", "Store Files To Database", 1);
        Start();
        EXPECT_EQ(MenuLabel(Frame(), ID_FILE_SAVE_AS), "Save To &Database\tF8");
        if (refusal == NoToEndingAHeldHydroIntake)
            HoldHydroIntake();
        FillHeader();
        PassAnyway();
        ASSERT_TRUE(Doc().IsModified());
        Boxes().Clear();
        // The automation case turns the close off. The others answer OK to the restart message,
        // then Cancel to the save-changes question or No to ending the held intake.
        if (refusal == ClosingDisabledByAnAutomationClient)
            Frame().EnableSystemClose(0);
        else
            Boxes().Script({IDOK, refusal == CancelToSaveChanges ? IDCANCEL : IDNO});
        RunDatabaseSettings(Frame(),
                            [](CDatabaseSettings& dialog)
                            {
                                static_cast<wxCheckBox*>(
                                    dialog.FindWindow(CDatabaseSettings::IDC_STORE_FILES))
                                    ->SetValue(false);
                                dialog.OnOK();
                            });
        // Flushing runs the close that the restart queued, so its refusal has taken effect before
        // the checks.
        FlushWxEvents();
        ASSERT_NE(App().GetMainFrame(), nullptr) << how;
        EXPECT_EQ(Boxes().Texts().front(), CMainFrame::kRestartForDatabaseMessage) << how;
        EXPECT_TRUE(App().IsDatabaseOpen()) << how;
        // The new setting is in force at once: the labels on F8 and Alt+F8 swap, although the
        // window stays open.
        EXPECT_EQ(App().m_nStoreFilesToDatabase, 0) << how;
        EXPECT_EQ(MenuLabel(Frame(), ID_FILE_SAVE_AS), "Save &As...\tF8") << how;
        EXPECT_EQ(MenuLabel(Frame(), ID_FILE_SAVE_TO_DATABASE), "Save &To Database\tAlt+F8") << how;

        // Closing is allowed again so that Stop can close the program.
        Frame().EnableSystemClose(1);
        // Save As hands the inspection back to a held intake instead.
        if (refusal == NoToEndingAHeldHydroIntake)
        {
            // With the intake still held, Save As would give the inspection back to it, so this
            // case ends without a save.
            Stop();
            continue;
        }
        Boxes().Clear();
        const CString path = DataDirectory() + CString(how.c_str()) + ".crv";
        ASSERT_TRUE(SaveAs(path)) << how;
        EXPECT_EQ(Boxes().Count(), 0u) << Boxes().Last().ToUtf8();
        // Exactly one record of the file shows that the database kept writing after the refused
        // exit.
        EXPECT_EQ(App().GetProgramDatabase().FindInspectionsOfFile(path).size(), 1u) << how;
        EXPECT_FALSE(Doc().IsModified()) << how;
        Stop();
    }
}

// While the database is closed a file save asks before it goes without its
// record, and the record follows with the next save once the database is
// open again.
// With the database closed a save writes the file alone, as without any
// database, and asks nothing.
TEST_F(SettingsDialogsTest, AFileSavedWhileTheDatabaseIsClosedIsSavedWithoutAQuestion)
{
    Start();
    FillHeader();
    PassAnyway();
    // Only the database is closed; the program and the document stay as they are.
    App().GetProgramDatabase().Close();

    const CString path = DataDirectory() + "closed.crv";
    Boxes().Clear();
    ASSERT_TRUE(SaveAs(path));
    EXPECT_EQ(Boxes().Count(), 0u) << Boxes().Last().ToUtf8();
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(std::filesystem::is_regular_file(CFile::ToSystemPath(path)));
}

// Blank fields keep their lines and commas, so each line stays in its
// place; only an empty Address 2 gives up its line.
TEST(SelectShopTextTest, BlankFieldsKeepTheirLinesAndCommas)
{
    ShopFields full;
    full.m_strName = "Reef & Wreck";
    full.m_strAddress = "1 Quay";
    full.m_strAddress2 = "Unit 4";
    full.m_strCity = "Portland";
    full.m_strState = "ME";
    full.m_strZipCode = "04101";
    full.m_strPhone = "555-0100";
    full.m_strEmail = "shop@example.com";
    full.m_strShopCode = "RW";
    full.m_strRIN = "R123";
    // The state is a single blank and Address 2 is empty, so the state's blank stays between the
    // commas while the Address 2 line goes.
    ShopFields noState = full;
    noState.m_strState = " ";
    noState.m_strAddress2.Empty();
    ShopFields blankAddress2 = full;
    blankAddress2.m_strAddress2 = " ";
    ShopFields nameOnly;
    nameOnly.m_strName = "Shop";
    // A name alone still gives every line: two commas with blanks for city, state and zip, and
    // empty lines for the rest, with no newline after the last field.
    const std::pair<ShopFields, const char*> cases[] = {
        {full, "Reef & Wreck\n1 Quay\nUnit 4\nPortland, ME, 04101\n555-0100\nshop@example.com\nRW\n"
               "R123"},
        {noState, "Reef & Wreck\n1 Quay\nPortland,  , 04101\n555-0100\nshop@example.com\nRW\nR123"},
        {blankAddress2, "Reef & Wreck\n1 Quay\n \nPortland, ME, 04101\n555-0100\nshop@example.com\n"
                        "RW\nR123"},
        {nameOnly, "Shop\n\n, , \n\n\n\n"},
        {ShopFields(), "\n\n, , \n\n\n\n"},
    };
    for (const auto& [fields, text] : cases)
        EXPECT_EQ(CSelectShopDlg::FormatShopText(fields), text) << text;
}
