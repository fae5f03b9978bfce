// The PSI and VIP sheets as the inspector uses them: values shown from the
// document, typed, judged, and stored in the document only with OK.

#include "document/testing/DocumentTestSupport.h"
#include "forms/ui/tests/FakeFormHost.h"

#include "forms/psi/HydroMeasureFlow.h"
#include "forms/ui/FormControls.h"
#include "forms/ui/InspectionFormRun.h"
#include "forms/ui/PSIFormCondition.h"
#include "forms/ui/PSIFormExternalPage.h"
#include "forms/ui/PSIFormGeneralPage.h"
#include "forms/ui/PSIFormHydroPage.h"
#include "forms/ui/PSIFormInternalPage.h"
#include "forms/ui/PSIFormPropSheet.h"
#include "forms/ui/VIPFormConditionPage.h"
#include "forms/ui/VIPFormGeneralPage.h"
#include "forms/ui/VIPFormPropSheet.h"
#include "forms/ui/VIPQuestionPage.h"
#include "signal/InspectionOutcome.h"
#include "ui/DataExchange.h"
#include "ui/MonthYearPicker.h"
#include "ui/WxText.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Returns the first shown top-level window of the wanted type. Hidden windows are skipped, so a
// sheet from an earlier Run that is no longer shown is not returned.
template <typename Window> Window* FindTopLevel()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* found = dynamic_cast<Window*>(window); found && found->IsShown())
            return found;
    }
    return nullptr;
}

void Screenshot(wxWindow* window, const std::string& name)
{
    // Without the variable no image is written, so the tests run the same with or without a
    // folder.
    const char* folder = std::getenv("CORVANE_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    std::error_code ignored;
    // Errors are ignored here; the save below is attempted regardless.
    std::filesystem::create_directories(folder, ignored);
    // The window is shown and its events settled first, so the image holds the laid-out page.
    ShowAndSettle(window);
    SaveWindowScreenshot(window, (std::string(folder) + "/" + name + ".png").c_str());
}

// ChangeValue sets the text without sending a text-changed event. Tests therefore call handlers
// that react to typing (OnOwnerTyped, UpdateOtherFields, Recompute) themselves. Any control that
// is not a combo is taken to be a text control.
void Type(wxWindow* page, int id, const char* text)
{
    wxWindow* control = page->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    if (auto* combo = dynamic_cast<wxComboBox*>(control))
        combo->ChangeValue(wxString::FromUTF8(text));
    else
        static_cast<wxTextCtrl*>(control)->ChangeValue(wxString::FromUTF8(text));
}

// The Escape key as the sheet's window gets it.
void PressEscape(wxWindow& sheet)
{
    // wxEVT_CHAR_HOOK reaches the top-level window before the focused child, so the sheet's own
    // Escape handling runs as it would for a real key.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    sheet.GetEventHandler()->ProcessEvent(escape);
}

CString TextOf(wxWindow* page, int id)
{
    return GetControlText(page->FindWindow(id));
}

// Sets the control's value and then sends the event a user's click would send. A check box is
// toggled, so clicking it twice leaves it as it was.
void Click(wxWindow* page, int id)
{
    wxWindow* control = page->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    if (auto* radio = dynamic_cast<wxRadioButton*>(control))
    {
        FormControls::SetRadio(radio, true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    }
    else if (auto* check = dynamic_cast<wxCheckBox*>(control))
    {
        check->SetValue(!check->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(check);
        event.SetInt(check->GetValue());
        check->ProcessWindowEvent(event);
    }
    // Runs any handlers the event queued, so the caller's next check sees their effects.
    FlushWxEvents();
}

void Choose(wxWindow* page, int id, const char* item)
{
    wxWindow* control = page->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    auto* choice = dynamic_cast<wxChoice*>(control);
    // A wxComboBox can also be a wxChoice, so it is ruled out before the choice branch. Any other
    // control is treated as a combo box.
    if (choice != nullptr && dynamic_cast<wxComboBox*>(control) == nullptr)
    {
        choice->SetStringSelection(wxString::FromUTF8(item));
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        // The event carries the new selection index, as a real choice event does.
        event.SetInt(choice->GetSelection());
        choice->ProcessWindowEvent(event);
    }
    else
    {
        auto* combo = static_cast<wxComboBox*>(control);
        combo->SetStringSelection(wxString::FromUTF8(item));
        wxCommandEvent event(wxEVT_COMBOBOX, id);
        event.SetEventObject(combo);
        event.SetInt(combo->GetSelection());
        combo->ProcessWindowEvent(event);
    }
    FlushWxEvents();
}

// A hydro test dialog that finishes at once with fixed results. RunModal keeps the settings so
// that GetMaxPressure can echo the target pressure back. The Cancel test expects a total of 120 on
// the page after measuring with this dialog.
class ScriptedHydroTest : public IHydroTestDialog
{
public:
    bool RunModal(const Settings& settings) override
    {
        m_settings = settings;
        return true;
    }
    bool IsCompleted() const override { return true; }
    double GetMaxPressure() const override { return m_settings.m_dTargetPressure; }
    CString GetStatusText() const override { return "done"; }
    JacketResult GetJacketResult(int) const override { return {true, 3010, 120, 3}; }
    std::vector<Sample> GetSamples(int) const override
    {
        return {{0, 10, 1, 1}, {1, 3000, 120, 1}};
    }
    Settings m_settings;
};

class FormSheetsTest : public ::testing::Test
{
protected:
    // The customer's name matches the document's owner, so a new form takes the address, e-mail
    // and certification from this record. The second inspector's number is what the Condition page
    // is expected to fill in.
    void SetUp() override
    {
        m_host.m_customers = {{7, "ACME", "1 Main St", "Springfield", "IL", "62701", "555-1000",
                               "ops@acme.test", "DOT 42"}};
        m_host.m_inspectors = {{5, "Jane Roe", "P-1"}, {6, "John Doe", "P-2"}};
        m_host.m_selectionValues[5] = {"2015 PSI", "3000 PSI", "232 BAR"};
        m_host.m_selectionValues[6] = {"Recreational", "Other"};
        m_doc.m_strCustomerName = "ACME";
        m_doc.m_strManufacturer = "ACME";
        m_doc.m_strSpecification = "DOT-3AL";
        // A stored pressure whose unit is KPA; the first test expects it to show as "2200" with
        // the units list on index 2.
        m_doc.m_PSIFormData.m_strWorkingPressure = "2200 KPA";
        // Cleared so that each test can check whether OK or Cancel marks the document modified.
        m_doc.SetModifiedFlag(FALSE);
    }

    // Runs the form; `drive` works the sheet from inside its modal loop.
    template <typename Sheet> bool Run(bool vip, const std::function<void(Sheet&)>& drive)
    {
        bool driven = false;
        // The lambda runs while the sheet's modal loop is active, which is the only time the sheet
        // can be found and driven.
        CallAfterModal(
            [&]
            {
                Sheet* sheet = FindTopLevel<Sheet>();
                // A failed ASSERT leaves only the lambda, so driven stays false and the check
                // after the run reports it.
                ASSERT_NE(sheet, nullptr);
                driven = true;
                drive(*sheet);
                // When drive left the sheet open it is cancelled. If it is still open after that,
                // the failure is recorded and the dialog ended directly, so the test does not hang
                // in the loop.
                if (sheet->IsModal())
                    sheet->PressCancel();
                if (sheet->IsModal())
                {
                    ADD_FAILURE() << "the sheet stays open";
                    sheet->EndModal(wxID_CANCEL);
                }
            });
        // The tests expect true after OK and false after Cancel, Escape or the close box.
        const bool ok = RunInspectionForm(nullptr, m_doc, m_host, vip);
        EXPECT_TRUE(driven);
        return ok;
    }

    doctest::DocumentTestEnvironment m_env;
    // Records every message box shown and answers the ones a test scripts; tests read Count and
    // Last to check what was asked.
    ScriptedMessageBoxes m_boxes;
    FakeFormHost m_host;
    CCorvaneDoc m_doc;
};

TEST_F(FormSheetsTest, PSIFormTakesTypedValuesAndOkStoresThemInASavedFile)
{
    // Becomes the gauge reading that OnMeasure appends to the gouges text below.
    m_host.m_strGaugeText = "0.020in";
    const bool ok = Run<CPSIFormPropSheet>(
        false,
        [&](CPSIFormPropSheet& sheet)
        {
            EXPECT_EQ(sheet.GetTitle(), CPSIFormPropSheet::kCaption);
            // The PSI sheet has seven pages; the names below follow their order for the screenshot
            // files.
            ASSERT_EQ(sheet.GetPageCount(), 7);
            const char* names[] = {"general", "external",  "internal", "threading",
                                   "valve",   "condition", "hydro"};
            for (int page = 0; page < 7; ++page)
            {
                ASSERT_TRUE(sheet.SetActivePage(page));
                Screenshot(&sheet, std::string("psi-form-") + names[page]);
            }
            ASSERT_TRUE(sheet.SetActivePage(0));
            CPSIFormGeneralPage* general = sheet.m_pGeneral;
            // The stored pressure shows as number and unit; the owner's
            // address of a new form comes from the customer record.
            EXPECT_EQ(TextOf(general, CPSIFormGeneralPage::IDC_PRESSURE), "2200");
            // Index 2 of the units list is the "KPA" of the stored "2200 KPA".
            EXPECT_EQ(static_cast<wxChoice*>(general->FindWindow(CPSIFormGeneralPage::IDC_UNITS))
                          ->GetSelection(),
                      2);
            EXPECT_EQ(TextOf(general, CPSIFormGeneralPage::IDC_ADDRESS), "1 Main St");
            Type(general, CPSIFormGeneralPage::IDC_SERIAL, "SN-9");
            Type(general, CPSIFormGeneralPage::IDC_GAS, "Nitrox");
            // Only the unit changes: with the number kept, OK stores "2200 PSI".
            Choose(general, CPSIFormGeneralPage::IDC_UNITS, "PSI");

            ASSERT_TRUE(sheet.SetActivePage(1));
            Type(sheet.m_pExternal, CPSIFormExternalPage::IDC_GOUGES, "ding at shoulder, ");
            // The measurement is appended to what was typed, separator included.
            sheet.m_pExternal->OnMeasure();
            EXPECT_EQ(TextOf(sheet.m_pExternal, CPSIFormExternalPage::IDC_GOUGES),
                      "ding at shoulder, 0.020in");
            // Marking the external comparison marginal stores 1 in m_nExternalComparison.
            Click(sheet.m_pExternal, CPSIFormExternalPage::IDC_MARGINAL);

            ASSERT_TRUE(sheet.SetActivePage(5));
            // The condition is stored in both codes: m_nCondition and m_nVIPCondition both become
            // 1.
            Click(sheet.m_pCondition, CPSIFormCondition::IDC_MARGINAL);
            // Choosing an inspector fills in that inspector's number from the host's table.
            Choose(sheet.m_pCondition, CPSIFormCondition::IDC_INSPECTOR, "John Doe");
            EXPECT_EQ(TextOf(sheet.m_pCondition, CPSIFormCondition::IDC_PSI_NUMBER), "P-2");

            ASSERT_TRUE(sheet.SetActivePage(6));
            CPSIFormHydroPage* hydro = sheet.m_pHydro;
            Choose(hydro, CPSIFormHydroPage::IDC_TESTED_BY, "Jane Roe");
            // Duration and reject percentage show their defaults once a tester is chosen.
            EXPECT_EQ(TextOf(hydro, CPSIFormHydroPage::IDC_DURATION), "30");
            EXPECT_EQ(TextOf(hydro, CPSIFormHydroPage::IDC_REJECT_PERCENT), "10");
            Type(hydro, CPSIFormHydroPage::IDC_TOTAL, "100");
            Type(hydro, CPSIFormHydroPage::IDC_PERMANENT, "5");
            Type(hydro, CPSIFormHydroPage::IDC_REE, "120");
            // Judges the typed values again: elastic expansion is total minus permanent, 100 - 5 =
            // 95.00. The permanent share is 5 / 100 = 5 %, within the 10 % limit.
            hydro->Recompute();
            // A marginal visual condition fails the cylinder whatever the
            // expansions.
            EXPECT_EQ(FromWx(hydro->FindWindow(CPSIFormHydroPage::IDC_RESULT_CODE)->GetLabel()),
                      "Test Result Code: D - Fail, Visible Defects");
            EXPECT_EQ(TextOf(hydro, CPSIFormHydroPage::IDC_ELASTIC), "95.00");
            Screenshot(&sheet, "psi-form-hydro-filled");
            sheet.PressOK();
        });
    ASSERT_TRUE(ok);

    const CPSIFormData& form = m_doc.m_PSIFormData;
    EXPECT_EQ(form.m_nFormFilled, 1);
    EXPECT_EQ(m_doc.m_strSerialNumber, "SN-9");
    EXPECT_EQ(form.m_strGas, "Nitrox");
    EXPECT_EQ(form.m_strWorkingPressure, "2200 PSI");
    EXPECT_EQ(form.m_strOwnerAddress, "1 Main St");
    // The ID of the customer whose name matched the owner.
    EXPECT_EQ(m_doc.m_nCustomerID, 7);
    EXPECT_EQ(form.m_strExteriorGouges, "ding at shoulder, 0.020in");
    EXPECT_EQ(form.m_nExternalComparison, 1);
    // The Internal page was never touched, so its comparison stays unset.
    EXPECT_EQ(form.m_nInternalComparison, CPSIFormData::kComparisonNone);
    EXPECT_EQ(form.m_nCondition, 1);
    EXPECT_EQ(form.m_nVIPCondition, 1);
    EXPECT_EQ(m_doc.m_strInspectorName, "John Doe");
    EXPECT_EQ(m_doc.m_strPSIInspectorNumber, "P-2");
    EXPECT_EQ(form.m_strTestedBy, "Jane Roe");
    EXPECT_EQ(form.m_dTotalExpansion, 100);
    EXPECT_EQ(form.m_strTestResultCode, "D");
    // OK marks the document modified, unlike the Cancel and Escape cases below.
    EXPECT_TRUE(m_doc.IsModified());

    const std::string path = m_env.Path("form.crv");
    // On failure the last message box text explains why the save failed.
    ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str())) << m_boxes.Last().GetString();
    CCorvaneDoc reopened;
    // Reopening from the file shows that the values taken with OK survive a save.
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    EXPECT_EQ(reopened.m_PSIFormData.m_nFormFilled, 1);
    EXPECT_EQ(reopened.m_PSIFormData.m_strGas, "Nitrox");
    EXPECT_EQ(reopened.m_PSIFormData.m_strWorkingPressure, "2200 PSI");
    EXPECT_EQ(reopened.m_PSIFormData.m_strExteriorGouges, "ding at shoulder, 0.020in");
    EXPECT_EQ(reopened.m_PSIFormData.m_strTestResultCode, "D");
    EXPECT_EQ(reopened.m_strSerialNumber, "SN-9");
}

// Cancel changes nothing but the form-filled flag, which the opening set.
TEST_F(FormSheetsTest, CancelChangesNothingButTheFormFilledFlag)
{
    // One sample already in the document, so the test can check that the measurement's samples are
    // not added.
    m_doc.m_HydroData.Add(std::make_unique<CHydroAcqSingleDataNode>(0, 5, 5, 1));
    m_host.m_hydroTest = [] { return std::make_unique<ScriptedHydroTest>(); };
    // A non-zero specified pressure, so OnMeasure runs the dialog instead of refusing as it does
    // at 0.
    m_doc.m_PSIFormData.m_dSpecifiedPressure = 3000;
    const CString before = m_doc.m_PSIFormData.m_strOwnerCity;
    const bool ok = Run<CPSIFormPropSheet>(
        false,
        [&](CPSIFormPropSheet& sheet)
        {
            Type(sheet.m_pGeneral, CPSIFormGeneralPage::IDC_CITY, "Elsewhere");
            ASSERT_TRUE(sheet.SetActivePage(6));
            Choose(sheet.m_pHydro, CPSIFormHydroPage::IDC_TESTED_BY, "Jane Roe");
            // A measurement's samples wait for OK.
            sheet.m_pHydro->OnMeasure();
            // The total from the scripted dialog is on the page but not yet in the document.
            EXPECT_EQ(TextOf(sheet.m_pHydro, CPSIFormHydroPage::IDC_TOTAL), "120");
            sheet.PressCancel();
            EXPECT_FALSE(sheet.IsModal());
        });
    EXPECT_FALSE(ok);
    // No message box at all: Cancel here closes without asking.
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
    EXPECT_EQ(m_doc.m_PSIFormData.m_nFormFilled, 1);
    EXPECT_EQ(m_doc.m_PSIFormData.m_strOwnerCity, before);
    // Neither the measured total nor the samples reach the document.
    EXPECT_EQ(m_doc.m_PSIFormData.m_dTotalExpansion, 0);
    EXPECT_EQ(m_doc.m_HydroData.GetSize(), 1);
    // The form-filled flag is set on opening without marking the document modified.
    EXPECT_FALSE(m_doc.IsModified());
}

// Looking at every page enters nothing: Escape closes the sheet at once.
TEST_F(FormSheetsTest, EscapeOnAFormOnlyLookedAtAsksNothing)
{
    // Values on the pages, so that leaving each page has something to show and check.
    m_doc.m_PSIFormData.m_nFormFilled = 1;
    m_doc.m_PSIFormData.m_strOwnerCity = "Springfield";
    m_doc.m_PSIFormData.m_strExteriorGouges = "ding at shoulder";
    const auto look = [](CPropertySheet& sheet)
    {
        // Visits every page from last to first, so each is created and then left once before
        // Escape.
        for (int page = sheet.GetPageCount() - 1; page >= 0; --page)
            ASSERT_TRUE(sheet.SetActivePage(page));
        PressEscape(sheet);
        EXPECT_FALSE(sheet.IsModal());
    };
    EXPECT_FALSE(Run<CPSIFormPropSheet>(false, look));
    // The same steps on the VIP sheet, since the lambda takes any CPropertySheet.
    EXPECT_FALSE(Run<CVIPFormPropSheet>(true, look));
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
}

// Escape and the close box end the sheet as Cancel does, without a
// question: what was typed or measured does not reach the inspection.
TEST_F(FormSheetsTest, EscapeAndTheCloseBoxLeaveLikeCancel)
{
    // A pit-depth dialog that adds one measurement, to check that it is discarded.
    m_host.m_pitDepth = [](CQDMeasurementList& list)
    {
        list.AddMeasurement(std::make_unique<CQDMeasurement>());
        return true;
    };
    const auto typeCityAndEscape = [](CPropertySheet& sheet)
    {
        // Type asserts that the control exists, so the VIP sheet's first page must have a control
        // with this ID.
        Type(sheet.GetPage(0), CPSIFormGeneralPage::IDC_CITY, "Elsewhere");
        PressEscape(sheet);
    };
    const auto measureAndClose = [](CPropertySheet& sheet)
    {
        ASSERT_TRUE(sheet.SetActivePage(2));
        // Page 2 is the Internal page; its measurement stays on the page until OK.
        static_cast<CPSIFormInternalPage*>(sheet.GetPage(2))->OnMeasure();
        // Close() stands for the close box.
        sheet.Close();
    };
    struct Case
    {
        bool vip;
        std::function<void(CPropertySheet&)> leave;
    };
    // The VIP sheet is left with Escape, the PSI sheet with the close box.
    const Case cases[] = {{true, typeCityAndEscape}, {false, measureAndClose}};
    for (const Case& c : cases)
    {
        // Cleared per case, so the count below covers only this case.
        m_boxes.Clear();
        const auto drive = [&](CPropertySheet& sheet)
        {
            c.leave(sheet);
            EXPECT_FALSE(sheet.IsModal());
        };
        const bool ok =
            c.vip ? Run<CVIPFormPropSheet>(true, drive) : Run<CPSIFormPropSheet>(false, drive);
        EXPECT_FALSE(ok) << c.vip;
        EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().GetString();
        // Neither the typed city nor the measurement reaches the document.
        EXPECT_NE(m_doc.m_PSIFormData.m_strOwnerCity, "Elsewhere");
        EXPECT_EQ(m_doc.m_QDMeasurementList1.GetCount(), 0);
    }
}

// The customers table holds an owner's address as it is now: a form opened
// again shows it in place of what the record held; an owner who is no
// stored customer keeps the record's.
TEST_F(FormSheetsTest, AStoredFormShowsItsOwnersAddressFromTheCustomersAndKeepsTheHydroUnit)
{
    m_doc.m_PSIFormData.m_strOwnerAddress = "Old Street 2";
    // A record that holds a pressure in BAR, while the preference below would choose another unit.
    m_doc.m_PSIFormData.m_strPressureUnits = "BAR";
    m_doc.m_PSIFormData.m_dSpecifiedPressure = 300;
    m_host.m_preferences.m_nHydroDefaultUnits = 0;
    Run<CPSIFormPropSheet>(
        false,
        [&](CPSIFormPropSheet& sheet)
        {
            // The customer's current address replaces the record's "Old Street 2".
            EXPECT_EQ(TextOf(sheet.m_pGeneral, CPSIFormGeneralPage::IDC_ADDRESS), "1 Main St");
            ASSERT_TRUE(sheet.SetActivePage(6));
            // The record's unit wins over the preference because the record holds a pressure.
            EXPECT_EQ(
                static_cast<wxChoice*>(sheet.m_pHydro->FindWindow(CPSIFormHydroPage::IDC_UNITS))
                    ->GetStringSelection(),
                "BAR");
            sheet.PressOK();
        });
    EXPECT_EQ(m_doc.m_PSIFormData.m_strOwnerAddress, "1 Main St");
    EXPECT_EQ(m_doc.m_PSIFormData.m_strPressureUnits, "BAR");
    EXPECT_EQ(m_doc.m_PSIFormData.m_dSpecifiedPressure, 300);

    // An owner no customer is named after: FindCustomerByName finds nobody and the record's
    // address stays.
    m_doc.m_strCustomerName = "Walk-in Diver";
    m_doc.m_PSIFormData.m_strOwnerAddress = "Old Street 2";
    Run<CPSIFormPropSheet>(false,
                           [&](CPSIFormPropSheet& sheet)
                           {
                               EXPECT_EQ(TextOf(sheet.m_pGeneral, CPSIFormGeneralPage::IDC_ADDRESS),
                                         "Old Street 2");
                               sheet.PressOK();
                           });
    EXPECT_EQ(m_doc.m_PSIFormData.m_strOwnerAddress, "Old Street 2");
}

// A new record holds "PSI" but no pressure: its Hydro page starts on the
// shop's unit, and OK stores that unit.
TEST_F(FormSheetsTest, ANewRecordsHydroPageStartsOnTheShopsUnit)
{
    // A new record's unit text is "PSI" even though no pressure is stored.
    ASSERT_EQ(m_doc.m_PSIFormData.m_strPressureUnits, "PSI");
    // With no stored pressure, this preference makes the Hydro page show BAR.
    m_host.m_preferences.m_nHydroDefaultUnits = 1;
    Run<CPSIFormPropSheet>(false,
                           [&](CPSIFormPropSheet& sheet)
                           {
                               ASSERT_TRUE(sheet.SetActivePage(6));
                               EXPECT_EQ(static_cast<wxChoice*>(sheet.m_pHydro->FindWindow(
                                                                    CPSIFormHydroPage::IDC_UNITS))
                                             ->GetStringSelection(),
                                         "BAR");
                               sheet.PressOK();
                           });
    EXPECT_EQ(m_doc.m_PSIFormData.m_strPressureUnits, "BAR");
}

// The manufacture and current hydro dates show as month and year on both
// General pages and keep their day; a pressure chosen from the list shows
// as its number, selected in the list (added when missing), and its unit.
TEST_F(FormSheetsTest, GeneralPagesShowMonthsAndYearsAndAChosenPressureAsItsNumber)
{
    m_doc.m_MfgDate = COleDateTime(1985, 6, 17, 10, 30, 0);
    m_doc.m_LastHydroDate = COleDateTime(2020, 3, 9, 0, 0, 0);
    Run<CPSIFormPropSheet>(
        false,
        [&](CPSIFormPropSheet& sheet)
        {
            CPSIFormGeneralPage* general = sheet.m_pGeneral;
            auto* made = dynamic_cast<MonthYearPicker*>(
                general->FindWindow(CPSIFormGeneralPage::IDC_MFG_DATE));
            auto* hydro = dynamic_cast<MonthYearPicker*>(
                general->FindWindow(CPSIFormGeneralPage::IDC_CURRENT_HYDRO));
            ASSERT_NE(made, nullptr);
            ASSERT_NE(hydro, nullptr);
            // Months show as two-digit text.
            EXPECT_EQ(made->GetMonth()->GetStringSelection(), "06");
            EXPECT_EQ(made->GetYear()->GetValue(), 1985);
            EXPECT_EQ(hydro->GetMonth()->GetStringSelection(), "03");
            EXPECT_EQ(hydro->GetYear()->GetValue(), 2020);
            // Index 7 is the eighth month. OK then stores it with the day and time kept: 17 June
            // 1985 10:30 becomes 17 August 1985 10:30.
            made->GetMonth()->SetSelection(7);

            // Choosing "232 BAR" splits it: the combo shows "232" and the units list moves to
            // index 1, while the full entry stays in the list.
            Choose(general, CPSIFormGeneralPage::IDC_PRESSURE, "232 BAR");
            auto* pressure =
                static_cast<wxComboBox*>(general->FindWindow(CPSIFormGeneralPage::IDC_PRESSURE));
            EXPECT_EQ(pressure->GetStringSelection(), "232");
            EXPECT_NE(pressure->FindString("232 BAR", true), wxNOT_FOUND);
            EXPECT_EQ(static_cast<wxChoice*>(general->FindWindow(CPSIFormGeneralPage::IDC_UNITS))
                          ->GetSelection(),
                      1);
            sheet.PressOK();
        });
    EXPECT_EQ(m_doc.m_MfgDate, COleDateTime(1985, 8, 17, 10, 30, 0));
    EXPECT_EQ(m_doc.m_LastHydroDate, COleDateTime(2020, 3, 9, 0, 0, 0));
    // The number and unit are joined again when stored.
    EXPECT_EQ(m_doc.m_PSIFormData.m_strWorkingPressure, "232 BAR");

    Run<CVIPFormPropSheet>(
        true,
        [&](CVIPFormPropSheet& sheet)
        {
            wxWindow* general = sheet.GetPage(0);
            // The VIP General page uses the same month-and-year picker for its first and current
            // hydro dates.
            for (int id :
                 {CVIPFormGeneralPage::IDC_FIRST_HYDRO, CVIPFormGeneralPage::IDC_CURRENT_HYDRO})
                EXPECT_NE(dynamic_cast<MonthYearPicker*>(general->FindWindow(id)), nullptr) << id;
            sheet.PressOK();
        });
}

// A date nobody gave (the last hydro date of a cylinder taken in at the
// hydro station, the manufacture date of a calibration cylinder) shows as
// no month and no year on both General pages, and OK leaves it none rather
// than this month. A month chosen gives the date again, in this year.
TEST_F(FormSheetsTest, GeneralPagesShowAndKeepADateNobodyGaveAsNone)
{
    // Null dates, which the pickers must show as empty.
    m_doc.m_LastHydroDate.SetStatus(COleDateTime::null);
    m_doc.m_MfgDate.SetStatus(COleDateTime::null);
    // Empty means no month selected and no year text.
    const auto showsNone = [](wxWindow* page, int id)
    {
        auto* picker = dynamic_cast<MonthYearPicker*>(page->FindWindow(id));
        ASSERT_NE(picker, nullptr) << id;
        EXPECT_EQ(picker->GetMonth()->GetSelection(), wxNOT_FOUND) << id;
        EXPECT_EQ(picker->GetYear()->GetTextValue(), "") << id;
    };
    EXPECT_TRUE(Run<CPSIFormPropSheet>(false,
                                       [&](CPSIFormPropSheet& sheet)
                                       {
                                           for (int id : {CPSIFormGeneralPage::IDC_MFG_DATE,
                                                          CPSIFormGeneralPage::IDC_CURRENT_HYDRO})
                                               showsNone(sheet.m_pGeneral, id);
                                           sheet.PressOK();
                                       }));
    // Pressing OK without touching the pickers leaves both dates null.
    EXPECT_EQ(m_doc.m_LastHydroDate.GetStatus(), COleDateTime::null);
    EXPECT_EQ(m_doc.m_MfgDate.GetStatus(), COleDateTime::null);
    EXPECT_TRUE(Run<CVIPFormPropSheet>(true,
                                       [&](CVIPFormPropSheet& sheet)
                                       {
                                           for (int id : {CVIPFormGeneralPage::IDC_FIRST_HYDRO,
                                                          CVIPFormGeneralPage::IDC_CURRENT_HYDRO})
                                               showsNone(sheet.GetPage(0), id);
                                           sheet.PressOK();
                                       }));
    EXPECT_EQ(m_doc.m_LastHydroDate.GetStatus(), COleDateTime::null);
    EXPECT_EQ(m_doc.m_MfgDate.GetStatus(), COleDateTime::null);

    Run<CPSIFormPropSheet>(false,
                           [&](CPSIFormPropSheet& sheet)
                           {
                               auto* hydro =
                                   dynamic_cast<MonthYearPicker*>(sheet.m_pGeneral->FindWindow(
                                       CPSIFormGeneralPage::IDC_CURRENT_HYDRO));
                               ASSERT_NE(hydro, nullptr);
                               // Month index 2 is March. Unlike the earlier month change, this one
                               // sends the choice event as a user's pick would.
                               hydro->GetMonth()->SetSelection(2);
                               wxCommandEvent chosen(wxEVT_CHOICE, hydro->GetMonth()->GetId());
                               chosen.SetEventObject(hydro->GetMonth());
                               hydro->GetMonth()->ProcessWindowEvent(chosen);
                               sheet.PressOK();
                           });
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // The picked month gives a date in the current year, on the first, at midnight; the untouched
    // manufacture date stays null.
    EXPECT_EQ(m_doc.m_LastHydroDate, COleDateTime(now.GetYear(), 3, 1, 0, 0, 0));
    EXPECT_EQ(m_doc.m_MfgDate.GetStatus(), COleDateTime::null);
}

// Both General pages handle the owner alike, each with the contact fields
// it shows: the PSI page neither takes nor clears the e-mail address and
// certification it does not show; a typed owner on the VIP page also
// clears the invoice number.
TEST_F(FormSheetsTest, EachGeneralPageTakesAndClearsOnlyTheOwnerFieldsItShows)
{
    // No owner, so a new PSI form starts with an empty address.
    m_doc.m_strCustomerName = "";
    CPSIFormData& form = m_doc.m_PSIFormData;
    form.m_strInvoiceNumber = "INV-1";
    Run<CPSIFormPropSheet>(false,
                           [&](CPSIFormPropSheet& sheet)
                           {
                               CPSIFormGeneralPage* general = sheet.m_pGeneral;
                               EXPECT_EQ(TextOf(general, CPSIFormGeneralPage::IDC_ADDRESS), "");
                               // Choosing a stored customer fills the contact fields this page
                               // shows, the phone among them.
                               Choose(general, CPSIFormGeneralPage::IDC_OWNER, "ACME");
                               EXPECT_EQ(TextOf(general, CPSIFormGeneralPage::IDC_PHONE),
                                         "555-1000");
                               sheet.PressOK();
                           });
    EXPECT_EQ(m_doc.m_strCustomerName, "ACME");
    EXPECT_EQ(m_doc.m_nCustomerID, 7);
    EXPECT_EQ(form.m_strOwnerCity, "Springfield");
    // The PSI page does not show e-mail or certification, so choosing the customer leaves both
    // empty in the record.
    EXPECT_EQ(form.m_strEmailAddress, "");
    EXPECT_EQ(form.m_strCertificationAgency, "");

    Run<CVIPFormPropSheet>(
        true,
        [&](CVIPFormPropSheet& sheet)
        {
            auto* general = static_cast<CVIPFormGeneralPage*>(sheet.GetPage(0));
            Choose(general, CVIPFormGeneralPage::IDC_OWNER, "ACME");
            EXPECT_EQ(TextOf(general, CVIPFormGeneralPage::IDC_EMAIL), "ops@acme.test");
            EXPECT_EQ(TextOf(general, CVIPFormGeneralPage::IDC_CERTIFICATION), "DOT 42");
            // Choosing a customer keeps the invoice number.
            EXPECT_EQ(TextOf(general, CVIPFormGeneralPage::IDC_INVOICE), "INV-1");
            Type(general, CVIPFormGeneralPage::IDC_OWNER, "New Owner");
            // Called directly because Type sends no event; clears the address, e-mail,
            // certification and invoice checked below.
            general->OnOwnerTyped();
            for (int id :
                 {CVIPFormGeneralPage::IDC_ADDRESS, CVIPFormGeneralPage::IDC_EMAIL,
                  CVIPFormGeneralPage::IDC_CERTIFICATION, CVIPFormGeneralPage::IDC_INVOICE})
                EXPECT_EQ(TextOf(general, id), "") << id;
            // Queues the answer for a message box that Cancel may show after these changes.
            m_boxes.Script({IDNO});
            sheet.PressCancel();
        });
}

TEST_F(FormSheetsTest, HydroPageRefusesTextAndNotTestedDisablesTheFields)
{
    Run<CPSIFormPropSheet>(
        false,
        [&](CPSIFormPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(6));
            CPSIFormHydroPage* hydro = sheet.m_pHydro;
            // "Not Tested" is the first choice: only it can be changed.
            EXPECT_FALSE(hydro->FindWindow(CPSIFormHydroPage::IDC_TOTAL)->IsEnabled());
            EXPECT_FALSE(hydro->FindWindow(CPSIFormHydroPage::IDC_MEASURE)->IsEnabled());
            EXPECT_EQ(FromWx(hydro->FindWindow(CPSIFormHydroPage::IDC_RESULT_CODE)->GetLabel()),
                      "Test Result Code: N/A - No Expansion Measured");
            Choose(hydro, CPSIFormHydroPage::IDC_TESTED_BY, "Jane Roe");
            EXPECT_TRUE(hydro->FindWindow(CPSIFormHydroPage::IDC_TOTAL)->IsEnabled());
            // Elastic expansion stays disabled because the page computes it.
            EXPECT_FALSE(hydro->FindWindow(CPSIFormHydroPage::IDC_ELASTIC)->IsEnabled());

            // Pressure text that is no number is refused, not stored as 0.
            Type(hydro, CPSIFormHydroPage::IDC_SPECIFIED_PRESSURE, "3000psi");
            EXPECT_FALSE(sheet.SetActivePage(0));
            EXPECT_EQ(m_boxes.Last(), "Please enter a number.");
            Type(hydro, CPSIFormHydroPage::IDC_SPECIFIED_PRESSURE, "0");
            // With a pressure of 0 the measurement is refused with its own message.
            hydro->OnMeasure();
            EXPECT_EQ(m_boxes.Last(), kHydroNoPressureMessage);

            Choose(hydro, CPSIFormHydroPage::IDC_TESTED_BY, "Not Tested");
            EXPECT_FALSE(hydro->FindWindow(CPSIFormHydroPage::IDC_TOTAL)->IsEnabled());
            m_boxes.Script({IDNO});
            sheet.PressCancel();
        });
}

// The "Equipment Failure" box lives only in the result code: a form whose
// test failed on the equipment opens with it ticked, so looking at the
// Hydro page and pressing OK keeps the failure instead of judging the
// expansions into a pass.
TEST_F(FormSheetsTest, AStoredEquipmentFailureStaysAFailure)
{
    CPSIFormData& form = m_doc.m_PSIFormData;
    form.m_strTestedBy = "Jane Roe";
    form.m_dTotalExpansion = 100;
    form.m_dPermanentExpansion = 5;
    form.m_dRejectPercentPermanent = 10;
    for (const char* code : {"E", "DE", "A"})
    {
        form.m_strTestResultCode = code;
        // A code containing D means visible defects, so the stored condition is set to agree with
        // it.
        form.m_nCondition = CString(code).Find('D') >= 0 ? 1 : 0;
        // A code containing E carries the equipment failure that the check box must show.
        const bool failed = CString(code).Find('E') >= 0;
        Run<CPSIFormPropSheet>(false,
                               [&](CPSIFormPropSheet& sheet)
                               {
                                   ASSERT_TRUE(sheet.SetActivePage(6));
                                   auto* box = static_cast<wxCheckBox*>(sheet.m_pHydro->FindWindow(
                                       CPSIFormHydroPage::IDC_EQUIPMENT_FAILURE));
                                   EXPECT_EQ(box->GetValue(), failed) << code;
                                   sheet.PressOK();
                               });
        // Every code survives OK. "A" comes back unchanged because the expansions, 5 / 100 = 5 %
        // against a 10 % limit, judge to a pass.
        EXPECT_EQ(form.m_strTestResultCode, code);
    }
}

// A cylinder the hydro station took in holds its intake in the hydro
// fields: the page shows it as not tested, with no test date, judges
// nothing, and OK keeps the intake as it was (the cylinder's hydro row stays
// its own, its date too) until an inspector who tests it is chosen.
TEST_F(FormSheetsTest, HydroPageShowsACylinderWaitingForItsTestAsNotTested)
{
    CPSIFormData& record = m_doc.m_PSIFormData;
    // The workflow state of a cylinder the hydro station took in; its stored tester and date are
    // intake data.
    m_doc.m_nWorkflowFlags = InspectionOutcome::kEntered;
    record.m_strTestedBy = "Jane Roe";
    record.m_hydroTestDate = COleDateTime(2026, 12, 15, 9, 30, 0);
    record.m_dREE = 30.0;
    record.m_strREESource = "Stamp";
    const bool ok = Run<CPSIFormPropSheet>(
        false,
        [&](CPSIFormPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(6));
            CPSIFormHydroPage* hydro = sheet.m_pHydro;
            auto* testedBy =
                static_cast<wxChoice*>(hydro->FindWindow(CPSIFormHydroPage::IDC_TESTED_BY));
            // Shown as not tested even though the record names a tester.
            EXPECT_EQ(testedBy->GetStringSelection(), "Not Tested");
            EXPECT_FALSE(hydro->FindWindow(CPSIFormHydroPage::IDC_TOTAL)->IsEnabled());
            EXPECT_FALSE(hydro->FindWindow(CPSIFormHydroPage::IDC_DATE)->IsEnabled());
            auto* date =
                static_cast<wxDatePickerCtrl*>(hydro->FindWindow(CPSIFormHydroPage::IDC_DATE));
            // No date is shown while the cylinder waits for its test.
            EXPECT_FALSE(date->GetValue().IsValid()) << date->GetValue().FormatISODate();
            EXPECT_EQ(FromWx(hydro->FindWindow(CPSIFormHydroPage::IDC_REE_VERDICT)->GetLabel()),
                      "REE: N/A");
            EXPECT_EQ(FromWx(hydro->FindWindow(CPSIFormHydroPage::IDC_RESULT_CODE)->GetLabel()),
                      "Test Result Code: N/A - No Expansion Measured");
            Screenshot(&sheet, "psi-hydro-page-waiting");
            // Choosing a tester and going back leaves the intake as it was.
            Choose(hydro, CPSIFormHydroPage::IDC_TESTED_BY, "John Doe");
            EXPECT_TRUE(hydro->FindWindow(CPSIFormHydroPage::IDC_TOTAL)->IsEnabled());
            EXPECT_EQ(FromWx(hydro->FindWindow(CPSIFormHydroPage::IDC_REE_VERDICT)->GetLabel()),
                      "REE: PASSED");
            EXPECT_EQ(date->GetValue().FormatISODate(), "2026-12-15") << "a tester's date";
            // Back to "Not Tested": the date is hidden again before OK.
            Choose(hydro, CPSIFormHydroPage::IDC_TESTED_BY, "Not Tested");
            EXPECT_FALSE(date->GetValue().IsValid());
            sheet.PressOK();
        });
    EXPECT_TRUE(ok);
    // OK with "Not Tested" leaves the stored date, tester, REE and its source as they were, and
    // the result code empty.
    EXPECT_EQ(record.m_hydroTestDate, COleDateTime(2026, 12, 15, 9, 30, 0));
    EXPECT_EQ(record.m_strTestedBy, "Jane Roe");
    EXPECT_TRUE(record.m_strTestResultCode.IsEmpty());
    EXPECT_EQ(record.m_dREE, 30.0);
    EXPECT_EQ(record.m_strREESource, "Stamp");
}

TEST_F(FormSheetsTest, WorkingPressureThatIsNoNumberIsRefused)
{
    Run<CPSIFormPropSheet>(false,
                           [&](CPSIFormPropSheet& sheet)
                           {
                               // "high" is no number: the page cannot be left and the sheet stays
                               // on page 0.
                               Type(sheet.m_pGeneral, CPSIFormGeneralPage::IDC_PRESSURE, "high");
                               EXPECT_FALSE(sheet.SetActivePage(1));
                               EXPECT_EQ(sheet.GetActiveIndex(), 0);
                               // OK is refused too, so the sheet stays modal until Cancel.
                               sheet.PressOK();
                               EXPECT_TRUE(sheet.IsModal());
                               m_boxes.Script({IDNO});
                               sheet.PressCancel();
                           });
    // The stored pressure keeps its value from SetUp.
    EXPECT_EQ(m_doc.m_PSIFormData.m_strWorkingPressure, "2200 KPA");
}

TEST_F(FormSheetsTest, AStoredInspectionShowsEveryPageLocked)
{
    // A document loaded from a file shows its form read-only.
    m_doc.m_bLoaded = TRUE;
    m_doc.m_bOpenedFromFile = TRUE;
    for (bool vip : {false, true})
    {
        auto check = [](CPropertySheet& sheet)
        {
            for (int page = 0; page < sheet.GetPageCount(); ++page)
            {
                ASSERT_TRUE(sheet.SetActivePage(page));
                // Each child of every page must be disabled; a failure names the page and the
                // control's ID.
                for (wxWindow* child : sheet.GetPage(page)->GetChildren())
                    EXPECT_FALSE(child->IsEnabled()) << page << " " << child->GetId();
            }
            sheet.PressCancel();
        };
        if (vip)
            Run<CVIPFormPropSheet>(true, check);
        else
            Run<CPSIFormPropSheet>(false, check);
    }
}

TEST_F(FormSheetsTest, VIPFormRulesAndOkStoreTheConditionInBothCodes)
{
    const bool ok = Run<CVIPFormPropSheet>(
        true,
        [&](CVIPFormPropSheet& sheet)
        {
            EXPECT_EQ(sheet.GetTitle(), CVIPFormPropSheet::kCaption);
            // The VIP sheet has no Hydro page, so it has six pages.
            ASSERT_EQ(sheet.GetPageCount(), 6);
            const char* names[] = {"general",   "external", "internal",
                                   "threading", "valve",    "condition"};
            for (int page = 0; page < 6; ++page)
            {
                ASSERT_TRUE(sheet.SetActivePage(page));
                Screenshot(&sheet, std::string("vip-form-") + names[page]);
            }
            ASSERT_TRUE(sheet.SetActivePage(0));
            wxWindow* general = sheet.GetPage(0);
            // A new form: e-mail and agency from the customer record.
            EXPECT_EQ(TextOf(general, CVIPFormGeneralPage::IDC_EMAIL), "ops@acme.test");
            EXPECT_EQ(TextOf(general, CVIPFormGeneralPage::IDC_CERTIFICATION), "DOT 42");
            // The "other" fields stay disabled until their choices are made.
            EXPECT_FALSE(general->FindWindow(CVIPFormGeneralPage::IDC_OTHER_MARKET)->IsEnabled());
            EXPECT_FALSE(
                general->FindWindow(CVIPFormGeneralPage::IDC_CURSORY_EXPLANATION)->IsEnabled());
            Type(general, CVIPFormGeneralPage::IDC_MARKET, "other");
            // Called directly because Type sends no event.
            static_cast<CVIPFormGeneralPage*>(general)->UpdateOtherFields();
            EXPECT_TRUE(general->FindWindow(CVIPFormGeneralPage::IDC_OTHER_MARKET)->IsEnabled());
            Type(general, CVIPFormGeneralPage::IDC_OTHER_MARKET, "Firefighting");
            Click(general, CVIPFormGeneralPage::IDC_CURSORY);
            EXPECT_TRUE(
                general->FindWindow(CVIPFormGeneralPage::IDC_CURSORY_EXPLANATION)->IsEnabled());
            // Typing a new owner clears the contact data.
            Type(general, CVIPFormGeneralPage::IDC_OWNER, "New Owner");
            static_cast<CVIPFormGeneralPage*>(general)->OnOwnerTyped();
            EXPECT_EQ(TextOf(general, CVIPFormGeneralPage::IDC_EMAIL), "");

            // The new record's answers on the question pages.
            auto* external = static_cast<CVIPQuestionPage*>(sheet.GetPage(1));
            // A new record's defaults: the first External question starts on Yes, the second on
            // No.
            EXPECT_TRUE(static_cast<wxRadioButton*>(external->FindWindow(external->AnswerId(
                                                        0, CVIPQuestionPage::answerYes)))
                            ->GetValue());
            EXPECT_TRUE(static_cast<wxRadioButton*>(
                            external->FindWindow(external->AnswerId(1, CVIPQuestionPage::answerNo)))
                            ->GetValue());
            ASSERT_TRUE(sheet.SetActivePage(1));
            // Choosing N/A clears Yes, and OK stores the position 2 in m_nVIPExternalRust.
            Click(external, external->AnswerId(2, CVIPQuestionPage::answerNA));
            EXPECT_FALSE(static_cast<wxRadioButton*>(external->FindWindow(external->AnswerId(
                                                         2, CVIPQuestionPage::answerYes)))
                             ->GetValue());

            ASSERT_TRUE(sheet.SetActivePage(5));
            auto* condition = static_cast<CVIPFormConditionPage*>(sheet.GetPage(5));
            // Each condition enables only the fields that belong to it; the checks below walk
            // through them.
            Click(condition, CVIPFormConditionPage::IDC_ACCEPTABLE);
            EXPECT_FALSE(condition->FindWindow(CVIPFormConditionPage::IDC_TUMBLE)->IsEnabled());
            EXPECT_FALSE(
                condition->FindWindow(CVIPFormConditionPage::IDC_RECOMMENDATION)->IsEnabled());
            EXPECT_TRUE(
                condition->FindWindow(CVIPFormConditionPage::IDC_ACTIONS_COMPLETED)->IsEnabled());
            Click(condition, CVIPFormConditionPage::IDC_UNACCEPTABLE);
            EXPECT_TRUE(condition->FindWindow(CVIPFormConditionPage::IDC_TUMBLE)->IsEnabled());
            EXPECT_FALSE(condition->FindWindow(CVIPFormConditionPage::IDC_OTHER_TEXT)->IsEnabled());
            EXPECT_FALSE(
                condition->FindWindow(CVIPFormConditionPage::IDC_ACTIONS_COMPLETED)->IsEnabled());
            Click(condition, CVIPFormConditionPage::IDC_OTHER);
            EXPECT_TRUE(condition->FindWindow(CVIPFormConditionPage::IDC_OTHER_TEXT)->IsEnabled());
            // Marginal is the last choice, so it is the condition OK stores.
            Click(condition, CVIPFormConditionPage::IDC_MARGINAL);
            EXPECT_TRUE(
                condition->FindWindow(CVIPFormConditionPage::IDC_RECOMMENDATION)->IsEnabled());
            Screenshot(&sheet, "vip-form-condition-marginal");
            sheet.PressOK();
        });
    ASSERT_TRUE(ok);
    const CPSIFormData& form = m_doc.m_PSIFormData;
    EXPECT_EQ(form.m_nVIPCondition, 1);
    EXPECT_EQ(form.m_nCondition, 1);
    // The action code that OK stores for the choices made on the Condition page.
    EXPECT_EQ(form.m_nVIPAction, 4);
    EXPECT_EQ(form.m_nVIPExternalRust, CVIPQuestionPage::answerNA);
    EXPECT_EQ(form.m_strOtherMarket, "Firefighting");
    EXPECT_EQ(form.m_nPassedCursoryEvaluation, 0);
    EXPECT_EQ(m_doc.m_strCustomerName, "New Owner");
    // A typed owner has no customer record, so the customer ID is 0.
    EXPECT_EQ(m_doc.m_nCustomerID, 0);
    EXPECT_EQ(form.m_strEmailAddress, "");
    // The flag stays a flag; the answers say that the record holds a VIP
    // form.
    EXPECT_EQ(form.m_nFormFilled, 1);
    EXPECT_TRUE(form.IsVIPForm(false));
}

TEST_F(FormSheetsTest, InternalPageShowsTheMeasurementsTakenWithTheVideo)
{
    m_host.m_pitDepth = [](CQDMeasurementList& list)
    {
        auto measurement = std::make_unique<CQDMeasurement>();
        // A depth of 0.05 shows with three decimals as "[0.050in]", after the location name.
        measurement->m_depth = 0.05;
        measurement->m_location = CQDMeasurement::locationBottom;
        list.AddMeasurement(std::move(measurement));
        return true;
    };
    Run<CPSIFormPropSheet>(
        false,
        [&](CPSIFormPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(2));
            EXPECT_EQ(TextOf(sheet.m_pInternal, CPSIFormInternalPage::IDC_MEASUREMENTS), "");
            sheet.m_pInternal->OnMeasure();
            EXPECT_EQ(TextOf(sheet.m_pInternal, CPSIFormInternalPage::IDC_MEASUREMENTS),
                      "Isolated Pits: Bottom [0.050in]");
            // Not in the document before OK.
            EXPECT_EQ(m_doc.m_QDMeasurementList1.GetCount(), 0);
            sheet.PressOK();
        });
    // OK moves the page's single measurement into the document.
    EXPECT_EQ(m_doc.m_QDMeasurementList1.GetCount(), 1);
}
} // namespace
