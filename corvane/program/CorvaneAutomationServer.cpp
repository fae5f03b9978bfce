/*
 * Holds the state shared by the automation server and its message-box handler: whether the main
 * window is shown, how many interactive scopes are open, and the texts of boxes nobody saw. The
 * constructor installs a handler that shows a box through the previous handler only while
 * IsSomeoneWatching; otherwise the text goes to standard error and the queue, and the box type's
 * default answer is returned. Start creates the automation object and its host and listens.
 * OnClientGone clears the application's object pointer and, for a single-client server with no
 * visible window, ends acquisition and the program.
 */
#include "program/CorvaneAutomationServer.h"

#include "document/CorvaneDoc.h"
#include "com/AutomationServerHost.h"
#include "program/CorvaneApp.h"
#include "program/CorvaneInterface.h"
#include "program/MainFrame.h"

#include <wx/app.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <cstdio>

namespace
{
// Atomic because the box handler that reads it may run on the acquisition thread.
std::atomic<bool> g_windowShown{false};
// A count, not a flag, so nested scopes leave the boxes shown until the last one ends.
std::atomic<int> g_interactive{0};
// Boxes may come from the acquisition thread too.
std::mutex g_unseenLock;
std::vector<CString> g_unseen;

} // namespace

CCorvaneAutomationServer::InteractiveScope::InteractiveScope()
{
    ++g_interactive;
}

CCorvaneAutomationServer::InteractiveScope::~InteractiveScope()
{
    --g_interactive;
}

void CCorvaneAutomationServer::SetWindowShown(bool shown)
{
    g_windowShown = shown;
}

std::vector<CString> CCorvaneAutomationServer::TakeUnseenMessages()
{
    std::lock_guard<std::mutex> guard(g_unseenLock);
    // The queue is swapped out under the lock, so each unseen text is returned exactly once.
    return std::exchange(g_unseen, {});
}

bool CCorvaneAutomationServer::IsSomeoneWatching()
{
    return g_windowShown.load() || g_interactive.load() > 0;
}

CCorvaneAutomationServer::CCorvaneAutomationServer(CCorvaneApp& app) : m_app(app)
{
    SetWindowShown(false);
    // SetMessageBoxHandler returns the handler it replaces; installing an empty one first yields
    // that handler, which the wrapper then captures by value.
    m_previousHandler = SetMessageBoxHandler({});
    SetMessageBoxHandler(
        [previous = m_previousHandler](const CString& text, const CString& caption, UINT type)
        {
            if (IsSomeoneWatching() && previous)
                return previous(text, caption, type);
            std::fprintf(stderr, "corvane: %s\n", text.ToUtf8().c_str());
            {
                std::lock_guard<std::mutex> guard(g_unseenLock);
                g_unseen.push_back(text);
            }
            // Returning the default answer lets the code that asked carry on without anyone
            // answering.
            return DefaultMessageBoxAnswer(type);
        });
}

CCorvaneAutomationServer::~CCorvaneAutomationServer()
{
    // The host holds a reference to the object, so it is destroyed first; restoring the previous
    // handler comes last.
    m_pHost.reset();
    m_pObject.reset();
    SetMessageBoxHandler(m_previousHandler);
}

bool CCorvaneAutomationServer::Start(const CString& socketPath, CString& error)
{
    m_pObject = std::make_unique<CCorvaneInterface>();
    m_pHost = std::make_unique<CAutomationServerHost>(*m_pObject);
    m_pHost->m_onClientGone = [this] { OnClientGone(); };
    m_pHost->m_onClientConnected = [this] { m_app.m_pAutomationObject = m_pObject.get(); };
    // Started by hand, for scripts: each call of a script's tool may be a
    // client of its own, so the instance outlives them and ends on Close.
    m_bServesSuccessiveClients = socketPath.IsEmpty();
    m_pHost->SetServesSuccessiveClients(m_bServesSuccessiveClients);
    // After a failed listen both members are released, leaving the server as it was before Start.
    if (!m_pHost->Listen(socketPath, error))
    {
        m_pHost.reset();
        m_pObject.reset();
        return false;
    }
    if (socketPath.IsEmpty())
    {
        // Flushed at once so whoever reads the program's output through a pipe gets the address
        // line without waiting.
        std::printf("%s\n", m_pHost->GetAddress().ToUtf8().c_str());
        std::fflush(stdout);
    }
    return true;
}

void CCorvaneAutomationServer::OnClientGone()
{
    // No event may reach a client that is gone.
    if (m_app.m_pAutomationObject == m_pObject.get())
        m_app.m_pAutomationObject = nullptr;
    if (m_bServesSuccessiveClients)
        return;
    CMainFrame* frame = m_app.GetMainFrame();
    if (frame != nullptr && frame->IsShown())
        return;
    if (CCorvaneDoc* doc = m_app.GetDocument())
    {
        doc->StopAcquisition();
        // Clearing the modified flag keeps the frame's close from asking a save question nobody
        // can see.
        doc->SetModifiedFlag(FALSE);
    }
    if (frame != nullptr)
        frame->Destroy();
    else if (wxTheApp != nullptr)
        wxTheApp->ExitMainLoop();
}
