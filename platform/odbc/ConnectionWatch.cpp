/*
 * Keeps one process-wide table, keyed by driver handle, of each database connection's sockets,
 * time-out and state, plus a detached thread that cuts short calls running past their deadline.
 * Connect registers a connection with Watch, a Guard arms its deadline around each blocking call
 * and wakes the thread, and the thread shuts the sockets down once a deadline passes. Classify
 * then reads the flags the thread set to turn the driver's error into a time-out or a lost link.
 * The busy and time-out times it records let later steps fail at once. Every access to the table
 * goes through the one mutex, which Run holds except while it waits.
 */
#include "odbc/ConnectionWatch.h"

#include "odbc/DBException.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// State of one watched connection. Watch replaces it whole, so a handle whose address comes back
// for a new connection starts with no stale flags.
struct Watched
{
    std::vector<int> m_sockets;
    int m_nTimeoutSeconds = 0;
    // The number of Guards alive on the connection. Only the first one sets the deadline, and the
    // thread looks at the entry only while this is above zero.
    int m_nDepth = 0;
    Clock::time_point m_deadline;
    // The thread sets this when it shuts the sockets down, and the next outermost Guard clears it,
    // so it tells Classify whether the current call was the one cut short.
    bool m_bFired = false;
    // Once set, this stays set: nothing here clears it except Watch replacing the entry.
    bool m_bLost = false;
    Clock::time_point m_lastBusy;
    CString m_strBusyText;
    Clock::time_point m_lastTimeout;
    // Unique for each registration, counting from 1; 0 is left for handles the table does not
    // hold.
    unsigned long m_nSerial = 0;
};

// The one watch of the process. Never destroyed: its thread may be waiting
// when the program ends.
struct Watch
{
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<CConnectionWatch::Connection, Watched> m_connections;
    unsigned long m_nLastSerial = 0;
    bool m_bThreadStarted = false;

    // Called with the mutex held (from the Guard constructor), so checking and setting the flag is
    // one step and at most one thread is started.
    void EnsureThread()
    {
        if (m_bThreadStarted)
            return;
        m_bThreadStarted = true;
        std::thread([this] { Run(); }).detach();
    }

    // Each wake scans every entry. An armed entry whose deadline has passed is fired; the others
    // give the earliest deadline still ahead, which becomes the end of the wait. With nothing
    // armed, it waits until a Guard notifies. Entries at depth zero, with no time-out or already
    // fired are skipped, so a call that ends before its deadline is simply no longer looked at.
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;)
        {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (auto& [handle, watched] : m_connections)
            {
                if (watched.m_nDepth == 0 || watched.m_nTimeoutSeconds <= 0 || watched.m_bFired)
                    continue;
                // Example: a 30-second time-out armed at t gives a deadline of t+30. A wake at
                // t+30 or later fires it; a wake at t+12 makes t+30 the next wake-up.
                if (watched.m_deadline <= now)
                {
                    // The socket is shut down, not closed: its number stays
                    // the driver's, and the driver's wait ends at once.
                    watched.m_bFired = true;
                    watched.m_bLost = true;
                    watched.m_lastTimeout = now;
                    for (const int socket : watched.m_sockets)
                        ::shutdown(socket, SHUT_RDWR);
                }
                else if (watched.m_deadline < next)
                    next = watched.m_deadline;
            }
            if (next == Clock::time_point::max())
                m_changed.wait(lock);
            else
                m_changed.wait_until(lock, next);
        }
    }
};

// Created on first use by a function-local static, whose initialisation the language makes
// thread-safe. The heap object is never deleted, so it is still there for its thread.
Watch& TheWatch()
{
    static Watch* const watch = new Watch;
    return *watch;
}

// A descriptor counts only if fstat succeeds on it and reports a socket; files, pipes and closed
// numbers are rejected.
bool IsSocket(int fd)
{
    struct stat info = {};
    return ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

// Only IPv4 and IPv6 sockets are changed; a Unix-domain socket keeps its defaults. With these
// values, a peer that stops answering probes is found dead after 10 s idle plus 3 probes 5 s
// apart, about 25 s. The setsockopt results are not checked.
void SetKeepAlive(int socket, int timeoutSeconds)
{
    int domain = 0;
    socklen_t length = sizeof(domain);
    if (::getsockopt(socket, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 ||
        (domain != AF_INET && domain != AF_INET6))
        return;
    const int on = 1;
    const int idle = 10;
    const int interval = 5;
    const int count = 3;
    ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
    ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));
    ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval));
    ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count));
    // Only a positive time-out sets TCP_USER_TIMEOUT, which is in milliseconds: 30 seconds becomes
    // 30000.
    if (timeoutSeconds > 0)
    {
        // Data the server's machine never acknowledges ends the link too.
        const unsigned int userTimeout = static_cast<unsigned int>(timeoutSeconds) * 1000U;
        ::setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof(userTimeout));
    }
}

// Only the text is lower-cased, so the part must already be lower case, as every caller's is.
bool Contains(const CString& text, const char* part)
{
    CString lower = text;
    lower.MakeLower();
    return lower.Find(part) >= 0;
}
} // namespace

// Lists the sockets the process holds right now from the numbers in /proc/self/fd. Connect takes
// the difference of two such lists around the driver's open. The result is empty when the
// directory cannot be opened.
std::vector<int> CConnectionWatch::OpenSockets()
{
    std::vector<int> sockets;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return sockets;
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder))
    {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Names that are not whole numbers ("." and "..") are skipped, as is the descriptor
        // opendir holds for this listing.
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        if (IsSocket(static_cast<int>(fd)))
            sockets.push_back(static_cast<int>(fd));
    }
    ::closedir(folder);
    return sockets;
}

// Keep-alives are set before the lock is taken, since they touch only the sockets. Re-registering
// a handle resets its depth, flags, and busy and time-out times, and gives it a new serial.
void CConnectionWatch::Watch(Connection connection, const std::vector<int>& sockets,
                             int timeoutSeconds)
{
    for (const int socket : sockets)
        SetKeepAlive(socket, timeoutSeconds);
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    Watched& watched = watch.m_connections[connection];
    watched = Watched{};
    watched.m_sockets = sockets;
    watched.m_nTimeoutSeconds = timeoutSeconds;
    watched.m_nSerial = ++watch.m_nLastSerial;
}

void CConnectionWatch::Forget(Connection connection)
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    watch.m_connections.erase(connection);
}

unsigned long CConnectionWatch::Serial(Connection connection)
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    const auto found = watch.m_connections.find(connection);
    return found == watch.m_connections.end() ? 0 : found->second.m_nSerial;
}

// Applies to the next outermost Guard; a deadline already armed keeps its old value. Unknown
// handles are ignored.
void CConnectionWatch::SetTimeout(Connection connection, int timeoutSeconds)
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    const auto found = watch.m_connections.find(connection);
    if (found == watch.m_connections.end())
        return;
    found->second.m_nTimeoutSeconds = timeoutSeconds;
    for (const int socket : found->second.m_sockets)
        SetKeepAlive(socket, timeoutSeconds);
}

// Does nothing for an unknown handle. Only the outermost guard (depth going from 0 to 1) clears
// the fired flag and sets the deadline. A connection with no time-out or no sockets is counted but
// never armed, so the thread is not started for it.
CConnectionWatch::Guard::Guard(Connection connection) : m_connection(connection)
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    const auto found = watch.m_connections.find(connection);
    if (found == watch.m_connections.end())
        return;
    Watched& watched = found->second;
    if (watched.m_nDepth++ > 0)
        return;
    watched.m_bFired = false;
    if (watched.m_nTimeoutSeconds <= 0 || watched.m_sockets.empty())
        return;
    watched.m_deadline = Clock::now() + std::chrono::seconds(watched.m_nTimeoutSeconds);
    watch.EnsureThread();
    watch.m_changed.notify_all();
}

// Only lowers the depth. No notify is needed, because the thread skips an entry at depth zero on
// its next wake.
CConnectionWatch::Guard::~Guard()
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    const auto found = watch.m_connections.find(m_connection);
    if (found != watch.m_connections.end() && found->second.m_nDepth > 0)
        --found->second.m_nDepth;
}

// The flags are copied under the lock, and the lock is released before the text is built; it is
// taken again only to record a busy error. Example: a fired 30-second wait with driver text X
// becomes the time-out sentence, a line break, then X, and sets m_bTimedOut and m_bConnectionLost.
void CConnectionWatch::Classify(Connection connection, CDBException& error)
{
    bool fired = false;
    int timeout = 0;
    {
        ::Watch& watch = TheWatch();
        std::lock_guard lock(watch.m_mutex);
        const auto found = watch.m_connections.find(connection);
        if (found != watch.m_connections.end())
        {
            fired = found->second.m_bFired;
            timeout = found->second.m_nTimeoutSeconds;
        }
    }
    if (fired)
    {
        CString text = TimeoutText(timeout);
        if (!error.m_strError.IsEmpty())
            text += "\n" + error.m_strError;
        error.m_strError = text;
        error.m_bTimedOut = true;
    }
    // Judged on the text after any time-out sentence was put in front of it; that combined text is
    // what MarkBusy returns later.
    if (IsBusyError(error))
    {
        error.m_bBusy = true;
        ::Watch& watch = TheWatch();
        std::lock_guard lock(watch.m_mutex);
        const auto found = watch.m_connections.find(connection);
        if (found != watch.m_connections.end())
        {
            found->second.m_lastBusy = Clock::now();
            found->second.m_strBusyText = error.m_strError;
        }
    }
    if (fired || IsLinkError(error))
    {
        error.m_bConnectionLost = true;
        MarkLost(connection);
    }
}

// Also used by CDatabase::Reconnect for a log-in that ran out its time-out.
CString CConnectionWatch::TimeoutText(int timeoutSeconds)
{
    CString text;
    text.Format("The database server did not answer within %d seconds, so the program stopped "
                "waiting for it.",
                timeoutSeconds);
    return text;
}

bool CConnectionWatch::IsLost(Connection connection)
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    const auto found = watch.m_connections.find(connection);
    return found != watch.m_connections.end() && found->second.m_bLost;
}

void CConnectionWatch::MarkLost(Connection connection)
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    const auto found = watch.m_connections.find(connection);
    if (found != watch.m_connections.end())
        found->second.m_bLost = true;
}

// Example: 08S01 matches on its first two characters and 57P01 on its first four; HYT01 is ODBC's
// connection time-out state. Otherwise the lower-cased text is searched for the listed phrases.
bool CConnectionWatch::IsLinkError(const CDBException& error)
{
    // SQLSTATE class 08 is a connection exception; 57P01 to 57P03 are a
    // server that shuts down or is starting. psqlODBC reports some broken
    // links only in its text.
    const CString& state = error.m_strSqlState;
    if (state.Left(2) == "08" || state.Left(4) == "57P0" || state == "HYT01")
        return true;
    const CString& text = error.m_strError;
    return Contains(text, "connection lost") || Contains(text, "no connection to the server") ||
           Contains(text, "server closed the connection") ||
           Contains(text, "could not send data to server") ||
           Contains(text, "could not receive data from server") ||
           Contains(text, "terminating connection") || Contains(text, "connection is dead") ||
           Contains(text, "the connection has been closed");
}

bool CConnectionWatch::IsBusyError(const CDBException& error)
{
    return Contains(error.m_strError, "database is locked") ||
           Contains(error.m_strError, "database is busy") ||
           Contains(error.m_strError, "database table is locked");
}

std::chrono::steady_clock::time_point CConnectionWatch::LastBusy(Connection connection)
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    const auto found = watch.m_connections.find(connection);
    return found == watch.m_connections.end() ? Clock::time_point() : found->second.m_lastBusy;
}

// Returns false when the file cannot be stat'ed. A /proc/locks line holds an id, the class, mode,
// access, pid, major:minor:inode, start and end; a waiting lock's line has "->" after the id,
// which is skipped. Only POSIX locks of other process ids count, matched to the file by the inode
// after the last colon.
bool CConnectionWatch::IsLockedByAnotherProcess(const std::string& path)
{
    // SQLite locks its file with POSIX record locks on the bytes from
    // 0x40000000 (pending, reserved, then the shared range). They are read
    // from /proc/locks: opening the file to ask would drop this process's
    // own locks on it when closed.
    constexpr unsigned long long kFirst = 0x40000000ULL;
    constexpr unsigned long long kLast = kFirst + 511;
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    const long self = static_cast<long>(::getpid());
    while (std::getline(locks, line))
    {
        std::istringstream fields(line);
        std::string number, kind, mode, access, device, start, end;
        long pid = 0;
        if (!(fields >> number >> kind))
            continue;
        if (kind == "->")
            fields >> kind;
        if (!(fields >> mode >> access >> pid >> device >> start >> end) || kind != "POSIX" ||
            pid == self || pid <= 0)
            continue;
        const std::size_t colon = device.rfind(':');
        if (colon == std::string::npos ||
            std::strtoull(device.c_str() + colon + 1, nullptr, 10) != info.st_ino)
            continue;
        const unsigned long long from = std::strtoull(start.c_str(), nullptr, 10);
        // EOF means a lock up to the file's end and is taken as the largest value. Two ranges meet
        // when each starts no later than the other ends: a lock from kFirst+100 to EOF counts,
        // while one ending at kFirst-1 does not.
        const unsigned long long to =
            end == "EOF" ? ~0ULL : std::strtoull(end.c_str(), nullptr, 10);
        if (from <= kLast && to >= kFirst)
            return true;
    }
    return false;
}

// Renews the busy time, so the 2-second window in CDatabase::FailWhileLocked starts again. An
// unknown handle gives an empty text.
CString CConnectionWatch::MarkBusy(Connection connection)
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    const auto found = watch.m_connections.find(connection);
    if (found == watch.m_connections.end())
        return CString();
    found->second.m_lastBusy = Clock::now();
    return found->second.m_strBusyText;
}

// The thread records this at the moment it fires.
std::chrono::steady_clock::time_point CConnectionWatch::LastTimeout(Connection connection)
{
    ::Watch& watch = TheWatch();
    std::lock_guard lock(watch.m_mutex);
    const auto found = watch.m_connections.find(connection);
    return found == watch.m_connections.end() ? Clock::time_point() : found->second.m_lastTimeout;
}
