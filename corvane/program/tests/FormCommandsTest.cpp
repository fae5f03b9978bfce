// Fill Out Inspection Form from the frame: the sheet the preference names,
// the header taken first, OK stored in the document and the customers
// table, a PSI number opening the form after Pass.

#include "program/tests/ProgramFixture.h"

#include "database/core/DatabaseConnection.h"
#include "forms/ui/PSIFormCondition.h"
#include "forms/ui/PSIFormGeneralPage.h"
#include "forms/ui/PSIFormPropSheet.h"
#include "forms/ui/VIPFormPropSheet.h"
#include "program/FormDatabase.h"
#include "program/ProgramDatabase.h"
#include "program/panes/IInspectionInfoDatabase.h"
#include "program/panes/InspectionInfoView.h"
#include "resources/CommandIds.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

using namespace CommandIds;

namespace
{
template <typename Sheet> Sheet* FindSheet()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* sheet = dynamic_cast<Sheet*>(window); sheet && sheet->IsShown())
            return sheet;
    }
    return nullptr;
}
} // namespace

class FormCommandsTest : public ProgramTest
{
protected:
    // Runs F3; `drive` works the sheet and must end it.
    template <typename Sheet> bool RunForm(int command, const std::function<void(Sheet&)>& drive)
    {
        bool driven = false;
        CallAfterModal(
            [&]
            {
                Sheet* sheet = FindSheet<Sheet>();
                ASSERT_NE(sheet, nullptr);
                driven = true;
                drive(*sheet);
                if (sheet->IsModal())
                    sheet->PressCancel();
            });
        EXPECT_TRUE(Frame().RunCommand(command));
        return driven;
    }
};

TEST_F(FormCommandsTest, F3OpensThePSIFormAndOkStoresItAndTheNewCustomer)
{
    Start();
    FillHeader();
    Doc().m_strCustomerName = "Form Owner";
    ShowInPane();
    EXPECT_TRUE(RunForm<CPSIFormPropSheet>(
        ID_FILL_OUT_INSPECTION_FORM,
        [](CPSIFormPropSheet& sheet)
        {
            static_cast<wxTextCtrl*>(sheet.m_pGeneral->FindWindow(CPSIFormGeneralPage::IDC_CITY))
                ->ChangeValue("Harbour Town");
            sheet.PressOK();
        }));
    EXPECT_EQ(Doc().m_PSIFormData.m_nFormFilled, 1);
    EXPECT_EQ(Doc().m_PSIFormData.m_strOwnerCity, "Harbour Town");
    EXPECT_TRUE(Doc().IsModified());
    // The owner is a customer now.
    ASSERT_NE(Doc().m_nCustomerID, 0);
    const auto customer =
        FormDatabase::FindCustomerByName(App().GetProgramDatabase().GetConnection(), "Form Owner");
    ASSERT_TRUE(customer.has_value());
    EXPECT_EQ(customer->m_nID, Doc().m_nCustomerID);
    EXPECT_EQ(customer->m_strCity, "Harbour Town");
}

// An owner typed on the form is a new customer: the header's customer list
// offers it at once, with its id, and the header shows it.
TEST_F(FormCommandsTest, AnOwnerTypedOnTheFormJoinsTheHeadersCustomerList)
{
    Start();
    FillHeader();
    ShowInPane();
    EXPECT_TRUE(RunForm<CPSIFormPropSheet>(ID_FILL_OUT_INSPECTION_FORM,
                                           [](CPSIFormPropSheet& sheet)
                                           {
                                               auto* owner = static_cast<wxComboBox*>(
                                                   sheet.m_pGeneral->FindWindow(
                                                       CPSIFormGeneralPage::IDC_OWNER));
                                               owner->SetValue("Typed Owner");
                                               sheet.PressOK();
                                           }));
    ASSERT_GT(Doc().m_nCustomerID, 0);
    EXPECT_EQ(Doc().m_strCustomerName, "Typed Owner");
    auto* customers = static_cast<wxComboBox*>(
        Frame().GetInspectionInfoPane()->FindWindow(CInspectionInfoView::IDC_CUSTOMER));
    const int item = customers->FindString("Typed Owner", true);
    ASSERT_NE(item, wxNOT_FOUND);
    EXPECT_EQ(static_cast<int>(reinterpret_cast<intptr_t>(
                  customers->GetClientData(static_cast<unsigned>(item)))),
              Doc().m_nCustomerID);
    EXPECT_EQ(customers->GetValue(), "Typed Owner");
}

// A form's OK on a new inspection never writes over a stored customer:
// not after an inspection of that customer was open (a blank owner, or one
// typed anew in the header), and not when the header's owner was cleared.
TEST_F(FormCommandsTest, AFormOnANewInspectionLeavesTheStoredCustomersAsTheyWere)
{
    Start();
    FillHeader();
    Doc().m_strCustomerName = "Harbour Gas";
    ShowInPane();
    PassAnyway();
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_TO_DATABASE));
    const int record = Doc().m_nInspectionRecordID;
    const int harbour = Doc().m_nCustomerID;
    ASSERT_GT(record, 0);
    ASSERT_GT(harbour, 0);
    CDatabaseConnection* connection = App().GetProgramDatabase().GetConnection();

    struct Case
    {
        const char* what;
        bool openStoredFirst; // Database > Search, then File > New
        const char* headerOwner;
        int customerID; // -1: as the program leaves it
    };
    const Case cases[] = {
        {"an untouched form after a stored inspection", true, "", -1},
        {"an owner typed in the header after a stored inspection", true, "Typed Anew", -1},
        {"the header's owner cleared", false, "", harbour},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Frame().RunCommand(ID_FILE_NEW));
        if (c.openStoredFirst)
        {
            ASSERT_TRUE(Doc().OpenFromDatabaseRecord(record));
            ASSERT_EQ(Doc().m_nCustomerID, harbour);
            ASSERT_TRUE(Frame().RunCommand(ID_FILE_NEW));
        }
        Doc().m_strCustomerName = c.headerOwner;
        if (c.customerID >= 0)
            Doc().m_nCustomerID = c.customerID;
        ShowInPane();
        EXPECT_TRUE(RunForm<CPSIFormPropSheet>(ID_FILL_OUT_INSPECTION_FORM,
                                               [](CPSIFormPropSheet& sheet) { sheet.PressOK(); }));
        const auto stored = FormDatabase::FindCustomerByName(connection, "Harbour Gas");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->m_nID, harbour);
        for (const FormCustomer& customer : FormDatabase::ListCustomers(connection))
            EXPECT_FALSE(CString(customer.m_strName).Trim().IsEmpty()) << customer.m_nID;
        Doc().SetModifiedFlag(FALSE);
    }
    // The typed owner became a customer of its own.
    EXPECT_TRUE(FormDatabase::FindCustomerByName(connection, "Typed Anew").has_value());
}

// Cancel leaves the inspection as it was but for the form-filled flag: a
// form opened is printed.
TEST_F(FormCommandsTest, TheVIPPreferenceOpensTheVIPFormAndCancelOnlyMarksItFilled)
{
    Start();
    FillHeader();
    Doc().m_nUseVIPFormInsteadOfPSI = 1;
    Doc().SetModifiedFlag(FALSE);
    EXPECT_TRUE(RunForm<CVIPFormPropSheet>(ID_FILL_OUT_INSPECTION_FORM,
                                           [](CVIPFormPropSheet& sheet)
                                           {
                                               EXPECT_EQ(sheet.GetPageCount(), 6);
                                               sheet.PressCancel();
                                           }));
    EXPECT_EQ(Doc().m_PSIFormData.m_nFormFilled, 1);
    EXPECT_FALSE(Doc().IsModified());
}

// A VIP form stays a VIP form: filled under the VIP preference, saved and
// opened again after the preference was switched off, F3 opens the VIP
// sheet on its answers, and the form page prints the VIP form.
TEST_F(FormCommandsTest, AVIPFormKeepsItsKindAfterThePreferenceChanges)
{
    Start();
    FillHeader();
    Doc().m_nUseVIPFormInsteadOfPSI = 1;
    ShowInPane();
    EXPECT_TRUE(RunForm<CVIPFormPropSheet>(ID_FILL_OUT_INSPECTION_FORM,
                                           [](CVIPFormPropSheet& sheet) { sheet.PressOK(); }));
    Doc().m_PSIFormData.m_strInvoiceNumber = "INV-9";
    const CString path = DataDirectory() + "vip.crv";
    ASSERT_TRUE(SaveAs(path));
    Doc().m_nUseVIPFormInsteadOfPSI = 0;
    ASSERT_TRUE(App().OpenDocumentFile(path));
    ASSERT_EQ(Doc().m_nUseVIPFormInsteadOfPSI, 0);
    EXPECT_TRUE(Doc().m_PSIFormData.IsVIPForm(false));
    EXPECT_EQ(Doc().m_PSIFormData.m_strInvoiceNumber, "INV-9");
    EXPECT_TRUE(RunForm<CVIPFormPropSheet>(ID_FILL_OUT_INSPECTION_FORM,
                                           [](CVIPFormPropSheet& sheet) { sheet.PressOK(); }));
    // The flag only says that a form was filled.
    EXPECT_EQ(Doc().m_PSIFormData.m_nFormFilled, 1);
}

TEST_F(FormCommandsTest, PassWithAPSINumberOpensTheForm)
{
    Start();
    // The header's PSI number is the inspector's.
    {
        IInspectionInfoDatabase::Inspector inspector;
        bool added = false;
        ASSERT_TRUE(App().GetInspectionInfoDatabase()->FindOrAddInspector("Dana Psi", "P-77",
                                                                          inspector, added));
    }
    FillHeader();
    Doc().m_strInspectorName = "Dana Psi";
    ShowInPane();
    // Nothing was recorded: the pass asks first.
    Boxes().Script({IDYES});
    EXPECT_TRUE(RunForm<CPSIFormPropSheet>(ID_INSPECTION_PASS,
                                           [](CPSIFormPropSheet& sheet) { sheet.PressOK(); }));
    EXPECT_EQ(Doc().m_nInspectionResult, CCorvaneDoc::kResultPassed);
    EXPECT_EQ(Doc().m_PSIFormData.m_nFormFilled, 1);
    EXPECT_EQ(Doc().m_strPSIInspectorNumber, "P-77");
}

TEST_F(FormCommandsTest, APSINumberTypedOnTheConditionPageIsKept)
{
    Start();
    {
        IInspectionInfoDatabase::Inspector inspector;
        bool added = false;
        ASSERT_TRUE(App().GetInspectionInfoDatabase()->FindOrAddInspector("Lee Nonumber", "",
                                                                          inspector, added));
    }
    FillHeader();
    Doc().m_strInspectorName = "Lee Nonumber";
    ShowInPane();
    EXPECT_TRUE(RunForm<CPSIFormPropSheet>(ID_FILL_OUT_INSPECTION_FORM,
                                           [](CPSIFormPropSheet& sheet)
                                           {
                                               ASSERT_TRUE(sheet.SetActivePage(5));
                                               ASSERT_EQ(sheet.GetPage(5), sheet.m_pCondition);
                                               static_cast<wxTextCtrl*>(
                                                   sheet.m_pCondition->FindWindow(
                                                       CPSIFormCondition::IDC_PSI_NUMBER))
                                                   ->ChangeValue("PSI-4410");
                                               sheet.PressOK();
                                           }));
    EXPECT_EQ(Doc().m_strPSIInspectorNumber, "PSI-4410");
    // Taking the header again (as saving and printing do) keeps it, and the
    // inspector has it from now on.
    ASSERT_TRUE(Doc().GetDataFromForm());
    EXPECT_EQ(Doc().m_strPSIInspectorNumber, "PSI-4410");
    IInspectionInfoDatabase::Inspector inspector;
    ASSERT_TRUE(App().GetInspectionInfoDatabase()->FindInspectorByName("Lee Nonumber", inspector));
    EXPECT_EQ(inspector.m_strPSINumber, "PSI-4410");
}
