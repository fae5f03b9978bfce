#pragma once
// Watches the connections to database servers so that no database step can
// hold its caller for ever. A server that stops answering (a frozen process,
// a network that drops packets on the floor) leaves the driver waiting on its
// socket without a time-out: the driver's own keep-alives are answered by the
// server machine's network stack, whatever the server process does. Each
// blocking call on a watched connection is armed with the connection's
// time-out; when it runs out, the watch shuts the connection's socket down,
// the driver's wait ends with an error, and the connection counts as lost. A
// connection whose driver reports a broken link counts as lost as well.
// CDatabase opens a lost connection again on its next step.
//
// Connections without a socket (the embedded database) are only marked lost
// by their driver's errors; their waits are bounded by the driver's own busy
// time-out.

#include "base/String.h"

#include <chrono>
#include <string>
#include <vector>

class CDBException;

class CConnectionWatch
{
public:
    // A connection as the watch knows it: its driver handle, used only as a
    // key.
    using Connection = const void*;

    // The sockets a connection holds: those its open added to the process.
    static std::vector<int> OpenSockets();
    // Starts watching `connection` with the sockets it talks through and a
    // time-out in seconds (0 or less: never time out). Sets keep-alives on
    // its TCP sockets so that a server machine that vanishes is noticed.
    static void Watch(Connection connection, const std::vector<int>& sockets, int timeoutSeconds);
    static void Forget(Connection connection);
    // A number of its own for each connection the watch was told of (0 for
    // a handle it does not watch): a statement made on a connection that
    // was closed or opened again meanwhile went with it, even where the
    // handle's address came back for a new connection.
    static unsigned long Serial(Connection connection);
    static void SetTimeout(Connection connection, int timeoutSeconds);

    // Arms the watch for one blocking call on `connection`; nested guards
    // share the outermost one's deadline.
    class Guard
    {
    public:
        explicit Guard(Connection connection);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Connection m_connection;
    };

    // Looks at an error raised on `connection`: a call the watch cut short
    // becomes a time-out in the program's words, and a broken link marks the
    // connection lost. Either sets the exception's m_bConnectionLost.
    static void Classify(Connection connection, CDBException& error);
    // The program's words for a server that kept a step, or a log-in,
    // waiting for the whole time-out.
    static CString TimeoutText(int timeoutSeconds);
    static bool IsLost(Connection connection);
    static void MarkLost(Connection connection);
    // Whether a driver's error says that its link to the server is broken.
    static bool IsLinkError(const CDBException& error);
    // Whether it says that another program holds the database locked.
    static bool IsBusyError(const CDBException& error);
    // When `connection` last met another program's lock (a default time
    // point when never).
    static std::chrono::steady_clock::time_point LastBusy(Connection connection);
    // Notes the lock as met again; returns the driver's text of the wait
    // that failed.
    static CString MarkBusy(Connection connection);
    // When a call on `connection` was last cut short by its time-out.
    static std::chrono::steady_clock::time_point LastTimeout(Connection connection);
    // Whether another process holds an SQLite lock on the database file.
    static bool IsLockedByAnotherProcess(const std::string& path);
};
