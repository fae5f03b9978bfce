#include "ui/WxMessageBoxHandler.h"

#include "base/MessageBox.h"
#include "ui/MessageBoxDialog.h"
#include "ui/UiThread.h"

#include <wx/app.h>

#include <mutex>

namespace
{

std::mutex g_lock;
bool g_installed = false;
MessageBoxHandler g_previous;

wxWindow* BoxParent()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return (top != nullptr && top->IsShown()) ? top : nullptr;
}

} // namespace

int ShowWxMessageBox(const CString& text, const CString& caption, UINT type)
{
    int answer = DefaultMessageBoxAnswer(type);
    RunOnUiThreadAndWait(
        [&]
        {
            CMessageBoxDialog box(BoxParent(), text, caption, type);
            answer = box.DoModal();
        });
    return answer;
}

void InstallWxMessageBoxHandler()
{
    std::lock_guard<std::mutex> guard(g_lock);
    MessageBoxHandler previous = SetMessageBoxHandler(&ShowWxMessageBox);
    if (!g_installed)
        g_previous = std::move(previous);
    g_installed = true;
}

void UninstallWxMessageBoxHandler()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_installed)
        return;
    SetMessageBoxHandler(std::move(g_previous));
    g_previous = nullptr;
    g_installed = false;
}
