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
    if (!IsUiThread() && (type & MB_TYPEMASK) == MB_OK)
    {
        // A box with only OK has nothing to tell its worker, and a worker
        // held until the click could hold a UI thread that waits for it.
        PostToUiThread(
            [text, caption, type]
            {
                CMessageBoxDialog box(BoxParent(), text, caption, type);
                box.DoModal();
            });
        return IDOK;
    }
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
