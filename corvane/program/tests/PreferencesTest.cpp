/*
 * Tests the Preferences property sheet through the running program. Each test seeds registry
 * settings, starts the program and runs the Preferences command. It then works the sheet from a
 * callback queued to run inside the sheet's modal loop. Afterwards it checks the registry values,
 * the application and document state and the message boxes shown. Helpers find the shown sheet,
 * list a registry section's value names and set a text control without raising change events. A
 * separate plain test checks the port list helpers on their own, on a throwaway frame.
 */
#include "program/tests/ProgramFixture.h"

#include "document/ApplicationPreferences.h"
#include "program/PreferencesControls.h"
#include "program/PreferencesPageDataManagement.h"
#include "program/PreferencesPageGeneral.h"
#include "program/PreferencesPageHydroEquipment.h"
#include "program/PreferencesPagePrinting.h"
#include "program/PreferencesPageQD.h"
#include "registry/Registry.h"
#include "resources/CommandIds.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"
#include "ui/WxText.h"
#include "ui/testing/WxTestSupport.h"

#include "simulators/CorvaneSimulator.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <set>
#include <string>

using namespace CommandIds;

namespace
{
// Returns the first top-level window that is a shown property sheet, or null. Hidden sheets are
// skipped, so only the one currently on screen is driven.
CPropertySheet* FindSheet()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* sheet = dynamic_cast<CPropertySheet*>(window); sheet && sheet->IsShown())
            return sheet;
    return nullptr;
}

// The value names of a section of the program's settings.
std::set<std::string> ValueNames(const char* section)
{
    std::set<std::string> names;
    HKEY key = nullptr;
    const std::string path = std::string("Software\\ZEM\\Corvane\\") + section;
    // A section that is missing or cannot be opened gives an empty set, so the callers' count
    // checks fail instead of crashing.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    // Enumerates by index until RegEnumValue fails, which happens at the end of the list but also
    // on any other error. Only names are read, never the data.
    for (DWORD index = 0;; ++index)
    {
        char name[256] = {};
        // Reset on every pass because RegEnumValue overwrites it with the length of the name it
        // wrote.
        DWORD size = sizeof name;
        if (RegEnumValue(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.insert(name);
    }
    // Reached only when the open succeeded, so there is always a key to close here.
    RegCloseKey(key);
    return names;
}

void SetText(wxWindow* page, int id, const char* text)
{
    // ChangeValue sets the text without sending a text-change event, so the page's edit handlers
    // do not run. The cast assumes the id names a wxTextCtrl on that page.
    static_cast<wxTextCtrl*>(page->FindWindow(id))->ChangeValue(text);
}

// Runs the Preferences command; `drive` works the sheet from inside its
// modal loop and must end it.
void RunPreferences(CMainFrame& frame, const std::function<void(CPropertySheet&)>& drive)
{
    // Records that the callback ran, so a command that never reaches a modal sheet is reported by
    // the check at the end.
    bool driven = false;
    // The queued lambda runs while RunCommand below is blocked in the sheet's modal loop, and the
    // loop ends when drive or the fallback cancel closes the sheet.
    CallAfterModal(
        [&]
        {
            CPropertySheet* sheet = FindSheet();
            // A failed ASSERT only returns from the lambda: drive is skipped and driven stays
            // false.
            ASSERT_NE(sheet, nullptr);
            driven = true;
            drive(*sheet);
            // If drive returned early, for example after a failed ASSERT, without pressing OK or
            // Cancel, the sheet is still modal. Cancelling it lets RunCommand return instead of
            // leaving the test blocked.
            if (sheet->IsModal())
                sheet->PressCancel();
        });
    ASSERT_TRUE(frame.RunCommand(ID_FILE_PREFERENCES));
    EXPECT_TRUE(driven);
}
} // namespace

class PreferencesTest : public ProgramTest
{
};

TEST_F(PreferencesTest, PagesShowTheHeldValuesAndOkWritesEveryKeyOfTheTable)
{
    // Seeds a station of 2 jackets, a lower-case port padded with a space, jacket mask 13 (binary
    // 1101: bits 0, 2 and 3), list scale 120 and QD units 1. Each of these should appear on its
    // page.
    WriteSetting("Settings", "HydroScaleCount", 2);
    WriteSetting("Settings", "DataPort", "com3 ");
    WriteSetting("Settings", "HydroJacketEnableMask", 13);
    WriteSetting("Preferences", "Inspection List Print Scale", 120);
    WriteSetting("Preferences", "QD Units", 1);
    Start();
    // A station of several jackets warns at start-up about stored files.
    const size_t boxes = Boxes().Count();
    // Given without a trailing separator, to show that OK stores the folder with one appended.
    const CString inspections = DataDirectory() + "Inspections";

    RunPreferences(
        Frame(),
        [&](CPropertySheet& sheet)
        {
            // The pages come in a fixed order, and the later checks use these indexes: 0 General,
            // 1 Data Management, 2 Printing, 4 Hydro, 5 Quillon. Each page is activated before its
            // screenshot so it is shown.
            ASSERT_EQ(sheet.GetPageCount(), 6);
            EXPECT_EQ(sheet.GetTitle(), "Preferences");
            const char* captions[] = {"General",  "Data Management", "Printing",
                                      "Defaults", "Hydro",           "Quillon"};
            const char* shots[] = {"general", "data", "printing", "defaults", "hydro", "quillon"};
            for (int i = 0; i < 6; ++i)
            {
                EXPECT_EQ(sheet.GetPage(i)->GetCaption(), captions[i]);
                ASSERT_TRUE(sheet.SetActivePage(i));
                ShowAndSettle(&sheet);
                SaveWindowScreenshot(
                    &sheet, (std::string("screenshot-prefs-") + shots[i] + ".png").c_str());
            }
            // A held port the machine does not list is trimmed, upper-cased
            // and added.
            auto* port = static_cast<wxComboBox*>(
                sheet.GetPage(0)->FindWindow(CPreferencesPageGeneral::IDC_DATA_PORT));
            // The held " com3 " comes back trimmed and upper-cased, as an entry added to the list.
            EXPECT_EQ(port->GetValue(), "COM3");
            EXPECT_EQ(static_cast<wxTextCtrl*>(
                          sheet.GetPage(2)->FindWindow(CPreferencesPagePrinting::IDC_LIST_SCALE))
                          ->GetValue(),
                      "120");
            auto* units = static_cast<wxComboBox*>(
                sheet.GetPage(5)->FindWindow(CPreferencesPageQD::IDC_UNITS));
            // The held QD units value 1 shows as "mm".
            EXPECT_EQ(units->GetValue(), "mm");

            // A station of two jackets: jackets 3 and 4 cannot be ticked;
            // jacket 2 (bit 1 clear) has its port list disabled until ticked.
            // Every box shows its bit as stored (mask 13: jackets 1, 3, 4).
            ASSERT_TRUE(sheet.SetActivePage(4));
            auto* hydro = static_cast<CPreferencesPageHydroEquipment*>(sheet.GetPage(4));
            using H = CPreferencesPageHydroEquipment;
            // Takes a zero-based index into the page's per-jacket checkbox ids, so check(1) is
            // jacket 2.
            auto check = [&](int jacket)
            { return static_cast<wxCheckBox*>(hydro->FindWindow(H::IDC_JACKET_ENABLED[jacket])); };
            EXPECT_TRUE(check(0)->GetValue());
            EXPECT_FALSE(check(1)->GetValue());
            EXPECT_FALSE(hydro->FindWindow(H::IDC_SCALE_PORT[1])->IsEnabled());
            EXPECT_FALSE(check(2)->IsEnabled());
            EXPECT_FALSE(check(3)->IsEnabled());
            EXPECT_TRUE(check(2)->GetValue());
            EXPECT_TRUE(check(3)->GetValue());
            // SetValue on a wxCheckBox sends no click event, so the page's handler is called
            // directly, as a user's click would trigger it.
            check(1)->SetValue(true);
            hydro->OnJacketEnabled(1);
            EXPECT_TRUE(hydro->FindWindow(H::IDC_SCALE_PORT[1])->IsEnabled());
            // The station gets a third jacket here, and a fifth is refused.
            EXPECT_EQ(static_cast<wxTextCtrl*>(hydro->FindWindow(H::IDC_JACKET_COUNT))->GetValue(),
                      "2");
            auto* count = static_cast<wxTextCtrl*>(hydro->FindWindow(H::IDC_JACKET_COUNT));
            // Unlike ChangeValue, SetValue sends a text event, so the page re-evaluates which
            // boxes may be ticked. Jacket 3 becomes enabled with its stored bit, and jacket 4
            // stays disabled.
            count->SetValue("3");
            EXPECT_TRUE(check(2)->IsEnabled());
            EXPECT_TRUE(check(2)->GetValue()) << "its bit was kept";
            EXPECT_FALSE(check(3)->IsEnabled());
            EXPECT_TRUE(check(3)->GetValue());
            count->SetValue("5");
            // UpdateData(TRUE) validates the page. 5 is outside 1..4, so it fails and shows the
            // range message, which is the one extra box checked after the sheet closes.
            EXPECT_FALSE(hydro->UpdateData(TRUE));
            EXPECT_EQ(Boxes().Last(), "Please enter an integer between 1 and 4.");
            // Set back to 3 so that OK passes validation.
            count->SetValue("3");
            // The third scale's port is written on OK as DataPortHydroScale3, and the scale's port
            // number is parsed from it as 6.
            static_cast<wxComboBox*>(hydro->FindWindow(H::IDC_SCALE_PORT[2]))->SetValue("COM6");

            ASSERT_TRUE(sheet.SetActivePage(1));
            SetText(sheet.GetPage(1), CPreferencesPageDataManagement::IDC_DATA_DIRECTORY,
                    inspections.GetString());
            // Validates and applies every page. The checks on the results follow once the modal
            // loop has ended.
            sheet.PressOK();
        });

    EXPECT_EQ(Boxes().Count(), boxes + 1) << "the refused fifth jacket";
    // The new count of 3 reaches both the running application and the registry.
    EXPECT_EQ(App().GetHydroScaleCount(), 3);
    EXPECT_EQ(App().GetProfileInt("Settings", "HydroScaleCount", 0), 3u);
    EXPECT_EQ(App().GetProfileString("Settings", "DataPortHydroScale3"), "COM6");
    EXPECT_EQ(App().GetHydroScales()[2]->GetPortNumber(), 6);
    // The data folder is kept with its separator.
    EXPECT_EQ(App().GetProfileString("Preferences", "Data Directory"), inspections + "/");
    EXPECT_EQ(Doc().m_strDataDirectory, inspections + "/");
    EXPECT_EQ(App().GetProfileString("Settings", "DataPort"), "COM3");
    // Bit 1 set by the click; bits 2 and 3 kept as they were.
    EXPECT_EQ(App().GetProfileInt("Settings", "HydroJacketEnableMask", 0), 15u);
    EXPECT_EQ(App().GetProfileInt("Preferences", "QD Units", 0), 1u);
    // OK marks the document modified even though only preferences changed.
    EXPECT_TRUE(Doc().IsModified());

    // Only names are checked: OK writes every key of the table, not just the ones edited.
    const std::set<std::string> settings = ValueNames("Settings");
    for (const char* name : {"DataPort", "DataPortQuillon", "DataPortHydroPressureGauge",
                             "DataPortHydroScale1", "DataPortHydroScale2", "HydroJacketEnableMask"})
        EXPECT_TRUE(settings.count(name)) << name;
    // Only the scales the station has.
    EXPECT_TRUE(settings.count("DataPortHydroScale3"));
    // Nothing is written for scale 4, since the count is now 3.
    EXPECT_FALSE(settings.count("DataPortHydroScale4"));
    const std::set<std::string> preferences = ValueNames("Preferences");
    for (const char* name : {"Data Directory",
                             "AddFailedCommentToFileName",
                             "ChangeFileNameToCustomerSerialNo",
                             "StoreFilesForEachCustomerInSepDirs",
                             "AutoDisplayPSIFormIfPSINumberIsEntered",
                             "PerformAutoAnalysis",
                             "UseVIPFormInsteadOfPSI",
                             "PrefillWithNOTENTERED",
                             "DOTSpecMandatory",
                             "Autoprint File On First Save",
                             "AutoAccelViewInCalWizard",
                             "No Background on PSI Form Headings",
                             "Print Shop Info On PSI Form",
                             "PrintProvincePostalInsteadOfStateZip",
                             "Inspection List Print Scale",
                             "Printed Graph Line Thickness",
                             "Printed Graph Font Size",
                             "EnableExtPermExpMeasurementMode",
                             "ExtPermExpMeasurementModeDurationSEC",
                             "DisableHydroREE",
                             "HydroRegulationsCountry",
                             "HydroDefaultUnits",
                             "DefaultHydroTestDuration",
                             "DefaultHydroRejectPercentPermanent",
                             "HydroBarcodeLabelsToPrint",
                             "QD Units",
                             "AdvMP",
                             "SvcMP"})
        EXPECT_TRUE(preferences.count(name)) << name;
    // This key is not among those OK writes.
    EXPECT_FALSE(preferences.count("EnablePrintLogging"));
    // OK also writes into a third section, Defaults.
    EXPECT_TRUE(ValueNames("Defaults").count("PSIWorkingPressureUnits"));
}

TEST_F(PreferencesTest, OkMarksTheInspectionModifiedWhateverChanged)
{
    Start();
    // A freshly started inspection begins unmodified, so the flag checked below can only come from
    // OK.
    ASSERT_FALSE(Doc().IsModified());
    // Every page shown once, as a user looking through them does, and OK.
    RunPreferences(Frame(),
                   [](CPropertySheet& sheet)
                   {
                       // The results are not checked: the pages are only visited, with nothing
                       // edited.
                       for (int page = 0; page < 6; ++page)
                           sheet.SetActivePage(page);
                       sheet.PressOK();
                   });
    EXPECT_TRUE(Doc().IsModified());

    // Cancel leaves it as it was.
    Doc().SetModifiedFlag(FALSE);
    RunPreferences(Frame(),
                   [](CPropertySheet& sheet)
                   {
                       ASSERT_TRUE(sheet.SetActivePage(2));
                       // An edit is made and then cancelled, so any change to the flag would come
                       // from the sheet itself.
                       SetText(sheet.GetPage(2), CPreferencesPagePrinting::IDC_LIST_SCALE, "120");
                       sheet.PressCancel();
                   });
    EXPECT_FALSE(Doc().IsModified());
}

// OK in Preferences marks the inspection modified, a new one nobody typed
// into too: one flag, and closing asks about it as about any change.
TEST_F(PreferencesTest, OkInPreferencesMakesEvenANewInspectionAskBeforeClosing)
{
    Start();
    RunPreferences(Frame(), [](CPropertySheet& sheet) { sheet.PressOK(); });
    ASSERT_TRUE(Doc().IsModified());
    // Clears earlier boxes, then queues IDNO as the answer to the next box. The save question is
    // declined, and closing writes no file.
    Boxes().Clear();
    Boxes().Script({IDNO});
    // Close(false) is not forced, so the frame goes through its normal close path, which may ask
    // questions.
    Frame().Close(false);
    int questions = 0;
    // Counts texts that begin with the save question (Find returns 0 for a match at the start).
    // Exactly one is expected.
    for (const CString& text : Boxes().Texts())
        questions += text.Find("Save changes to ") == 0 ? 1 : 0;
    EXPECT_EQ(questions, 1) << Boxes().Last().ToUtf8();
}

TEST_F(PreferencesTest, NumbersOutOfRangeAreRefusedWithTheStandardMessages)
{
    Start();
    using P = CPreferencesPagePrinting;
    using H = CPreferencesPageHydroEquipment;
    struct Case
    {
        int page;
        int id;
        const char* text;
        const char* message; // null: accepted
    };
    // Ranges shown here: list scale 50..200, line thickness 1..40, barcode labels 1..20. Font size
    // takes any integer, even -3, and the extended period is accepted at 100000.
    const Case cases[] = {
        {2, P::IDC_LIST_SCALE, "49", "Please enter an integer between 50 and 200."},
        {2, P::IDC_LIST_SCALE, "201", "Please enter an integer between 50 and 200."},
        {2, P::IDC_LINE_THICKNESS, "0", "Please enter an integer between 1 and 40."},
        {2, P::IDC_LINE_THICKNESS, "41", "Please enter an integer between 1 and 40."},
        {2, P::IDC_FONT_SIZE, "six", "Please enter an integer."},
        {4, H::IDC_BARCODE_LABELS, "0", "Please enter an integer between 1 and 20."},
        {4, H::IDC_BARCODE_LABELS, "21", "Please enter an integer between 1 and 20."},
        {2, P::IDC_FONT_SIZE, "-3", nullptr},
        {4, H::IDC_EXT_PERM_EXP_PERIOD, "100000", nullptr},
    };
    RunPreferences(Frame(),
                   [&](CPropertySheet& sheet)
                   {
                       for (const Case& c : cases)
                       {
                           ASSERT_TRUE(sheet.SetActivePage(c.page));
                           wxWindow* page = sheet.GetPage(c.page);
                           // Kept so that a refused value can be put back, which lets the next
                           // case leave the page and lets Cancel start clean.
                           const wxString before =
                               static_cast<wxTextCtrl*>(page->FindWindow(c.id))->GetValue();
                           SetText(page, c.id, c.text);
                           const size_t boxes = Boxes().Count();
                           // Leaving the page checks it.
                           const bool left = sheet.SetActivePage(c.page == 2 ? 3 : 2) != FALSE;
                           if (c.message == nullptr)
                           {
                               EXPECT_TRUE(left) << c.text;
                               // Accepted values stay in their controls. The next case moves pages
                               // again, and Cancel drops them.
                               continue;
                           }
                           EXPECT_FALSE(left) << c.text;
                           ASSERT_EQ(Boxes().Count(), boxes + 1) << c.text;
                           EXPECT_EQ(Boxes().Last(), c.message);
                           // After a refusal, focus returns to the offending control.
                           EXPECT_EQ(wxWindow::FindFocus(), page->FindWindow(c.id));
                           // Restored with ChangeValue, and checked again only when the next case
                           // switches pages.
                           SetText(page, c.id, before.utf8_str());
                       }
                       // Cancel keeps everything as it was.
                       sheet.PressCancel();
                   });
    // The accepted -3 was cancelled: the font size key is not written and the running value is
    // still 6.
    EXPECT_FALSE(ValueNames("Preferences").count("Printed Graph Font Size"));
    EXPECT_EQ(App().GetPreferences().m_nPrintedGraphFontSize, 6);
    EXPECT_FALSE(Doc().IsModified());
}

// The unit's port is the one preference that stops a running acquisition.
TEST_F(PreferencesTest, OnlyAChangedUnitPortStopsALiveAcquisition)
{
    // The simulator answers on COM5, the held port, so the acquisition started below has a unit to
    // talk to.
    CorvaneSimulator unit;
    ASSERT_TRUE(unit.Start());
    ASSERT_TRUE(unit.MapToComPort(5));
    WriteSetting("Settings", "DataPort", "COM5");
    Start();
    Doc().StartAcquisition(ICorvaneUnitLink::kModeFollowing);
    // The check waits for the acquisition thread to actually be running; otherwise "still running"
    // later would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return Doc().IsAcquisitionThreadRunning(); }, 10000));

    RunPreferences(Frame(),
                   [&](CPropertySheet& sheet)
                   {
                       ASSERT_TRUE(sheet.SetActivePage(2));
                       SetText(sheet.GetPage(2), CPreferencesPagePrinting::IDC_LIST_SCALE, "150");
                       sheet.PressOK();
                   });
    // A printing preference changed and applied leaves the acquisition running.
    EXPECT_TRUE(Doc().IsAcquisitionThreadRunning());
    EXPECT_EQ(App().GetPreferences().m_nInspectionListPrintScale, 150);

    // Only the letter case changes: that is a change.
    RunPreferences(Frame(),
                   [&](CPropertySheet& sheet)
                   {
                       auto* port = static_cast<wxComboBox*>(
                           sheet.GetPage(0)->FindWindow(CPreferencesPageGeneral::IDC_DATA_PORT));
                       // "com5" differs from the held "COM5" only in case. The comparison counts
                       // it as a change, so the acquisition stops.
                       port->SetValue("com5");
                       sheet.PressOK();
                   });
    EXPECT_FALSE(Doc().IsAcquisitionThreadRunning());
    // The port is stored as typed, not upper-cased as the list shows a held port when the sheet
    // opens.
    EXPECT_EQ(Doc().m_strDataPort, "com5");
    EXPECT_EQ(App().GetProfileString("Settings", "DataPort"), "com5");
}

// The held port is matched by its beginning, in any case, before it is ever
// added: a port typed once as "com1" on a machine that lists COM10 finds
// COM10 rather than a second, unlisted entry.
TEST(PreferencesPortListTest, TheHeldPortPicksTheFirstListedPortItBegins)
{
    struct Case
    {
        std::vector<CString> ports;
        const char* held;
        const char* shown;
        unsigned int count;
    };
    // Traces: "COM1" matches the start of "COM10", so no entry is added and the count stays 2.
    // "com2" matches COM2 regardless of case. " com3 " is trimmed, upper-cased and added, giving
    // 3. An empty held port shows COM1 with nothing added. With nothing listed, an empty held port
    // shows nothing, and "COM4" is added as the only entry.
    const Case cases[] = {
        {{"COM10", "COM2"}, "COM1", "COM10", 2},
        {{"COM1", "COM2"}, "com2", "COM2", 2},
        {{"COM1", "COM2"}, " com3 ", "COM3", 3},
        {{"COM2", "COM1"}, "", "COM1", 2},
        {{}, "", "", 0},
        {{}, "COM4", "COM4", 1},
    };
    // A parent for the lists. Each list is destroyed after its case, so the cases share no
    // entries.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "ports");
    for (const Case& c : cases)
    {
        wxComboBox* list = PreferencesControls::CreateList(frame, wxID_ANY);
        PreferencesControls::FillPortList(list, c.ports);
        PreferencesControls::SelectHeldPort(list, c.held);
        EXPECT_EQ(list->GetValue(), c.shown) << "held \"" << c.held << "\"";
        EXPECT_EQ(list->GetCount(), c.count) << "held \"" << c.held << "\"";
        list->Destroy();
    }
    frame->Destroy();
}
