// The hydro data entry as the Hydro menu runs it in the real program: what
// it does with the inspection open in the main window, and the rows and
// labels of the cylinders it stores, printed through the fake label server.

#include "program/tests/ProgramFixture.h"

#include "database/core/DatabaseConnection.h"
#include "database/testing/DatabaseTestSupport.h"
#include "hydro/station/ui/HydroAcqDataEntryDlg.h"
#include "labels/testing/FakeLabelServerFixture.h"
#include "program/LabelPrinting.h"
#include "program/ProgramDatabase.h"
#include "resources/CommandIds.h"
#include "ui/WxText.h"
#include "ui/testing/ModalScript.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace CommandIds;

namespace
{
using Dlg = CHydroAcqDataEntryDlg;

wxTextCtrl* Edit(Dlg& dialog, int id)
{
    return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
}

wxComboBox* Combo(Dlg& dialog, int id)
{
    return dynamic_cast<wxComboBox*>(dialog.FindWindow(id));
}

// F2 arrives as the menu command of its accelerator.
void Store(Dlg& dialog)
{
    wxCommandEvent key(wxEVT_MENU, Dlg::ID_STORE_RECORD);
    dialog.GetEventHandler()->ProcessEvent(key);
}

class HydroStationCommandsTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        m_labelLog = DataDirectory().ToUtf8() + "../label-calls.log";
        ::setenv("FAKE_LABEL_LOG", m_labelLog.c_str(), 1);
        ::setenv("FAKE_LABEL_FIELDS", "TextLine1,TextLine2,TextLine3", 1);
        ASSERT_TRUE(FakeLabelServerFixture::Register());
        Start();
        // The shop's lists the intake picks from.
        const std::pair<int, const char*> values[] = {
            {Dlg::kManufacturerType, "Luxfer"}, {Dlg::kPressureType, "3000"},
            {Dlg::kMarketType, "SCUBA"},        {Dlg::kGasServiceType, "AIR"},
            {Dlg::kSpecificationType, "3AL"},   {Dlg::kServiceSizeType, "7.25 X 26"},
            {Dlg::kAgencyType, "DOT"},          {Dlg::kREESourceType, "Stamp"},
        };
        for (const auto& [type, value] : values)
            Connection().ExecuteSQL("INSERT INTO SelectionValues (ValueType, Val) VALUES (?, ?)",
                                    {CDBValue::Long(type), CDBValue::Text(value)});
        // The customers the intake's owner list offers.
        for (const char* owner : {"Harbour Gas", "Kelp Divers"})
            Connection().ExecuteSQL("INSERT INTO Customers (Name, IsDeleted) VALUES (?, 0)",
                                    {CDBValue::Text(owner)});
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        ::unsetenv("FAKE_LABEL_LOG");
        ::unsetenv("FAKE_LABEL_FIELDS");
    }

    CDatabaseConnection& Connection() { return *App().GetProgramDatabase().GetConnection(); }
    long Count(const CString& sql) { return CountRowsOf(Connection(), sql); }

    // One cylinder's fields, as the operator types and picks them; without
    // a tracking number the field is left as it stands.
    static void FillCylinder(Dlg& dialog, const CString& serial, const char* owner,
                             const char* trackingNumber)
    {
        Edit(dialog, Dlg::IDC_SERIAL_NUMBER)->SetValue(ToWx(serial));
        Edit(dialog, Dlg::IDC_MFG_MONTH)->SetValue("4");
        Edit(dialog, Dlg::IDC_MFG_YEAR)->SetValue("2011");
        Combo(dialog, Dlg::IDC_OWNER)->SetValue(owner);
        if (trackingNumber != nullptr)
            Edit(dialog, Dlg::IDC_CUSTOMER_TRACKING)->SetValue(trackingNumber);
        const std::pair<int, const char*> picks[] = {
            {Dlg::IDC_MANUFACTURER, "Luxfer"},    {Dlg::IDC_AGENCY, "DOT"},
            {Dlg::IDC_SPECIFICATION, "3AL"},      {Dlg::IDC_PRESSURE, "3000"},
            {Dlg::IDC_SERVICE_SIZE, "7.25 X 26"}, {Dlg::IDC_GAS_SERVICE, "AIR"},
            {Dlg::IDC_MARKET, "SCUBA"},           {Dlg::IDC_REE_SOURCE, "Stamp"},
        };
        for (const auto& [id, value] : picks)
            Combo(dialog, id)->SetStringSelection(value);
        Edit(dialog, Dlg::IDC_REE)->SetValue("45.5");
    }

    long RowsOf(const char* serial)
    {
        return Count(CString("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = '") +
                     serial + "'");
    }

    std::vector<std::string> LabelCalls() const
    {
        std::vector<std::string> lines;
        std::ifstream log(m_labelLog);
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }

    std::string m_labelLog;
};
} // namespace

// An unsaved inspection in the main window is not dropped by the intake's
// store: Cancel stores nothing and leaves the inspection and the dialog as
// they were, Yes saves the inspection as Save does (the intake, held by the
// frame, does not take it), No drops it. The cylinder is stored after Yes
// and No.
TEST_F(HydroStationCommandsTest, TheIntakeAsksBeforeItDropsAnUnsavedInspection)
{
    FillHeader();
    Doc().SetModifiedFlag(TRUE);
    RunHydroIntake(
        ID_HYDRO_DATA_ENTRY_ONLY,
        [&](Dlg& dialog)
        {
            FillCylinder(dialog, "UNS-1", "Harbour Gas", "HG-50");
            Boxes().Clear();
            Boxes().Script({IDCANCEL});
            Store(dialog);
            ASSERT_EQ(Boxes().Count(), 1u);
            EXPECT_EQ(Boxes().Last().Find("Save changes to "), 0) << Boxes().Last().ToUtf8();
            EXPECT_EQ(RowsOf("UNS-1"), 0);
            EXPECT_EQ(Doc().m_strSerialNumber, "12345");
            EXPECT_TRUE(Doc().IsModified());
            EXPECT_EQ(Edit(dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue(), "UNS-1");
            EXPECT_TRUE(m_savePathsOffered.empty());

            Boxes().Script({IDYES});
            Store(dialog);
            ASSERT_EQ(m_savePathsOffered.size(), 1u);
            EXPECT_NE(m_savePathsOffered[0].Find("12345"), -1) << m_savePathsOffered[0].ToUtf8();
            EXPECT_TRUE(std::filesystem::exists(CFile::ToSystemPath(m_savePathsOffered[0])));
            EXPECT_EQ(RowsOf("UNS-1"), 1);
            EXPECT_EQ(Doc().m_strSerialNumber, "UNS-1");

            FillHeader();
            Doc().SetModifiedFlag(TRUE);
            FillCylinder(dialog, "UNS-2", "Harbour Gas", "HG-51");
            Boxes().Script({IDNO});
            Store(dialog);
            EXPECT_EQ(m_savePathsOffered.size(), 1u);
            EXPECT_EQ(RowsOf("UNS-2"), 1);
            EXPECT_EQ(Doc().m_strSerialNumber, "UNS-2");
        });
}

// Cylinders of two customers in one session, the first inspected with the
// eddy-current system on the way (the intake is held meanwhile and comes
// back with Save As): each row and each label holds its own cylinder's owner
// and customer tracking number. The number the intake keeps for the next
// cylinder stays as it stands when the operator changes only the owner.
TEST_F(HydroStationCommandsTest, EachCylinderOfASessionKeepsItsOwnCustomer)
{
    RunHydroIntake(
        ID_HYDRO_DATA_ENTRY_AND_VISUAL,
        [&](Dlg& dialog)
        {
            FillCylinder(dialog, "TWO-1", "Harbour Gas", "HG-50");
            wxCommandEvent inspect(wxEVT_BUTTON, Dlg::ID_INSPECT_WITH_CORVANE);
            dialog.GetEventHandler()->ProcessEvent(inspect);
        },
        false);
    bool back = false;
    CallAfterModal(
        [&]
        {
            Dlg* dialog = ModalScript::Find<Dlg>();
            ASSERT_NE(dialog, nullptr);
            back = true;
            // The inspected cylinder, then two of another customer.
            Store(*dialog);
            EXPECT_TRUE(Edit(*dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                << Boxes().Last().ToUtf8();
            EXPECT_EQ(Edit(*dialog, Dlg::IDC_CUSTOMER_TRACKING)->GetValue(), "HG-50");
            FillCylinder(*dialog, "TWO-2", "Kelp Divers", nullptr);
            EXPECT_EQ(Edit(*dialog, Dlg::IDC_CUSTOMER_TRACKING)->GetValue(), "HG-50");
            Store(*dialog);
            FillCylinder(*dialog, "TWO-3", "Kelp Divers", "HG-42");
            Store(*dialog);
            EXPECT_TRUE(Edit(*dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                << Boxes().Last().ToUtf8();
            dialog->EndDialog(IDCANCEL);
        });
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_SAVE_AS));
    EXPECT_TRUE(back);
    for (const auto& [serial, owner, tracking] :
         {std::tuple{"TWO-1", "Harbour Gas", "HG-50"}, std::tuple{"TWO-2", "Kelp Divers", "HG-50"},
          std::tuple{"TWO-3", "Kelp Divers", "HG-42"}})
    {
        SCOPED_TRACE(serial);
        EXPECT_EQ(
            Count(CString("SELECT COUNT(*) AS N FROM InspectionRecords, Customers WHERE "
                          "InspectionRecords.CustomerID = Customers.ID AND SerialNumber = '") +
                  serial + "' AND Customers.Name = '" + owner +
                  "' AND COALESCE(CustomerTrackingNo, '') = '" + tracking + "'"),
            1);
    }
    std::vector<std::string> owners;
    for (const std::string& call : LabelCalls())
        if (call.rfind("6 SetText | I4 0 | ", 0) == 0)
            owners.push_back(call);
    EXPECT_EQ(owners, (std::vector<std::string>{
                          "6 SetText | I4 0 | BSTR \"Owner: Harbour Gas, ID: HG-50\"",
                          "6 SetText | I4 0 | BSTR \"Owner: Kelp Divers, ID: HG-50\"",
                          "6 SetText | I4 0 | BSTR \"Owner: Kelp Divers, ID: HG-42\""}));
}

// A serial number the label's barcode cannot encode: the cylinder is stored,
// and the user is told that its label was not printed and why, instead of
// a label without its barcode being printed as done.
TEST_F(HydroStationCommandsTest, ALabelWhoseBarcodeRefusesTheSerialIsToldNotPrinted)
{
    const CString serial = CString::FromUtf8("ÅS-Ø123É");
    RunHydroIntake(ID_HYDRO_DATA_ENTRY_ONLY,
                   [&](Dlg& dialog)
                   {
                       FillCylinder(dialog, serial, "Harbour Gas", "HG-50");
                       Boxes().Clear();
                       Store(dialog);
                       EXPECT_TRUE(Edit(dialog, Dlg::IDC_SERIAL_NUMBER)->GetValue().empty())
                           << "the cylinder is stored";
                   });
    EXPECT_EQ(
        Count("SELECT COUNT(*) AS N FROM InspectionRecords WHERE SerialNumber = '" + serial + "'"),
        1);
    const std::vector<CString> texts = Boxes().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Find(CLabelPrinting::RefusedMessage("hydro label", "")), 0)
        << texts[0].ToUtf8();
    EXPECT_NE(texts[0].Find(serial), -1) << texts[0].ToUtf8();
    const std::vector<std::string> calls = LabelCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].rfind("10 DoPrint", 0), 0u);
    EXPECT_EQ(calls.back(), "2 Close");
}
