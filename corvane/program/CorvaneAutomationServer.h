#pragma once
// The program as an automation server: it serves its automation object to
// the one client that started it (or, started by hand, to one client after
// the other at the address it prints, until Close), fires the connection-lost event
// on the user-interface thread, and ends the program when the client goes
// while the window is hidden (a client that showed the window leaves it to
// the person who works in it, as COM leaves a server under user control).
//
// While the main window is hidden nobody can see a message box: the boxes
// go to standard error with their default answer, so no question holds an
// automation client for ever (a calibration wizard the client runs is
// worked by a person, and shows its boxes).

#include "base/MessageBox.h"
#include "base/String.h"

#include <memory>
#include <vector>

class CAutomationServerHost;
class CCorvaneApp;
class CCorvaneInterface;

class CCorvaneAutomationServer
{
public:
    // From here on a box nobody can see goes to standard error (also the
    // ones start-up may show before the server listens).
    explicit CCorvaneAutomationServer(CCorvaneApp& app);
    ~CCorvaneAutomationServer();
    CCorvaneAutomationServer(const CCorvaneAutomationServer&) = delete;
    CCorvaneAutomationServer& operator=(const CCorvaneAutomationServer&) = delete;

    // Listens on `socketPath`, or on a new socket whose address goes to
    // standard output as one line.
    bool Start(const CString& socketPath, CString& error);

    static void SetWindowShown(bool shown);
    // Message boxes are shown (the window is visible or a person works a
    // dialog the client started).
    static bool IsSomeoneWatching();
    // The texts of the boxes nobody saw since the last call, oldest first
    // (an automation call's failure hands them to its client).
    static std::vector<CString> TakeUnseenMessages();
    struct InteractiveScope
    {
        InteractiveScope();
        ~InteractiveScope();
        InteractiveScope(const InteractiveScope&) = delete;
        InteractiveScope& operator=(const InteractiveScope&) = delete;
    };

private:
    void OnClientGone();

    CCorvaneApp& m_app;
    std::unique_ptr<CCorvaneInterface> m_pObject;
    std::unique_ptr<CAutomationServerHost> m_pHost;
    MessageBoxHandler m_previousHandler;
    bool m_bServesSuccessiveClients = false;
};
