// The barcode settings window over the shared barcode panel; a screenshot
// stays in the build folder.

#include "windows/BcdPanelWnd.h"
#include "objects/BcdPanel.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <algorithm>

namespace
{
struct Window
{
    Window()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Barcode", wxPoint(0, 0), wxDefaultSize);
        wnd = new CBcdPanelWnd(frame, panel);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(wnd, 1, wxEXPAND);
        frame->SetSizerAndFit(sizer);
        ShowAndSettle(frame);
    }
    ~Window() { frame->Destroy(); }

    CBcdPanel panel;
    wxFrame* frame = nullptr;
    CBcdPanelWnd* wnd = nullptr;
};
} // namespace

TEST(BcdPanelWnd, ShowsThePanelAndWritesTheChangesBack)
{
    TempConfigHome config;
    Window w;
    // Every protocol this system produces is offered, by its name.
    const auto& offered = w.wnd->GetProtocols();
    for (const int protocol : {0, 7, 12, 269, 782, 783, 784})
        EXPECT_NE(std::find(offered.begin(), offered.end(), protocol), offered.end()) << protocol;
    EXPECT_EQ(w.wnd->m_protocol->GetString(0), "Code 39");
    EXPECT_EQ(w.wnd->m_width->GetSelection(), w.panel.m_settings.Width);

    // Start and stop letters belong to Codabar alone.
    w.wnd->SelectProtocol(6);
    EXPECT_TRUE(w.wnd->m_startStop->IsEnabled());
    EXPECT_FALSE(w.wnd->m_qrModel->IsEnabled());
    w.wnd->m_startStop->SetSelection(3);
    w.wnd->m_width->SetSelection(0);
    w.wnd->m_lengthAuto->SetValue(false);
    w.wnd->m_length->SetValue(12);
    w.wnd->Apply();
    EXPECT_EQ(w.panel.m_settings.Protocol, 6);
    EXPECT_EQ(w.panel.m_settings.StartStop, 3);
    EXPECT_EQ(w.panel.m_settings.Width, 0);
    EXPECT_EQ(w.panel.m_settings.LengthAuto, 0);
    EXPECT_EQ(w.panel.m_settings.Length, 12);

    // A QR Code shows its own cell size and joining, and keeps them.
    w.panel.m_qrCode.cellSize = 5;
    w.wnd->SelectProtocol(783);
    EXPECT_FALSE(w.wnd->m_startStop->IsEnabled());
    EXPECT_TRUE(w.wnd->m_qrModel->IsEnabled());
    EXPECT_EQ(w.wnd->m_cellSize->GetValue(), 5);
    w.wnd->m_cellSize->SetValue(3);
    w.wnd->m_joined->SetValue(true);
    w.wnd->m_jointAuto->SetValue(true);
    w.wnd->m_qrVersionAuto->SetValue(false);
    w.wnd->m_qrVersionByMouse->SetValue(true);
    w.wnd->SelectProtocol(783); // the controls' states follow, as a click makes them
    EXPECT_TRUE(w.wnd->m_qrVersion->IsEnabled());
    EXPECT_TRUE(w.wnd->m_jointData->IsEnabled());
    w.wnd->Apply();
    EXPECT_EQ(w.panel.m_settings.Protocol, 783);
    EXPECT_EQ(w.panel.m_qrCode.cellSize, 3);
    EXPECT_EQ(w.panel.m_qrCode.jointFlag, 1);
    EXPECT_EQ(w.panel.m_qrCode.jointAuto, 1);
    EXPECT_EQ(w.panel.m_qrCode.versionByMouse, 1);
    EXPECT_EQ(w.panel.m_dataMatrix.cellSize, 4); // the other record untouched
    ASSERT_TRUE(RefreshAndWaitForPaint(w.frame));
    EXPECT_TRUE(SaveWindowScreenshot(w.frame, "qlabcom-barcode-panel.png"));
}

TEST(BcdPanelWnd, SaveAsDefaultKeepsTheSettingsForTheNextPanel)
{
    TempConfigHome config;
    // A profile of the test's own.
    CWinApp app((config.Root() + "/barcode-panel").c_str());
    {
        Window w;
        w.wnd->SelectProtocol(4);
        w.wnd->m_ratio->SetSelection(2);
        w.wnd->SaveAsDefault();
    }
    CBcdPanel next;
    next.LoadDefaults();
    EXPECT_EQ(next.m_settings.Protocol, 4);
    EXPECT_EQ(next.m_settings.Ratio, 2);
}
