// The values a form sheet edits, copied out of the document and back.

#include "document/testing/DocumentTestSupport.h"

#include "forms/psi/InspectionFormEdit.h"

#include <gtest/gtest.h>

namespace
{
class InspectionFormEditTest : public ::testing::Test
{
protected:
    doctest::DocumentTestEnvironment m_env;
    CCorvaneDoc m_doc;
};

std::unique_ptr<CQDMeasurement> Measurement(double depth)
{
    auto measurement = std::make_unique<CQDMeasurement>();
    measurement->m_depth = depth;
    return measurement;
}

TEST_F(InspectionFormEditTest, EditsAreACopyUntilApplied)
{
    m_doc.m_strCustomerName = "ACME";
    m_doc.m_PSIFormData.m_strOwnerCity = "Springfield";
    m_doc.m_QDMeasurementList1.AddMeasurement(Measurement(0.05));
    m_doc.SetModifiedFlag(FALSE);

    CInspectionFormEdit edit;
    edit.LoadFromDocument(m_doc);
    EXPECT_EQ(edit.m_strCustomerName, "ACME");
    EXPECT_EQ(edit.m_form.m_strOwnerCity, "Springfield");
    ASSERT_EQ(edit.m_measurements.GetCount(), 1);

    edit.m_form.m_strOwnerCity = "Shelbyville";
    edit.m_measurements.DeleteAll();
    edit.m_pendingHydroSamples = std::vector<IHydroTestDialog::Sample>{{0, 1, 2, 1}};
    // Nothing reaches the document before Apply (the sheet's Cancel).
    EXPECT_EQ(m_doc.m_PSIFormData.m_strOwnerCity, "Springfield");
    EXPECT_EQ(m_doc.m_QDMeasurementList1.GetCount(), 1);
    EXPECT_EQ(m_doc.m_PSIFormData.m_nFormFilled, 0);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(InspectionFormEditTest, ApplyWritesEverythingBack)
{
    m_doc.m_HydroData.Add(std::make_unique<CHydroAcqSingleDataNode>(0, 5, 5, 1));
    CInspectionFormEdit edit;
    edit.LoadFromDocument(m_doc);
    edit.m_strCustomerName = "New Owner";
    edit.m_nCustomerID = 12;
    edit.m_strSerialNumber = "SN-1";
    edit.m_strInspectorName = "Jane";
    edit.m_strPSIInspectorNumber = "P-77";
    edit.m_form.m_nCondition = 1;
    edit.m_measurements.AddMeasurement(Measurement(0.1));
    edit.m_measurements.AddMeasurement(Measurement(0.2));
    edit.m_pendingHydroSamples =
        std::vector<IHydroTestDialog::Sample>{{0, 100, 1, 1}, {1, 200, 2, 0}, {2, 300, 3, 1}};
    edit.m_bHydroMeasureAllowed = false;
    edit.ApplyToDocument(m_doc, false);

    EXPECT_EQ(m_doc.m_strCustomerName, "New Owner");
    EXPECT_EQ(m_doc.m_nCustomerID, 12);
    EXPECT_EQ(m_doc.m_strSerialNumber, "SN-1");
    EXPECT_EQ(m_doc.m_strInspectorName, "Jane");
    EXPECT_EQ(m_doc.m_strPSIInspectorNumber, "P-77");
    EXPECT_EQ(m_doc.m_PSIFormData.m_nVIPCondition, 1);
    EXPECT_EQ(m_doc.m_QDMeasurementList1.GetCount(), 2);
    ASSERT_EQ(m_doc.m_HydroData.GetSize(), 3);
    EXPECT_EQ(m_doc.m_HydroData.GetAt(1)->m_pressure, 200);
    EXPECT_EQ(m_doc.m_HydroData.GetAt(1)->m_stability, 0);
    EXPECT_FALSE(m_doc.m_bHydroMeasureAllowed);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(InspectionFormEditTest, ConditionCodesFollowTheFormThatWasEdited)
{
    // VIP condition (0 Unacceptable .. 2 Acceptable) to the PSI one.
    const std::pair<int, int> vipToPsi[] = {{1, 1}, {2, 0}, {0, 2}, {3, 3}};
    for (auto [vip, psi] : vipToPsi)
    {
        CInspectionFormEdit edit;
        edit.LoadFromDocument(m_doc);
        edit.m_form.m_nVIPCondition = vip;
        edit.m_form.m_nCondition = 99;
        edit.ApplyToDocument(m_doc, true);
        EXPECT_EQ(m_doc.m_PSIFormData.m_nCondition, psi) << vip;
    }
}

// The VIP action follows the PSI disposition when the PSI form was edited;
// OK on the VIP form leaves the stored PSI disposition as it was.
TEST_F(InspectionFormEditTest, TheVIPActionFollowsThePSIDispositionOnly)
{
    // PSI disposition (0 Tumble, 1 Hydro, 2 Discard, 3 none) to the VIP
    // action (0 Condemn and Dispose, 1 Condemn and Return, 2 Tumble, 3 Hydro).
    const std::pair<int, int> psiToVip[] = {{0, 2}, {1, 3}, {2, 0}, {3, 4}};
    for (auto [psi, vip] : psiToVip)
    {
        CInspectionFormEdit edit;
        edit.LoadFromDocument(m_doc);
        edit.m_form.m_nVIPAction = 4;
        edit.m_form.m_nDispositionChoice = psi;
        edit.ApplyToDocument(m_doc, false);
        EXPECT_EQ(m_doc.m_PSIFormData.m_nVIPAction, vip) << psi;
    }
    for (int vip = 0; vip <= 4; ++vip)
    {
        CInspectionFormEdit edit;
        edit.LoadFromDocument(m_doc);
        edit.m_form.m_nDispositionChoice = 1;
        edit.m_form.m_nVIPAction = vip;
        edit.ApplyToDocument(m_doc, true);
        EXPECT_EQ(m_doc.m_PSIFormData.m_nDispositionChoice, 1) << vip;
        EXPECT_EQ(m_doc.m_PSIFormData.m_nVIPAction, vip);
    }
}

TEST_F(InspectionFormEditTest, WithoutAMeasurementTheHydroSamplesStay)
{
    m_doc.m_HydroData.Add(std::make_unique<CHydroAcqSingleDataNode>(0, 5, 5, 1));
    CInspectionFormEdit edit;
    edit.LoadFromDocument(m_doc);
    edit.ApplyToDocument(m_doc, false);
    EXPECT_EQ(m_doc.m_HydroData.GetSize(), 1);
}

// An inspection opened from a file or the database is locked; one the
// hydro station has saved since (still loaded) is open for its form.
TEST_F(InspectionFormEditTest, AStoredInspectionIsLocked)
{
    CInspectionFormEdit edit;
    edit.LoadFromDocument(m_doc);
    EXPECT_FALSE(edit.m_bLocked);
    m_doc.m_bLoaded = TRUE;
    m_doc.m_bOpenedFromFile = TRUE;
    edit.LoadFromDocument(m_doc);
    EXPECT_TRUE(edit.m_bLocked);
    m_doc.m_bOpenedFromFile = FALSE;
    edit.LoadFromDocument(m_doc);
    EXPECT_FALSE(edit.m_bLocked);
}
} // namespace
