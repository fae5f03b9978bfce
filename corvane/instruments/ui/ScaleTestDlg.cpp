/*
 * Tares and then repeatedly weighs the scales that the jacket mask enables, logging each step with
 * a timestamp. The constructor runs one tare pass and starts the timer only if every enabled scale
 * tared. Each tick tares all enabled scales again and then reads and logs their weights. Any
 * failed tare or read stops the timer and shows a message naming the scale by its 1-based number.
 * EndModal, Destroy and the destructor all stop the timer, so no tick runs while the dialog
 * closes.
 */
#include "instruments/ui/ScaleTestDlg.h"

#include "base/MessageBox.h"
#include "base/OleDateTime.h"
#include "base/SteadyClock.h"
#include "instruments/HydroScale.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace
{
CString Now()
{
    return COleDateTime::GetCurrentTime().Format();
}
} // namespace

CScaleTestDlg::CScaleTestDlg(wxWindow* parent, std::vector<CHydroScale*> scales,
                             int jacketEnableMask)
    : wxDialog(parent, wxID_ANY, "Scale Test", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_scales(std::move(scales)), m_jacketEnableMask(jacketEnableMask), m_timer(this, kTimerId)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Scale Testing");
    m_logEdit = new wxTextCtrl(group->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                               wxSize(560, 300), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    group->Add(m_logEdit, 1, wxALL | wxEXPAND, 8);
    top->Add(group, 1, wxALL | wxEXPAND, 8);
    top->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
    CentreOnParent();

    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); }, kTimerId);
    if (TarePass())
        m_timer.Start(kTimerMs);
}

CScaleTestDlg::~CScaleTestDlg()
{
    m_timer.Stop();
}

void CScaleTestDlg::EndModal(int returnCode)
{
    m_timer.Stop();
    wxDialog::EndModal(returnCode);
}

bool CScaleTestDlg::Destroy()
{
    m_timer.Stop();
    return wxDialog::Destroy();
}

bool CScaleTestDlg::IsEnabled(std::size_t scale) const
{
    // Scale i is enabled when bit i of the mask is set and its pointer is present: mask 5 (binary
    // 101) enables scales 1 and 3. Indices of 32 and above are never enabled.
    return scale < sizeof(int) * 8 && (m_jacketEnableMask & (1 << scale)) != 0 &&
           m_scales[scale] != nullptr;
}

void CScaleTestDlg::Append(const CString& line)
{
    // The whole log is kept in m_log and replaces the control's text each time; ChangeValue sends
    // no text-change event, and the view then scrolls to the end.
    m_log += line;
    m_logEdit->ChangeValue(ToWx(m_log));
    m_logEdit->ShowPosition(m_logEdit->GetLastPosition());
}

bool CScaleTestDlg::TarePass()
{
    for (std::size_t i = 0; i < m_scales.size(); ++i)
    {
        if (IsEnabled(i))
        {
            const int number = static_cast<int>(i) + 1;
            CString text;
            if (!m_scales[i]->Tare())
            {
                m_timer.Stop();
                text.Format("Error setting zero on scale %d.", number);
                AfxMessageBox(text);
                return false;
            }
            text.Format("Time: %s, Scale# %d, Tare Completed.\r\n", Now().GetString(), number);
            Append(text);
        }
        // A pause after every position, tared or not: a tared scale settles
        // before the next one is touched.
        Sleep(s_positionPauseMs.load());
    }
    return true;
}

void CScaleTestDlg::OnTimerTick()
{
    // A failed tare has already stopped the timer and shown its message, so the weights are not
    // read.
    if (!TarePass())
        return;
    for (std::size_t i = 0; i < m_scales.size(); ++i)
    {
        if (!IsEnabled(i))
            continue;
        const int number = static_cast<int>(i) + 1;
        double weight = 0.0;
        bool stable = false;
        CString text;
        // Reading stops at the first scale that fails, so the later scales go unlogged on that
        // tick.
        if (!m_scales[i]->ReadWeight(weight, stable))
        {
            m_timer.Stop();
            text.Format("Error reading data from scale %d.", number);
            AfxMessageBox(text);
            return;
        }
        text.Format("Time: %s, Scale# %d, Weight: %.1f, Stability: %d\r\n", Now().GetString(),
                    number, weight, stable ? 1 : 0);
        Append(text);
    }
}
