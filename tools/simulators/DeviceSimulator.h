#pragma once
// Serves a DeviceModel on a pseudo-terminal from a thread of its own: every
// byte the program writes goes to the model, and the model's answers go back
// on the line. Tests script the device through it: silence, a reply delay,
// raw bytes put on the line at once, the bytes the program sent, a COM
// number in the per-user port map, and the modem lines the program sees.

#include "simulators/DeviceModel.h"
#include "simulators/PseudoTerminal.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class DeviceSimulator
{
public:
    explicit DeviceSimulator(std::unique_ptr<DeviceModel> model);
    virtual ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    // Opens the pseudo-terminal and starts serving; false when no terminal
    // could be had.
    bool Start();
    // Stops serving, removes the COM number it was given and closes the line.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    const std::string& DevicePath() const { return m_terminal.DevicePath(); }

    // Points COM `number` at this device in the per-user map (until Stop).
    bool MapToComPort(int number);
    int ComPort() const { return m_comPort; }

    // Replies are dropped while silent; the bytes received are still kept.
    void SetSilent(bool silent) { m_silent = silent; }
    void SetReplyDelay(int ms) { m_replyDelayMs = ms; }
    // Puts bytes on the line now, as the device would send them unasked.
    void Inject(const std::string& bytes);
    // The modem status the program reads from this line (MS_* bits);
    // 0xFFFFFFFF restores "all on".
    void SetModemStatus(std::uint32_t status);

    // Everything the program wrote since the start or the last clear.
    std::string Received() const;
    void ClearReceived();
    // Waits until at least `count` bytes were received; false on time-out.
    bool WaitForReceived(std::size_t count, int timeoutMs) const;

protected:
    // Runs `change` on the model while the serving thread keeps off it.
    template <typename Model, typename Change> void Edit(Change&& change)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        change(static_cast<Model&>(*m_model));
    }
    template <typename Model, typename Query> auto Read(Query&& query) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return query(static_cast<const Model&>(*m_model));
    }

private:
    void Serve();
    void WriteOut(const std::string& bytes);

    std::unique_ptr<DeviceModel> m_model;
    PseudoTerminal m_terminal;
    std::thread m_thread;
    int m_wakeFd = -1;
    int m_comPort = 0;
    std::atomic<bool> m_silent{false};
    std::atomic<int> m_replyDelayMs{0};
    mutable std::mutex m_lock;
    mutable std::condition_variable m_receivedChanged;
    std::string m_received;
    std::mutex m_writeLock;
};
