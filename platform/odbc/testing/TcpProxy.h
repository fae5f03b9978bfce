#pragma once
// A TCP proxy in front of the test's PostgreSQL server that plays the server's
// outages: it drops every connection (a server that restarts), refuses new
// ones (a server that is down), or stops forwarding while keeping the
// connections open (a frozen server: the client's data is acknowledged and
// never answered).

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TcpProxy
{
public:
    TcpProxy(std::string upstreamHost, int upstreamPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int Port() const { return m_port; }
    // Closes every connection now open.
    void DropAll();
    // Refused: new connections are closed at once.
    void SetRefusing(bool refusing) { m_refusing = refusing; }
    // Frozen: nothing is forwarded either way.
    void SetFrozen(bool frozen) { m_frozen = frozen; }

private:
    struct Pair
    {
        int m_client = -1;
        int m_server = -1;
    };
    void Run();
    int ConnectUpstream() const;

    std::string m_host;
    int m_upstreamPort;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<bool> m_frozen{false};
    std::atomic<bool> m_dropRequested{false};
    std::thread m_thread;
};
