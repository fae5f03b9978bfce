/*
 * Runs a loopback TCP proxy on its own thread. The constructor listens on a port the kernel picks
 * and starts Run, which accepts each client, connects it upstream and copies bytes both ways using
 * poll. The caller's thread steers it only through atomic flags (stop, refusing, frozen, drop),
 * and writes a byte to a pipe so that a poll waiting up to 50 ms wakes at once. DropAll blocks
 * until Run clears its flag; the destructor joins the thread.
 */
#include "odbc/testing/TcpProxy.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TcpProxy::TcpProxy(std::string upstreamHost, int upstreamPort)
    : m_host(std::move(upstreamHost)), m_upstreamPort(upstreamPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves port 0, so bind takes any free port; getsockname then reads which
    // one it was.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 16) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("the proxy cannot listen");
    socklen_t length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
}

TcpProxy::~TcpProxy()
{
    m_stop = true;
    // The byte wakes Run's poll so it sees m_stop without waiting out its timeout; join comes
    // before the closes, so no socket is closed while the thread still uses it.
    const char byte = 's';
    (void)!::write(m_wake[1], &byte, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void TcpProxy::DropAll()
{
    // Run clears this flag only after closing every pair, so the wait below ends once all
    // connections are gone.
    m_dropRequested = true;
    const char byte = 'd';
    (void)!::write(m_wake[1], &byte, 1);
    // Dropped once the proxy's thread has seen it.
    while (m_dropRequested)
        ::usleep(1000);
}

int TcpProxy::ConnectUpstream() const
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(m_host.c_str(), std::to_string(m_upstreamPort).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // Each address getaddrinfo returns is tried in turn and the first that connects is kept; -1
    // means the lookup failed or none connected.
    for (addrinfo* at = found; at != nullptr; at = at->ai_next)
    {
        fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd >= 0 && ::connect(fd, at->ai_addr, at->ai_addrlen) == 0)
            break;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

void TcpProxy::Run()
{
    std::vector<Pair> pairs;
    const auto closePair = [](Pair& pair)
    {
        ::close(pair.m_client);
        ::close(pair.m_server);
        pair.m_client = pair.m_server = -1;
    };
    while (!m_stop)
    {
        if (m_dropRequested)
        {
            for (Pair& pair : pairs)
                closePair(pair);
            pairs.clear();
            m_dropRequested = false;
        }
        std::vector<pollfd> polls;
        polls.push_back({m_wake[0], POLLIN, 0});
        polls.push_back({m_listener, POLLIN, 0});
        // While frozen, pair sockets are left out of the poll, so their data stays unread in the
        // kernel and nothing is forwarded, yet new clients are still accepted.
        const bool frozen = m_frozen;
        if (!frozen)
            for (const Pair& pair : pairs)
            {
                polls.push_back({pair.m_client, POLLIN, 0});
                polls.push_back({pair.m_server, POLLIN, 0});
            }
        if (::poll(polls.data(), polls.size(), 50) <= 0)
            continue;
        if (polls[0].revents & POLLIN)
        {
            char bytes[16];
            (void)!::read(m_wake[0], bytes, sizeof(bytes));
        }
        if (polls[1].revents & POLLIN)
        {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
            {
                // Refusing accepts the client and then closes it at once.
                const int server = m_refusing ? -1 : ConnectUpstream();
                if (server < 0)
                    ::close(client);
                else
                    pairs.push_back({client, server});
            }
        }
        if (frozen)
            continue;
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            Pair& pair = pairs[i];
            for (int side = 0; side < 2; ++side)
            {
                // The polls vector holds the wake pipe and listener first, then each pair's client
                // and server: pair 1's server is at 2 + 1*2 + 1 = 5.
                const pollfd& p = polls[2 + i * 2 + side];
                // A pair closed earlier in this round has m_client -1 and is skipped.
                if (pair.m_client < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[65536];
                const ssize_t got = ::read(p.fd, buffer, sizeof(buffer));
                const int to = side == 0 ? pair.m_server : pair.m_client;
                // End of stream, a read error or a short send closes both sockets, so each end
                // sees the other drop.
                if (got <= 0 || ::send(to, buffer, static_cast<size_t>(got), MSG_NOSIGNAL) != got)
                    closePair(pair);
            }
        }
        // Closed pairs are removed only after the loop, so polls indices stay matched to pairs
        // while it runs.
        std::erase_if(pairs, [](const Pair& pair) { return pair.m_client < 0; });
    }
    for (Pair& pair : pairs)
        closePair(pair);
}
