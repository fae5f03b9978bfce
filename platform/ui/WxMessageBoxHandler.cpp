#include "ui/WxMessageBoxHandler.h"

#include "base/MessageBox.h"
#include "ui/MessageBoxDialog.h"
#include "ui/UiThread.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <mutex>

namespace
{

std::mutex g_lock;
bool g_installed = false;
MessageBoxHandler g_previous;

// The box belongs over the window the user works in: the newest modal
// dialog when one runs (a box under the main window's dialog would stay
// behind it), else the main window, else any window on the screen. A box
// without a parent may open behind a window mapped after it.
wxWindow* BoxParent()
{
    wxWindow* modal = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
    {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsShown() && dialog->IsModal())
            modal = dialog;
    }
    if (modal != nullptr)
        return modal;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (top != nullptr && top->IsShown())
        return top;
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (window->IsShown())
            return window;
    }
    return nullptr;
}

// A box waits for the user: over a busy cursor (a long step that reports on
// its way) it shows the normal pointer, and the busy one comes back after.
int ShowBox(const CString& text, const CString& caption, UINT type)
{
    wxBusyCursorSuspender normalPointer;
    CMessageBoxDialog box(BoxParent(), text, caption, type);
    return box.DoModal();
}

} // namespace

int ShowWxMessageBox(const CString& text, const CString& caption, UINT type)
{
    if (!IsUiThread() && (type & MB_TYPEMASK) == MB_OK)
    {
        // A box with only OK has nothing to tell its worker, and a worker
        // held until the click could hold a UI thread that waits for it.
        PostToUiThread([text, caption, type] { ShowBox(text, caption, type); });
        return IDOK;
    }
    int answer = DefaultMessageBoxAnswer(type);
    RunOnUiThreadAndWait([&] { answer = ShowBox(text, caption, type); });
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
