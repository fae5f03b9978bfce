/*
 * Routes every message box through one handler, kept with the default caption in a function-local
 * static state that a mutex guards. Without a handler, the text is printed to standard error and
 * the style's default button is the answer.
 */
#include "base/MessageBox.h"

#include "base/StringTable.h"

#include <cstdio>
#include <mutex>

namespace
{

struct State
{
    std::mutex lock;
    MessageBoxHandler handler;
    // This is the caption for boxes without their own, until AfxSetAppName changes it.
    CString appName = "Corvane";
};

State& TheState()
{
    static State state;
    return state;
}

int ShowOnStandardError(const CString& text, const CString& caption, UINT type)
{
    std::fprintf(stderr, "%s: %s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    return DefaultMessageBoxAnswer(type);
}

} // namespace

int DefaultMessageBoxAnswer(UINT type)
{
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},      {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const UINT kind = type & MB_TYPEMASK;
    // Example: MB_YESNO with MB_DEFBUTTON2 is kind 4, button 1, which gives IDNO. A default button
    // past a box's last one repeats the last answer, and unknown styles answer IDOK.
    const UINT button = (type & MB_DEFMASK) >> 8;
    if (kind > 5 || button > 2)
        return IDOK;
    return buttons[kind][button];
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    MessageBoxHandler previous = std::move(state.handler);
    state.handler = std::move(handler);
    return previous;
}

void AfxSetAppName(const CString& name)
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.appName = name;
}

CString AfxGetAppName()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.appName;
}

int MessageBox(HWND, const char* text, const char* caption, UINT type)
{
    MessageBoxHandler handler;
    CString title;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> guard(state.lock);
        handler = state.handler;
        // Handler and caption are copied under the lock, so a concurrent SetMessageBoxHandler
        // cannot change them during this call.
        title = caption ? CString(caption) : state.appName;
    }
    // The handler runs outside the lock: it may block on the GUI thread for
    // as long as the user takes.
    if (!handler)
        return ShowOnStandardError(text, title, type);
    return handler(CString(text), title, type);
}

int AfxMessageBox(const CString& text, UINT type, UINT)
{
    return MessageBox(nullptr, text, nullptr, type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT)
{
    CString text;
    // An identifier with no loaded string still produces a box that names its number.
    if (!AfxLoadString(stringId, text))
        text.Format("Message %u", stringId);
    return AfxMessageBox(text, type);
}
