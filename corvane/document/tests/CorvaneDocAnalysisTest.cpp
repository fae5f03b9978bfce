// The analysis of a recorded inspection against its calibration standard,
// and the Find Indications command's indication search.

#include "document/testing/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace doctest;

constexpr const char* kAdvice =
    "Please verify analysis accuracy by viewing results and performing visual inspection.\r\n";
// A crack of five indications at 200 degrees, 600 high (the calibration
// crack's height) and 10 degrees wide, on turns 0 to 4.
constexpr const char* kCrackDescription =
    "Group of indications at position 200\xB0, height: 100% [600], width: 10\xB0, first thread: "
    "0, last thread: 4\r\n";

// Makers and dates that give each alloy code.
struct Cylinder
{
    const char* manufacturer;
    COleDateTime made;
};
const Cylinder k6351 = {"ACME", COleDateTime(1985, 6, 1, 0, 0, 0)};
const Cylinder k6061 = {"ACME", COleDateTime(2000, 6, 1, 0, 0, 0)};
const Cylinder k6061Window = {"CATALINA", COleDateTime(1995, 6, 1, 0, 0, 0)};

COleDateTime InvalidDate()
{
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}
const Cylinder kInvalidDate = {"ACME", InvalidDate()};

class AnalysisTest : public ::testing::Test
{
protected:
    AnalysisTest()
    {
        RecordCalibrationStandard(m_doc.m_CalibrationTrace);
        m_doc.m_CalibrationResult.m_nHeight = 600;
        m_doc.m_CalibrationResult.m_nWidth = 10;
        m_doc.m_CalibrationResult.m_nBaseline = 500;
        m_doc.m_CalibrationResult.m_nFrequency = 12500;
        FillTurns(m_doc.m_InspectionTrace, -1, 9);
        m_doc.m_strComments = "Before.\r\n";
    }

    void SetCylinder(const Cylinder& cylinder)
    {
        m_doc.m_strManufacturer = cylinder.manufacturer;
        m_doc.m_MfgDate = cylinder.made;
    }

    void AddOneCrack() { AddCrack(m_doc.m_InspectionTrace, 800, 0, 4, 600); }

    int Analyse()
    {
        int cracks = -1;
        const int result = m_doc.ValidateCalibrationStandard(cracks);
        EXPECT_EQ(result, 1);
        return cracks;
    }

    DocumentTestEnvironment m_env;
    CCorvaneDoc m_doc;
};

TEST_F(AnalysisTest, No6351IndicationsGiveThePluralLineAndLeaveTheResult)
{
    SetCylinder(k6351);
    m_doc.m_nInspectionResult = CCorvaneDoc::kResultPassed;
    EXPECT_EQ(Analyse(), 0);
    EXPECT_EQ(m_doc.m_nAlloyCode, 2);
    EXPECT_EQ(
        m_doc.m_strComments,
        CString("Before.\r\nAnalysis Results: Found 0 cracks in recorded data that are longer "
                "than 1 thread.\r\n") +
            kAdvice);
    EXPECT_EQ(m_doc.m_nInspectionResult, CCorvaneDoc::kResultPassed);
    EXPECT_EQ(m_env.m_boxes.Count(), 0u);
}

TEST_F(AnalysisTest, OnA6061CylinderACrackIsAQuestionableFeatureForTheInspector)
{
    for (const Cylinder& cylinder : {k6061, k6061Window})
    {
        SetCylinder(cylinder);
        m_doc.m_strComments.Empty();
        AddOneCrack();
        EXPECT_EQ(Analyse(), 1);
        EXPECT_EQ(m_doc.m_strComments,
                  CString("Analysis Results: Found 1 questionable feature in recorded data that "
                          "is longer than 2 thread.\r\n") +
                      kCrackDescription + kAdvice);
        EXPECT_EQ(m_doc.m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
        EXPECT_EQ(m_doc.m_PSIFormData.m_nCondition, CPSIFormData::kConditionNotDetermined);
    }
}

// A manufacture date that is not valid is neither before nor after the
// dates of the cylinder rules: the alloy is 6061, and a crack is a
// questionable feature left to the inspector.
TEST_F(AnalysisTest, ACylinderWithoutAValidManufactureDateIsJudgedAs6061)
{
    SetCylinder(kInvalidDate);
    AddOneCrack();
    EXPECT_EQ(Analyse(), 1);
    EXPECT_EQ(m_doc.m_nAlloyCode, 1);
    EXPECT_EQ(m_doc.m_strComments,
              CString("Before.\r\nAnalysis Results: Found 1 questionable feature in recorded data "
                      "that is longer than 2 thread.\r\n") +
                  kCrackDescription + kAdvice);
    EXPECT_EQ(m_doc.m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
}

TEST_F(AnalysisTest, TwoCracksOnA6351CylinderUseThePlural)
{
    SetCylinder(k6351);
    AddOneCrack();
    AddCrack(m_doc.m_InspectionTrace, 1200, 2, 6, 300);
    EXPECT_EQ(Analyse(), 2);
    EXPECT_NE(m_doc.m_strComments.Find("Found 2 cracks in recorded data that are longer than 1 "
                                       "thread.\r\n"),
              -1);
    EXPECT_NE(m_doc.m_strComments.Find("height: 50% [300]"), -1);
    EXPECT_EQ(m_doc.m_nInspectionResult, CCorvaneDoc::kResultFailed);
}

TEST_F(AnalysisTest, RunningTwiceAppendsTwice)
{
    SetCylinder(k6351);
    Analyse();
    const CString once = m_doc.m_strComments;
    Analyse();
    EXPECT_EQ(m_doc.m_strComments, once + once.Mid(CString("Before.\r\n").GetLength()));
}

TEST_F(AnalysisTest, TheLinesGoToTheCommentPaneWhenThereIsOne)
{
    FakeCommentPane pane;
    pane.m_strText = "pane\r\n";
    m_doc.AddView(&pane);
    SetCylinder(k6351);
    Analyse();
    EXPECT_EQ(pane.m_strText.Left(6), "pane\r\n");
    EXPECT_NE(pane.m_strText.Find("Found 0 cracks"), -1);
    EXPECT_EQ(m_doc.m_strComments, "Before.\r\n");
    m_doc.RemoveView(&pane);
}

TEST_F(AnalysisTest, WithoutAValidCalibrationStandardNothingChanges)
{
    m_doc.m_CalibrationTrace.Clear();
    FillTurns(m_doc.m_CalibrationTrace, -1, 9);
    SetCylinder(k6351);
    AddOneCrack();
    int cracks = -1;
    EXPECT_EQ(m_doc.ValidateCalibrationStandard(cracks), 0);
    EXPECT_EQ(cracks, -1);
    EXPECT_EQ(m_env.m_boxes.Last(), CCorvaneDoc::kCalibrationNotValidatedMessage);
    EXPECT_EQ(m_doc.m_strComments, "Before.\r\n");
    EXPECT_EQ(m_doc.m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
    EXPECT_EQ(m_doc.m_InspectionTrace.GetCracks().GetSize(), 0);
    // The calibration result the file holds is not lost to the failed check.
    EXPECT_EQ(m_doc.m_CalibrationResult.m_nHeight, 600);
    EXPECT_EQ(m_doc.m_CalibrationResult.m_nWidth, 10);
}

// ---- Find Indications

TEST_F(AnalysisTest, FindIndicationsReportsPeaksAndGroupsAndDescribesByBaseline)
{
    m_doc.m_nAlloyCode = 2;
    AddOneCrack();
    AddCrack(m_doc.m_InspectionTrace, 800, 5, 6, 600); // two more in the same group
    m_doc.FindIndications();
    EXPECT_EQ(m_env.m_boxes.Texts(), (std::vector<CString>{"Found 7 peaks in 1 group."}));
    // The height is given as a share of the calibration baseline of 500,
    // not of the calibration crack's 600 (which the analysis uses).
    EXPECT_EQ(m_doc.m_strComments,
              "Before.\r\nGroup of indications at position 200\xB0, height: 120% [600], width: "
              "10\xB0, first thread: 0, last thread: 6\r\n");
}

TEST_F(AnalysisTest, FindIndicationsWithoutPeaksUsesThePlural)
{
    m_doc.m_nAlloyCode = 1;
    m_doc.FindIndications();
    EXPECT_EQ(m_env.m_boxes.Texts(), (std::vector<CString>{"Found 0 peaks in 0 groups."}));
    EXPECT_EQ(m_doc.m_strComments, "Before.\r\n");
}

TEST_F(AnalysisTest, FindIndicationsWorksOnTheTraceTheDisplaysShow)
{
    m_doc.m_nAlloyCode = 2;
    m_doc.m_nDataSource = 1; // the calibration trace: seven indications in one group
    m_doc.FindIndications();
    EXPECT_EQ(m_env.m_boxes.Texts(), (std::vector<CString>{"Found 7 peaks in 1 group."}));
    EXPECT_EQ(m_doc.m_CalibrationTrace.GetCracks().GetSize(), 1);
    EXPECT_EQ(m_doc.m_InspectionTrace.GetCracks().GetSize(), 0);
}

} // namespace

// ---- Signal filled in for what the line lost

namespace
{
constexpr const char* kNoisyLines =
    "Signal lost: 400\xB0 of this recording in 2 stretches did not arrive from the Corvane unit "
    "(line noise) and was filled in from the readings on either side; a crack there cannot be "
    "seen.\r\n"
    "Filled in: thread 2 at 90\xB0 to thread 3 at 90\xB0 (360\xB0).\r\n"
    "Filled in: thread 6 at 350\xB0 to thread 7 at 30\xB0 (40\xB0).\r\n"
    "Please check the connections to the Corvane unit and record the cylinder again, or decide "
    "the result yourself.\r\n";

int At(const CCorvaneDoc& doc, int thread, int degrees)
{
    return doc.m_InspectionTrace.GetCount() / 2 + thread * 1440 + degrees * 4;
}
} // namespace

class FilledSignalTest : public AnalysisTest
{
protected:
    FilledSignalTest()
    {
        m_doc.m_InspectionTrace.SetFilledStretches(
            {{At(m_doc, 2, 90), At(m_doc, 3, 90)}, {At(m_doc, 6, 350), At(m_doc, 7, 30)}});
    }
};

TEST_F(FilledSignalTest, TheCommentsSayWhereAndHowMuchWasFilledIn)
{
    EXPECT_TRUE(m_doc.HasFilledSignal());
    EXPECT_EQ(m_doc.GetFilledDegrees(), 400);
    m_doc.NoteFilledSignal();
    EXPECT_EQ(m_doc.m_strComments, CString("Before.\r\n") + kNoisyLines);
    EXPECT_EQ(m_doc.GetFilledSignalStatus(),
              "Signal lost to line noise: 400\xB0 of the recording in 2 stretches was filled in; "
              "see the comments.");

    // A clean recording says nothing.
    m_doc.m_InspectionTrace.SetFilledStretches({});
    m_doc.NoteFilledSignal();
    EXPECT_EQ(m_doc.m_strComments, CString("Before.\r\n") + kNoisyLines);
    EXPECT_EQ(m_doc.GetFilledSignalStatus(), "");
}

TEST_F(FilledSignalTest, ManyStretchesAreCountedAfterTheFirstEight)
{
    std::vector<FilledStretch> stretches;
    for (int thread = 0; thread < 11; ++thread)
        stretches.push_back({At(m_doc, thread, 0), At(m_doc, thread, 10)});
    m_doc.m_InspectionTrace.SetFilledStretches(stretches);
    const std::vector<CString> lines = m_doc.DescribeFilledStretches();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7], "Filled in: thread 7 at 0\xB0 to thread 7 at 10\xB0 (10\xB0).\r\n");
    EXPECT_EQ(lines[8], "Filled in: 3 stretches more.\r\n");
}

// A crack in the signal that came from the unit fails the cylinder even when
// other stretches were filled in; the analysis still says what it could not
// see.
TEST_F(FilledSignalTest, ACrackInMeasuredSignalFailsTheCylinder)
{
    SetCylinder(k6351);
    // Its peaks on threads 0, 1 and 4 are readings; the one on thread 2 lies
    // in the first stretch.
    AddOneCrack();
    EXPECT_EQ(Analyse(), 1);
    EXPECT_EQ(m_doc.m_strComments,
              CString("Before.\r\nAnalysis Results: Found 1 crack in recorded data that is longer "
                      "than 1 thread.\r\n") +
                  kCrackDescription +
                  "Analysis Results: 400\xB0 of the recorded signal was lost to line noise and "
                  "filled in; a crack there cannot be found.\r\n" +
                  kAdvice);
    EXPECT_EQ(m_doc.m_nInspectionResult, CCorvaneDoc::kResultFailed);
    EXPECT_EQ(m_doc.m_PSIFormData.m_nCondition, 2);
    EXPECT_EQ(m_doc.m_PSIFormData.m_nDispositionChoice, 2);
}

// A crack whose every peak lies in filled signal was not measured: the
// analysis gives no result of its own and leaves it to the operator.
TEST_F(FilledSignalTest, ACrackOnlyInFilledSignalLeavesTheResultToTheOperator)
{
    SetCylinder(k6351);
    AddOneCrack();
    // Threads 0 to 4 at 200 degrees all lie inside one stretch.
    m_doc.m_InspectionTrace.SetFilledStretches({{At(m_doc, 0, 100), At(m_doc, 4, 300)}});
    EXPECT_EQ(Analyse(), 1);
    CString filled;
    filled.Format("Analysis Results: %d\xB0 of the recorded signal was lost to line noise and "
                  "filled in; a crack there cannot be found. The result is left to the "
                  "operator.\r\n",
                  m_doc.GetFilledDegrees());
    EXPECT_EQ(m_doc.m_strComments,
              CString("Before.\r\nAnalysis Results: Found 1 crack in recorded data that is longer "
                      "than 1 thread.\r\n") +
                  kCrackDescription + filled + kAdvice);
    EXPECT_EQ(m_doc.m_nInspectionResult, CCorvaneDoc::kResultNotDetermined);
    EXPECT_EQ(m_doc.m_PSIFormData.m_nCondition, CPSIFormData::kConditionNotDetermined);
}

TEST_F(FilledSignalTest, APassOnFilledSignalIsTheOperatorsDecision)
{
    const CString question =
        "400\xB0 of this recording did not arrive from the Corvane unit (line noise) and was "
        "filled in; a crack there cannot be seen. Do you want to pass the cylinder on this "
        "recording anyway?";
    m_env.m_boxes.Script({IDNO});
    EXPECT_FALSE(m_doc.ConfirmPassOnFilledSignal());
    EXPECT_EQ(m_env.m_boxes.Texts(), std::vector<CString>{question});
    EXPECT_EQ(m_doc.m_strComments, "Before.\r\n");

    m_env.m_boxes.Script({IDYES});
    EXPECT_TRUE(m_doc.ConfirmPassOnFilledSignal());
    EXPECT_EQ(
        m_doc.m_strComments,
        "Before.\r\nPassed by the operator on a recording with 400\xB0 of filled signal.\r\n");

    // Without filled signal nothing is asked.
    m_env.m_boxes.Clear();
    m_doc.m_InspectionTrace.Clear();
    EXPECT_TRUE(m_doc.ConfirmPassOnFilledSignal());
    EXPECT_EQ(m_env.m_boxes.Count(), 0u);
}
