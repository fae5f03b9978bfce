// Cylinders of the hydro station read back in the main window as what they
// are: one rejected at its visual inspection reads "Rejected" on screen and
// on paper, with no hydro test; one the station tested gets its PSI form
// filled in and printed with its HYDRO section. The file printer stands in
// for a printer.

#include "program/tests/ProgramFixture.h"

#include "base/CommandOutput.h"
#include "database/core/DatabaseConnection.h"
#include "forms/ui/PSIFormCondition.h"
#include "forms/ui/PSIFormPropSheet.h"
#include "hydro/records/HydroAcqSingleData.h"
#include "hydro/records/HydroAcqSingleDataNode.h"
#include "hydro/station/HydroDataEntry.h"
#include "hydro/station/HydroJacketSaver.h"
#include "print/FilePrinter.h"
#include "print/PrintInfo.h"
#include "print/PrinterSettings.h"
#include "program/ProgramDatabase.h"
#include "program/panes/InspectionInfoView.h"
#include "resources/CommandIds.h"
#include "signal/CylinderRules.h"
#include "ui/WxText.h"
#include "ui/testing/WxTestSupport.h"

#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace CommandIds;
namespace fs = std::filesystem;

namespace
{
using Fields = CHydroDataEntry::Fields;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

template <typename Sheet> Sheet* FindSheet()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* sheet = dynamic_cast<Sheet*>(window); sheet && sheet->IsShown())
            return sheet;
    return nullptr;
}

class HydroReadBackTest : public FilePrintingTest
{
protected:
    // Every Start makes a new frame: the printer goes to the test's folder.
    void StartProgram()
    {
        Start();
        UseFilePrinter();
        Frame().m_askPrint = [](CPrintInfo&) { return true; };
    }

    CDatabaseConnection& Connection() { return *App().GetProgramDatabase().GetConnection(); }

    CHydroDataEntry MakeEntry(int mode, const char* name, int id)
    {
        CHydroDataEntry entry(Doc(), &Connection());
        entry.m_nMode = mode;
        entry.m_strOperatorName = name;
        entry.m_nOperatorID = id;
        entry.m_printLabels = [](const CHydroLabel::Values&, int copies) { return copies; };
        entry.m_alloyCode = [](const Fields&) { return CylinderRules::kAlloy6061; };
        return entry;
    }

    // Takes the cylinder in; its inspection key.
    int TakeIn(const char* serial)
    {
        CHydroDataEntry intake = MakeEntry(CHydroDataEntry::kDataEntryOnly, "Ida Intake", 51);
        Fields f;
        f.m_strSerialNumber = serial;
        f.m_MfgDate = COleDateTime(2011, 4, 1, 0, 0, 0);
        f.m_strManufacturer = "Luxfer";
        f.m_strOwner = "Dive Shop";
        f.m_strRegulatoryAgency = "DOT";
        f.m_strSpecification = "3AL";
        f.m_strPressure = "3000";
        f.m_strServiceSize = "7.25 X 26";
        f.m_strGasService = "AIR";
        f.m_strMarket = "SCUBA";
        f.m_dREE = 45.5;
        int newCustomer = 0;
        EXPECT_TRUE(intake.Store(f, newCustomer)) << Boxes().Last().GetString();
        return Doc().m_nInspectionRecordID;
    }

    // What the inspection-info pane shows as the result.
    CString PaneResult()
    {
        auto* pane = dynamic_cast<CInspectionInfoView*>(Doc().FindInspectionInfoPane());
        if (pane == nullptr)
            return "no pane";
        auto* edit = dynamic_cast<wxTextCtrl*>(pane->FindWindow(CInspectionInfoView::IDC_RESULT));
        return edit == nullptr ? CString("no result field") : FromWx(edit->GetValue());
    }

    // File > Print into the test's folder; the text of the one file printed.
    std::string PrintedText()
    {
        EXPECT_TRUE(Frame().RunCommand(ID_FILE_PRINT));
        const std::vector<fs::path> files = Printed();
        EXPECT_EQ(files.size(), 1u);
        if (files.empty())
            return std::string();
        m_printed = files[0];
        const std::string text =
            CommandOutput("pdftotext -layout '" + files[0].string() + "' - 2>/dev/null");
        fs::remove(files[0]);
        return text;
    }

    // F3 with OK on the PSI form; `work` is done on the sheet first.
    bool ConfirmForm(const std::function<void(CPSIFormPropSheet&)>& work = {})
    {
        bool driven = false;
        CallAfterModal(
            [&]
            {
                auto* sheet = FindSheet<CPSIFormPropSheet>();
                ASSERT_NE(sheet, nullptr);
                driven = true;
                if (work)
                    work(*sheet);
                sheet->PressOK();
                if (sheet->IsModal())
                    sheet->PressCancel();
            });
        EXPECT_TRUE(Frame().RunCommand(ID_FILL_OUT_INSPECTION_FORM));
        return driven;
    }

    fs::path m_printed;
};
} // namespace

// A cylinder rejected at Visual Inspection Only, opened from the database
// after a restart: the pane says "Rejected", the printed summary says so
// and passes nothing, and its form page has no HYDRO section.
TEST_F(HydroReadBackTest, AVisualRejectionReadsRejectedOnScreenAndOnPaper)
{
    StartProgram();
    const int inspectionID = TakeIn("VR-1");
    {
        CHydroDataEntry visual = MakeEntry(CHydroDataEntry::kVisualOnly, "Vic Visual", 61);
        Fields f;
        f.m_strSerialNumber = "VR-1";
        int customerID = 0;
        ASSERT_TRUE(visual.Lookup(f, customerID)) << Boxes().Last().GetString();
        ASSERT_TRUE(visual.LoadRecord()) << Boxes().Last().GetString();
        f.m_nVisualResult = CHydroDataEntry::kReject;
        f.m_strComments = "Dented";
        ASSERT_TRUE(visual.StoreVisualOnly(f)) << Boxes().Last().GetString();
    }
    EXPECT_EQ(PaneResult(), "Rejected") << "the stored cylinder, still open";
    Stop();

    StartProgram();
    Frame().m_askInspectionRecord = [inspectionID] { return inspectionID; };
    ASSERT_TRUE(Frame().RunCommand(ID_FILE_OPEN_FROM_DATABASE));
    ASSERT_EQ(Doc().m_nInspectionRecordID, inspectionID);
    EXPECT_EQ(PaneResult(), "Rejected");

    std::string text = PrintedText();
    EXPECT_EQ(m_printed.filename(), "Inspection VR-1.pdf");
    EXPECT_TRUE(Contains(text, "REJECTED")) << text;
    // Nobody gave the cylinder's last hydro date: none is printed as one.
    const size_t lastHydro = text.find("Last Hydro:");
    ASSERT_NE(lastHydro, std::string::npos) << text;
    const std::string line = text.substr(lastHydro, text.find('\n', lastHydro) - lastHydro);
    EXPECT_FALSE(std::regex_search(line, std::regex("[A-Za-z]{3}/[0-9]{4}"))) << line;
    EXPECT_FALSE(Contains(text, "PASSES INSPECTION")) << text;
    EXPECT_FALSE(Contains(text, "good condition")) << text;

    // Its form, opened and confirmed, prints without a hydro test.
    ASSERT_TRUE(ConfirmForm());
    EXPECT_EQ(Doc().m_PSIFormData.m_nFormFilled, 1);
    EXPECT_EQ(Doc().m_PSIFormData.m_strTestResultCode, "D") << "the form judged nothing";
    text = PrintedText();
    EXPECT_TRUE(Contains(text, "CYLINDER CONDITION")) << text;
    EXPECT_FALSE(Contains(text, "HYDRO")) << text;
    EXPECT_FALSE(Contains(text, "Tested By")) << text;
    EXPECT_FALSE(Contains(text, "REE: PASSED")) << text;
    EXPECT_FALSE(Contains(text, "PASSES INSPECTION")) << text;
}

// The road from a station test to the printed form: the saved cylinder
// stays in the main window, Fill Out Inspection Form takes its PSI number,
// and Print prints the form with the test's HYDRO section.
TEST_F(HydroReadBackTest, ACylinderTestedAtTheStationGetsItsFormPrinted)
{
    StartProgram();
    const int inspectionID = TakeIn("HT-1");
    CHydroJacketSaver::Jacket jacket;
    jacket.m_nJacket = 1;
    jacket.m_nInspectionRecordID = inspectionID;
    jacket.m_nHydroRecordID = Doc().m_nHydroRecordID;
    jacket.m_nDataFileID = Doc().m_nDataFileID;
    jacket.m_strTestPressure = "5000";
    jacket.m_strTotalExpansion = "100.5";
    jacket.m_strPermanentExpansion = "2.5";
    jacket.m_strREE = "150";
    jacket.m_strPlus = "No";
    jacket.m_strStar = "No";
    jacket.m_strCode = "A";
    jacket.m_strRemarks = "J1";
    CHydroJacketSaver::Test test;
    test.m_strOperatorName = "Olive Operator";
    test.m_nOperatorID = 31;
    test.m_strSupervisorName = "Sam Supervisor";
    test.m_nSupervisorID = 32;
    test.m_dDurationSeconds = 30;
    test.m_dTargetPressure = 5000;
    test.m_dRejectLimit = 10;
    test.m_Now = COleDateTime(2026, 12, 15, 10, 0, 0);
    CHydroAcqSingleData samples;
    for (int i = 0; i < 5; ++i)
        samples.Add(std::make_unique<CHydroAcqSingleDataNode>(i, 1000.0 * i, 20.0 * i, 1));
    CHydroJacketSaver saver(Doc(), Connection());
    ASSERT_TRUE(saver.Save(test, jacket, samples)) << Boxes().Last().GetString();
    ASSERT_EQ(Doc().m_nInspectionRecordID, inspectionID);

    ASSERT_TRUE(ConfirmForm(
        [](CPSIFormPropSheet& sheet)
        {
            ASSERT_TRUE(sheet.SetActivePage(5));
            auto* number = static_cast<wxTextCtrl*>(
                sheet.m_pCondition->FindWindow(CPSIFormCondition::IDC_PSI_NUMBER));
            EXPECT_TRUE(number->IsEnabled()) << "the tested cylinder's form takes its entries";
            number->ChangeValue("PSI-4410");
        }));
    EXPECT_EQ(Doc().m_strPSIInspectorNumber, "PSI-4410");
    EXPECT_EQ(Doc().m_PSIFormData.m_nFormFilled, 1);

    const std::string text = PrintedText();
    EXPECT_TRUE(Contains(text, "HYDRO")) << text;
    EXPECT_TRUE(Contains(text, "Olive Operator")) << text;
    EXPECT_TRUE(Contains(text, "PSI-4410")) << text;
}
