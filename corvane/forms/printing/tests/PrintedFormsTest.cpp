#include "forms/printing/tests/PrintingTestSupport.h"

#include "document/ApplicationPreferences.h"
#include "document/CorvaneDoc.h"
#include "forms/printing/PSIFormPrinter.h"
#include "forms/printing/SummaryPage.h"
#include "forms/printing/VIPFormPrinter.h"
#include "signal/InspectionOutcome.h"

using namespace printingtest;

namespace
{

constexpr UINT kForm = CInspectionPrintJob::kFormPage;

} // namespace

class PrintedForms : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        FillInspection();
    }
    void TearDown() override { Preferences() = CApplicationPreferences(); }
};

TEST_F(PrintedForms, PreferencesChooseTheOptionalPartsOfThePSIForm)
{
    struct Case
    {
        int shopInfo;
        int province;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {0, 0, {"PSI VISUAL CYLINDER", "State: NH", "Zip Code: 03820"}, {"SHOP INFO", "GENERAL"}},
        {1,
         0,
         {"PSI VISUAL CYLINDER", "SHOP INFO", "GENERAL", "Name: Blue Reef Dive Shop",
          "Store Code: BR1", "E-Mail Address: shop@example.com"},
         {"Province"}},
        {1,
         1,
         {"Province: NH", "Postal Code: 03801", "Postal Code: 03820"},
         {"State:", "Zip Code:"}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        Preferences().m_nPrintShopInfoOnPSIForm = c.shopInfo;
        Preferences().m_nPrintProvincePostalInsteadOfStateZip = c.province;
        const std::string text = KindText(kForm, "psi-options-" + std::to_string(n++));
        for (const char* part : c.present)
            EXPECT_TRUE(Contains(text, part)) << part;
        for (const char* part : c.absent)
            EXPECT_FALSE(Contains(text, part)) << part;
    }
}

TEST_F(PrintedForms, ModelDecidesTheLastFieldOfTheGeneralBlock)
{
    std::string text = KindText(kForm, "psi-no-model");
    EXPECT_FALSE(Contains(text, "Model:"));
    Doc().m_PSIFormData.m_strCylinderModel = "S80";
    text = KindText(kForm, "psi-model");
    EXPECT_TRUE(Contains(text, "Model: S80"));
}

TEST_F(PrintedForms, HydroSectionAppearsOnlyForATestedCylinder)
{
    CPSIFormData& form = Doc().m_PSIFormData;
    for (const char* testedBy : {"", "Not Tested"})
    {
        form.m_strTestedBy = testedBy;
        EXPECT_FALSE(Contains(KindText(kForm, "psi-untested"), "HYDRO")) << testedBy;
    }
    form.m_strTestedBy = "Sam Hydro";
    form.m_dTestDurationSeconds = 30;
    form.m_dSpecifiedPressure = 5000;
    form.m_dActualPressure = 5010;
    form.m_dREE = 12.5;
    form.m_dRejectPercentPermanent = 10;
    form.m_dTotalExpansion = 40.25;
    form.m_dPermanentExpansion = 1.5;
    form.m_dElasticExpansion = 38.75;
    form.m_dPercentPermanent = 3.73;
    form.m_strTestResultCode = "A";
    form.m_strRemarks = "Passed first time";
    form.m_retestDate.SetStatus(COleDateTime::invalid);
    std::string text = KindText(kForm, "psi-hydro");
    for (const char* part :
         {"HYDRO", "Tested By: Sam Hydro", "Test Duration: 30sec", "Specified Pressure: 5000PSI",
          "REE: 12.50cc", "Reject % Permanent Expansion: 10%", "Elastic Exp: 38.75cc",
          "% Perm Exp: 3.73%, Result: A - Pass", "Remarks: Passed first time"})
        EXPECT_TRUE(Contains(text, part)) << part;
    EXPECT_FALSE(Contains(text, "Original Test"));
    EXPECT_FALSE(Contains(text, "Avg/Max Wall Stress"));

    form.m_retestDate = COleDateTime(2020, 1, 2, 0, 0, 0);
    form.m_strWallStressMethod = "Formula";
    form.m_strTestResultCode.Empty();
    text = KindText(kForm, "psi-retest");
    EXPECT_TRUE(Contains(text, "Original Test (for retest): Jan/02/2020"));
    EXPECT_TRUE(Contains(text, "Avg/Max Wall Stress: Formula"));
    EXPECT_FALSE(Contains(text, "Result:"));
}

// A cylinder the hydro station only took in keeps its intake in the hydro
// fields (its date, the operator as tester, no result): that is no test,
// and the form shows none until the cylinder has a test result. The "D" of
// a cylinder rejected at its visual inspection is no test result either.
TEST_F(PrintedForms, HydroSectionIsLeftOutWhileTheCylinderWaitsForItsTest)
{
    CPSIFormData& form = Doc().m_PSIFormData;
    form.m_strTestedBy = "Ida Intake";
    form.m_hydroTestDate = COleDateTime(2026, 12, 15, 9, 30, 0);
    form.m_dREE = 30.0;
    const std::tuple<int, const char*, bool> cases[] = {
        {InspectionOutcome::kEntered, "", false},
        {InspectionOutcome::kEntered | InspectionOutcome::kVisuallyInspected, " ", false},
        {InspectionOutcome::kEntered | InspectionOutcome::kVisuallyInspected, "D", false},
        {InspectionOutcome::kEntered | InspectionOutcome::kVisuallyInspected, " D ", false},
        {InspectionOutcome::kEntered | InspectionOutcome::kVisuallyInspected, "A", true},
        {InspectionOutcome::kAllWorkflowSteps, "D", true},
        {InspectionOutcome::kAllWorkflowSteps, "", true},
        {InspectionOutcome::kEntered | InspectionOutcome::kHydroTested, "A", true},
        {0, "", true},
    };
    int n = 0;
    for (const auto& [flags, code, printed] : cases)
    {
        Doc().m_nWorkflowFlags = flags;
        form.m_strTestResultCode = code;
        const std::string text = KindText(kForm, "psi-intake-" + std::to_string(n++));
        EXPECT_EQ(Contains(text, "HYDRO"), printed) << flags << " '" << code << "'";
        EXPECT_EQ(Contains(text, "Tested By: Ida Intake"), printed) << flags << " '" << code << "'";
        EXPECT_TRUE(Contains(text, "CYLINDER CONDITION"));
    }
}

TEST_F(PrintedForms, HydroSuffixesFollowTheResultCode)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "", ""},
        {"A", "", ", Result: A - Pass"},
        {"B", "", ", Result: B - Perm. Exp. Exceeds"},
        {"C", "", ", Result: C - Excessive Elastic Exp."},
        {"D", "", ", Result: D - Visible Defects"},
        {"E", "", ", Result: E - Equipment Failure"},
        {"AP", ", Disp: PASS", ", Result: E - Equipment Failure"},
        {"XF", ", Disp: FAIL", ", Result: E - Equipment Failure"},
        {"XA", ", Disp: N/A", ", Result: E - Equipment Failure"},
    };
    for (const auto& [code, disposition, result] : cases)
    {
        EXPECT_EQ(CPSIFormPrinter::DispositionSuffix(code), disposition) << code;
        EXPECT_EQ(CPSIFormPrinter::ResultSuffix(code), result) << code;
    }
}

TEST_F(PrintedForms, VIPFormReplacesThePSIForm)
{
    Doc().m_nUseVIPFormInsteadOfPSI = 1;
    CPSIFormData& form = Doc().m_PSIFormData;
    form.m_strMarket = "other";
    form.m_strOtherMarket = "Paintball";
    form.m_nPassedCursoryEvaluation = 1;
    form.m_strCursoryExplanation = "Dented";
    form.m_strTestedBy = "Sam Hydro";
    form.m_nVIPCondition = 2;
    Doc().m_InspectionDate = COleDateTime(2026, 3, 7, 10, 0, 0);
    std::string text = KindText(kForm, "vip-acceptable");
    // The customer's date is the month of the inspection.
    EXPECT_TRUE(Contains(text, "Date: Mar/2026")) << text;
    EXPECT_FALSE(Contains(text, "Mar/07/2026")) << text;
    for (const char* part :
         {"VIP DETAILED CYLINDER INSPECTION FORM", "STORE INFORMATION", "CUSTOMER BACKGROUND",
          "CYLINDER BACKGROUND", "Market: Paintball", "EXTERNAL", "INTERNAL", "THREADING", "VALVE",
          "CYLINDER CONDITION", "Action Required", "Condemn cylinder from continued service.",
          "Condition: Acceptable",
          "All ACTIONS specified above completed to acceptable levels: Yes",
          "Valve Replaced or Overhauled: No"})
        EXPECT_TRUE(Contains(text, part)) << part;
    for (const char* part : {"PSI VISUAL", "HYDRO", "Explanation", "Recommendation"})
        EXPECT_FALSE(Contains(text, part)) << part;

    form.m_nPassedCursoryEvaluation = 0;
    form.m_nVIPCondition = 1;
    text = KindText(kForm, "vip-marginal");
    EXPECT_TRUE(Contains(text, "Explanation: Dented"));
    EXPECT_TRUE(Contains(text, "Recommendation: Return to service"));
    EXPECT_TRUE(Contains(text, "Condition: Marginal"));

    form.m_nVIPCondition = 0;
    form.m_nVIPAction = 4;
    form.m_strDisposition = "Scrap yard";
    text = KindText(kForm, "vip-unacceptable");
    EXPECT_TRUE(Contains(text, "Disposition: Scrap yard"));
    EXPECT_FALSE(Contains(text, "Recommendation"));
}

TEST_F(PrintedForms, VIPAnswersFillOneCellUnlessASteelQuestionIsNotApplicable)
{
    struct Case
    {
        int answer;
        bool steel;
        const char* proceed;
        const char* action;
    };
    const Case cases[] = {{1, false, "Yes", ""}, {0, false, "", "No"}, {2, false, "Yes", ""},
                          {1, true, "Yes", ""},  {0, true, "", "No"},  {2, true, "", ""}};
    for (const Case& c : cases)
    {
        CVIPFormPrinter::Question question{"q", "Yes", "No", "a", c.answer, c.steel};
        CString proceed;
        CString action;
        CVIPFormPrinter::AnswerCells(question, proceed, action);
        EXPECT_EQ(proceed, c.proceed) << c.answer << " steel " << c.steel;
        EXPECT_EQ(action, c.action) << c.answer << " steel " << c.steel;
    }
    // A question whose proceed answer is "No".
    CVIPFormPrinter::Question bulges{"q", "No", "Yes", "a", 1};
    CString proceed;
    CString action;
    CVIPFormPrinter::AnswerCells(bulges, proceed, action);
    EXPECT_EQ(proceed, "");
    EXPECT_EQ(action, "Yes");
}

TEST_F(PrintedForms, TextReportLeavesOutAnUnknownLastInspection)
{
    CCorvaneDoc& doc = Doc();
    std::string text = CSummaryPage::BuildTextReport(doc, "file.crv").GetString();
    // Each line in its own format, as the shops' report readers know it.
    EXPECT_EQ(text, "Customer:           ACME Diving\n"
                    "Serial Number:      SN-12345\n"
                    "Regulatory Agency: DOT, Specification: 3AL\n"
                    "Date:               05/Mar/2024\n"
                    "Inspected By:       Pat Inspector\n"
                    "Manufacturer/Alloy:  Luxor/6061\n"
                    "Original Manufacturing Date:       Jun/2001\n"
                    "Last Hydro:       Feb/2022\n"
                    "Last Corvane:     Apr/2023\n"
                    "File:             file.crv\n");
    doc.m_LastCRDate = COleDateTime(1970, 1, 1, 0, 0, 0);
    EXPECT_FALSE(Contains(CSummaryPage::BuildTextReport(doc, "f").GetString(), "Last Corvane"));
    doc.m_LastCRDate.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(Contains(CSummaryPage::BuildTextReport(doc, "f").GetString(), "Last Corvane"));
    doc.m_PSIFormData.m_strRegulatoryAgency.Empty();
    doc.m_PSIFormData.m_strCylinderModel = "S80";
    text = CSummaryPage::BuildTextReport(doc, "f").GetString();
    EXPECT_TRUE(Contains(text, "\nSpecification: 3AL\n"));
    EXPECT_TRUE(Contains(text, "\nManufacturer/Alloy/Model:  Luxor/6061/S80\n"));
    // Empty values print as empty values.
    doc.m_strCustomerName.Empty();
    EXPECT_TRUE(
        Contains(CSummaryPage::BuildTextReport(doc, "f").GetString(), "Customer:           \n"));
}

TEST_F(PrintedForms, ShopLinesLeaveOutOnlyEmptyNumbers)
{
    CCorvaneDoc& doc = Doc();
    doc.m_strShopCode = "   ";
    doc.m_strShopRIN.Empty();
    const std::vector<CString> lines = CSummaryPage::BuildShopLines(doc);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "Portsmouth, NH 03801");
    EXPECT_EQ(lines[5], "PSI Inspector Number: PSI-77");
    // The numbers are trimmed in the document itself.
    EXPECT_EQ(doc.m_strShopCode, "");
    doc.m_strShopState.Empty();
    EXPECT_EQ(CSummaryPage::BuildShopLines(doc)[2], "Portsmouth, 03801");

    // A shop with nothing filled in keeps its five lines; the numbers'
    // lines go.
    for (CString* field : {&doc.m_strShopName, &doc.m_strShopAddress, &doc.m_strShopCity,
                           &doc.m_strShopState, &doc.m_strShopZip, &doc.m_strShopPhone,
                           &doc.m_strShopEmail, &doc.m_strPSIInspectorNumber})
        field->Empty();
    EXPECT_EQ(CSummaryPage::BuildShopLines(doc), (std::vector<CString>{"", "", ", ", "", ""}));
    doc.m_strShopCity = "Portsmouth";
    doc.m_strShopState = "NH";
    EXPECT_EQ(CSummaryPage::BuildShopLines(doc)[2], "Portsmouth, NH ");
}

// A recording with signal filled in for what the line lost says so at the
// head of the statement, before the result, where no ellipsis cuts it.
TEST_F(PrintedForms, ResultStatementOpensWithFilledSignal)
{
    CCorvaneDoc& doc = Doc();
    doc.m_nInspectionResult = 1;
    const int middle = doc.m_InspectionTrace.GetCount() / 2;
    doc.m_InspectionTrace.SetFilledStretches({{middle + 100, middle + 1540}});
    const std::string text = CSummaryPage::BuildResultStatement(doc).GetString();
    EXPECT_EQ(text.rfind("FILLED SIGNAL: 360\xB0 of this recording did not arrive from the Corvane "
                         "unit (line noise) and was filled in; a crack there cannot be seen. See "
                         "the comments below.\n\nPASSES INSPECTION",
                         0),
              0u)
        << text;
    doc.m_InspectionTrace.Clear();
    EXPECT_EQ(CSummaryPage::BuildResultStatement(doc).Find("FILLED SIGNAL"), -1);
}

TEST_F(PrintedForms, ResultStatementByResultAndProbe)
{
    CCorvaneDoc& doc = Doc();
    doc.m_nInspectionResult = 2;
    std::string text = CSummaryPage::BuildResultStatement(doc).GetString();
    EXPECT_TRUE(Contains(text, "experienced staff. Accordingly, following"));
    EXPECT_TRUE(Contains(text, "\n\nProbe: 3/4-14 NGS (Serial# P-9); (Cal.Std. Serial# CS-3); "));
    EXPECT_TRUE(Contains(text, "\n\nNeck threads cleaned."));
    doc.m_nInspectionResult = 0;
    doc.m_strCalStdSerialNumber.Empty();
    text = CSummaryPage::BuildResultStatement(doc).GetString();
    EXPECT_EQ(text.rfind("Operator did not pass or fail.", 0), 0u);
    EXPECT_TRUE(Contains(text, "Probe: 3/4-14 NGS (Serial# P-9); "));
    doc.m_nInspectionResult = 7;
    doc.m_strProbeSerialNumber.Empty();
    text = CSummaryPage::BuildResultStatement(doc).GetString();
    EXPECT_EQ(text.rfind("\n\nProbe: 3/4-14 NGS; ", 0), 0u);
}

// A cylinder entered at the hydro station holds the station's result codes
// (0 pass, 1 reject, 2 condemn, 4 calibration): its statement never reads
// a reject as the main window's "passed".
TEST_F(PrintedForms, ResultStatementOfAHydroStationCylinder)
{
    CCorvaneDoc& doc = Doc();
    doc.m_nDataEntryByID = 51;
    const int visual = InspectionOutcome::kEntered | InspectionOutcome::kVisuallyInspected;
    const std::tuple<int, int, const char*> cases[] = {
        {1, visual, "REJECTED - This cylinder was rejected at its inspection."},
        {2, visual, "CONDEMNED - This cylinder was condemned at its inspection."},
        {0, visual, "Operator did not pass or fail."},
        {1, InspectionOutcome::kEntered, "Operator did not pass or fail."},
        {4, InspectionOutcome::kAllWorkflowSteps, "\n\nProbe: "},
    };
    for (const auto& [result, flags, opening] : cases)
    {
        doc.m_nInspectionResult = result;
        doc.m_nWorkflowFlags = flags;
        const std::string text = CSummaryPage::BuildResultStatement(doc).GetString();
        EXPECT_EQ(text.rfind(opening, 0), 0u) << result << " " << flags << ": " << text;
        EXPECT_FALSE(Contains(text, "PASSES INSPECTION")) << result;
        EXPECT_FALSE(Contains(text, "FAILS INSPECTION")) << result;
    }
}

// The form page prints the form the record holds: a record with VIP
// answers as the VIP form whatever the preference says now, any other (a
// PSI form, or one of an older file) as the preference says.
TEST_F(PrintedForms, AVIPFormPrintsAsVIPWhateverThePreference)
{
    struct Case
    {
        const char* invoice;
        int hammerTone;
        int preference;
        bool vip;
    };
    const Case cases[] = {
        {"INV-77", 1, 0, true}, {"INV-77", 1, 1, true}, {"", 2, 0, true},
        {"", 1, 0, false},      {"", 1, 1, true},
    };
    for (const Case& c : cases)
    {
        const std::string what = std::string(c.invoice) + " " + std::to_string(c.hammerTone) + " " +
                                 std::to_string(c.preference);
        Doc().m_nUseVIPFormInsteadOfPSI = c.preference;
        Doc().m_PSIFormData.m_nFormFilled = 1;
        Doc().m_PSIFormData.m_strInvoiceNumber = c.invoice;
        Doc().m_PSIFormData.m_nVIPHammerTone = c.hammerTone;
        const std::string text = KindText(kForm, "kind-" + std::to_string(&c - cases));
        EXPECT_EQ(Contains(text, "VIP DETAILED CYLINDER INSPECTION FORM"), c.vip) << what;
    }
}

// No text of the VIP form runs into another or into the table's far
// border: the valve line's five fields are longer together than a strip,
// and the last column's lines were wrapped to the whole cell.
TEST_F(PrintedForms, VIPFormTextsKeepClearOfEachOtherAndOfTheBorder)
{
    Doc().m_nUseVIPFormInsteadOfPSI = 1;
    Doc().m_PSIFormData.m_nFormFilled = 1;
    const std::string pdf = PrintPdf("vip-clear", 300);
    const std::vector<UINT>& pages = m_job->GetPageList();
    const auto form = std::find(pages.begin(), pages.end(), kForm);
    ASSERT_NE(form, pages.end());
    const std::vector<Word> words = PageWords(pdf, static_cast<int>(form - pages.begin()) + 1);
    ASSERT_FALSE(words.empty());
    // Letter landscape: the form's far end (the page's top) lies 3 % in,
    // plus the inset of a quarter of the row font's 0.11 inch. The table
    // texts keep at least half a text height clear of it (wrapped to the
    // whole cell, the last column's lines ended on the border).
    constexpr double kTextHeight = 0.11 * 72;
    constexpr double kFarEnd = 0.03 * 612 + kTextHeight / 4;
    constexpr double kSlack = 0.3; // points, the text boxes' rounding
    // The question tables lie between the EXTERNAL and the CYLINDER
    // CONDITION captions (the heading rows' last fields end nearer).
    const double tablesFrom = FindWord(words, "EXTERNAL").xMax;
    const double tablesTo = FindWord(words, "CONDITION").xMin;
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        const Word& a = words[i];
        if (a.xMin > tablesFrom && a.xMax < tablesTo)
        {
            EXPECT_GT(a.yMin, kFarEnd + kTextHeight * 0.5 - kSlack) << a.text;
        }
        for (std::size_t j = i + 1; j < words.size(); ++j)
        {
            const Word& b = words[j];
            const bool overlap = a.xMin < b.xMax - kSlack && b.xMin < a.xMax - kSlack &&
                                 a.yMin < b.yMax - kSlack && b.yMin < a.yMax - kSlack;
            EXPECT_FALSE(overlap) << a.text << " runs into " << b.text;
        }
    }
}

// A value longer than its field's share pushes the next field along: a long
// maker's name ran into "Regulatory Agency:" on the PSI form.
TEST_F(PrintedForms, ALongValueDoesNotRunIntoTheNextField)
{
    Doc().m_nUseVIPFormInsteadOfPSI = 0;
    Doc().m_PSIFormData.m_nFormFilled = 1;
    Doc().m_strManufacturer = "Consolidated Pressure Vessel Manufacturing Worksxyz";
    const std::string pdf = PrintPdf("psi-long-maker", 300);
    const std::vector<UINT>& pages = m_job->GetPageList();
    const auto form = std::find(pages.begin(), pages.end(), kForm);
    ASSERT_NE(form, pages.end());
    const std::vector<Word> words = PageWords(pdf, static_cast<int>(form - pages.begin()) + 1);
    const Word maker = FindWord(words, "Worksxyz");
    const Word agency = FindWord(words, "Regulatory");
    // The form is turned a quarter: a row runs up the page.
    EXPECT_GT(maker.yMin, agency.yMax) << "the maker's name runs into the agency";
    EXPECT_NEAR(maker.xMin, agency.xMin, 2.0) << "not on one row";
    // The fields pushed past the row's end start the next row; none runs
    // into another or off the page.
    const Word specification = FindWord(words, "Specification:");
    const Word market = FindWord(words, "Market:");
    EXPECT_GT(specification.yMin, 0.0);
    EXPECT_FALSE(specification.xMin < market.xMax && market.xMin < specification.xMax &&
                 specification.yMin < market.yMax && market.yMin < specification.yMax)
        << "the specification runs into the market";
}

// Long texts wrap into so many lines that in full-size type the last
// sections ran past the page's edge and were lost from the printout: the
// form is drawn in smaller type instead, down to the inspector's line.
TEST_F(PrintedForms, LongTextsShrinkTheFormOntoItsPage)
{
    CString paragraph;
    for (int i = 0; i < 60; ++i)
        paragraph += "corrosion spot near the shoulder, ";
    CPSIFormData& form = Doc().m_PSIFormData;
    struct Case
    {
        int vip;
        std::vector<CString*> texts;
        int length;
    };
    const Case cases[] = {
        {0, {&form.m_strExteriorDescription, &form.m_strInternalDescription}, 2000},
        {1, {&form.m_strVIPAssessment, &form.m_strRecommendation}, 600},
    };
    for (const Case& c : cases)
    {
        Doc().m_nUseVIPFormInsteadOfPSI = c.vip;
        form.m_strTestedBy = "Sam Hydro";
        form.m_nVIPCondition = 1;
        const std::string name = "long-texts-" + std::to_string(c.vip);
        const std::string shortPdf = PrintPdf(name + "-short", 300);
        for (CString* text : c.texts)
            *text = paragraph.Left(c.length);
        const std::string pdf = PrintPdf(name, 300);
        const int page = 2;
        ASSERT_EQ(m_job->GetPageList()[page - 1], kForm);
        const std::string text = PageText(pdf, page);
        for (const char* part :
             {"CYLINDER CONDITION", "Inspector's Name: Pat Inspector", "PSI Number: PSI-77"})
            EXPECT_TRUE(Contains(text, part)) << c.vip << " " << part;
        // Letter landscape: the form's right edge lies 3 % in.
        constexpr double kFormRight = 792 * (1 - 0.03);
        const std::vector<Word> words = PageWords(pdf, page);
        for (const Word& word : words)
            EXPECT_LT(word.xMax, kFormRight) << c.vip << " " << word.text;
        // Only a form that does not fit shrinks: the short one kept its
        // type, the long one's row is narrower.
        const Word shrunk = FindWord(words, "PSI-77");
        const Word plain = FindWord(PageWords(shortPdf, page), "PSI-77");
        EXPECT_LT(shrunk.xMax - shrunk.xMin, (plain.xMax - plain.xMin) * 0.96) << c.vip;
    }
}
