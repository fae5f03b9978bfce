#include "ui/testing/ModalScript.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/time.h>
#include <wx/toplevel.h>

ModalScript::ModalScript(int stepTimeoutMs) : m_stepTimeoutMs(stepTimeoutMs), m_timer(this)
{
    Bind(wxEVT_TIMER, &ModalScript::OnTick, this);
}

ModalScript::~ModalScript()
{
    m_timer.Stop();
}

ModalScript& ModalScript::Step(const std::string& name, Check when, Action action)
{
    m_steps.push_back({name, std::move(when), std::move(action)});
    return *this;
}

void ModalScript::Start()
{
    m_stepStartMs = wxGetLocalTimeMillis().GetValue();
    m_timer.Start(25);
}

wxWindow* ModalScript::FindTopLevel(const std::function<bool(wxWindow*)>& match)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && match(window))
            return window;
    return nullptr;
}

void ModalScript::CloseInnermostModal()
{
    // One window a call, the innermost first: ending an outer modal loop
    // while an inner one runs would end the inner loop in its place, and
    // the outer window would then wait for ever. The script's timer calls
    // again until none is left.
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it)
    {
        if (auto* dialog = dynamic_cast<wxDialog*>(*it); dialog && dialog->IsModal())
        {
            dialog->EndModal(wxID_CANCEL);
            return;
        }
    }
}

void ModalScript::OnTick(wxTimerEvent&)
{
    if (!m_failed.empty())
    {
        CloseInnermostModal();
        return;
    }
    if (m_running || Finished())
        return;
    Entry& step = m_steps[m_next];
    if (step.when())
    {
        ++m_next;
        m_stepStartMs = wxGetLocalTimeMillis().GetValue();
        m_running = true;
        // Posted: the action may run a modal loop while later steps go on.
        CallAfter(
            [this, action = step.action]
            {
                m_running = false;
                action();
            });
        return;
    }
    if (wxGetLocalTimeMillis().GetValue() - m_stepStartMs > m_stepTimeoutMs)
    {
        m_failed = step.name;
        ADD_FAILURE() << "step timed out: " << step.name;
        m_next = m_steps.size();
        CloseInnermostModal();
    }
}
