#include "instruments/ui/InstrumentInfoView.h"
#include "program/panes/tests/PaneTestSupport.h"
#include "document/testing/DocumentTestSupport.h"
#include "program/panes/CommentView.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <string>

namespace
{

using InstrumentPane = CInstrumentInfoView;

// The main window's lower row puts the comment pane beside the instrument
// gauge, so its screenshots live with the panes rather than the gauge.

TEST(InstrumentInfoViewTest, ScreenshotsOfTheLowerRowOnCommonScreens)
{
    // The main window's lower row: the lower 15 % of the frame's client area
    // high, the gauge in its right 200 pixels (the row is narrower than on
    // the wider screen, so that it fits the test display).
    struct Screen
    {
        const char* name;
        wxSize row;
    };
    const Screen screens[] = {{"1280x1024", wxSize(1030, 140)}, {"1920x1080", wxSize(1030, 148)}};
    doctest::DocumentTestEnvironment env;
    CCorvaneDoc document;
    document.OnNewDocument();
    document.m_strUnitSerialNumber = "A001500";
    document.m_nFirmwareVersion = 2010;
    document.m_strComments = "Found 1 crack in recorded data that is longer than 1 thread.";
    const auto previous = InstrumentPane::SetLiveValuesReader(
        [](const CCorvaneDoc&, int& speed, int& serial)
        {
            speed = 45;
            serial = 1500;
        });
    for (const Screen& screen : screens)
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Panes");
        frame->SetClientSize(screen.row);
        auto* comments = new CCommentView(frame, wxID_ANY);
        auto* gauge = new InstrumentPane(frame, wxID_ANY);
        gauge->SetMinSize(wxSize(200, -1));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(comments, 1, wxEXPAND);
        row->Add(gauge, 0, wxEXPAND);
        frame->SetSizer(row);
        document.AddView(comments);
        document.AddView(gauge);
        document.UpdateAllViews(nullptr);
        ShowAndSettle(frame);
        const std::string name = std::string("lower-panes-") + screen.name + ".png";
        EXPECT_TRUE(SaveWindowScreenshot(frame, ScreenshotPath(name.c_str()).c_str()));
        document.RemoveView(comments);
        document.RemoveView(gauge);
        frame->Destroy();
        FlushWxEvents();
    }
    InstrumentPane::SetLiveValuesReader(previous);
}

} // namespace
