/*
 * Checks that the hydro chart view redraws from whatever its getter returns on each UpdateGraph.
 * The getter returns either the sample list or null. The test walks the view through an empty
 * chart, a 61-second curve, the same list emptied, and then no document at all.
 */
#include "hydro/ui/HydroView.h"

#include "ui/testing/DialogTestSupport.h"

#include "hydro/records/HydroAcqSingleData.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

// The view draws the document's samples, an empty list as an empty chart
// with its titles, and is rebuilt from the list on every update.
TEST(HydroViewTest, DrawsTheStoredSamplesAndFollowsTheDocument)
{
    CHydroAcqSingleData samples;
    bool haveDocument = true;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Hydro View", wxDefaultPosition, wxSize(800, 500));
    // The view reads the document only through this getter, so flipping haveDocument lets the test
    // take the document away without rebuilding the view.
    auto* view = new CHydroView(frame, wxID_ANY,
                                [&]() -> const CHydroAcqSingleData*
                                { return haveDocument ? &samples : nullptr; });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    EXPECT_EQ(view->Chart().GetPointCount(), 0);
    EXPECT_EQ(view->Chart().GetTitle(), "Hydro Test");
    TakeScreenshot(frame, "hydro-view-empty");

    for (int second = 0; second <= 60; ++second)
    {
        // Pressure climbs 200 per second to its 5000 cap at second 25 and drops to 0 from second
        // 40. Expansion is pressure / 100 until then, and 2 afterwards.
        const double pressure = second < 40 ? std::min(second * 200.0, 5000.0) : 0.0;
        const double cc = second < 40 ? pressure / 100.0 : 2.0;
        samples.Add(std::make_unique<CHydroAcqSingleDataNode>(second, pressure, cc, 1));
    }
    view->UpdateGraph();
    ASSERT_EQ(view->Chart().GetPointCount(), 61);
    EXPECT_EQ(view->Chart().GetTime(30), 30.0);
    // At second 30, the first value is the expansion, 5000 / 100 = 50, and the second is the
    // pressure.
    EXPECT_EQ(view->Chart().GetValue(0, 30), 50.0);
    EXPECT_EQ(view->Chart().GetValue(1, 30), 5000.0);
    TakeScreenshot(frame, "hydro-view");

    // Another document's empty list, then none at all.
    samples.RemoveAll();
    view->UpdateGraph();
    EXPECT_EQ(view->Chart().GetPointCount(), 0);
    // The getter now returns null, as with no document, and the chart must still come out empty.
    haveDocument = false;
    view->UpdateGraph();
    EXPECT_EQ(view->Chart().GetPointCount(), 0);
    frame->Destroy();
    FlushWxEvents();
}
