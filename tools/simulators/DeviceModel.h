#pragma once
// What a simulated device does with the bytes the program sends: a plain
// state machine without any I/O, so tests and fuzz targets can drive it
// directly and DeviceSimulator can serve it on a pseudo-terminal.

#include <cstdint>
#include <map>
#include <string>

class DeviceModel
{
public:
    virtual ~DeviceModel() = default;

    // One byte from the program; what the device answers is appended to `reply`.
    void Receive(std::uint8_t byte, std::string& reply);
    // Called every few milliseconds while the device is served, for output
    // of its own accord; `nowMs` is the steady clock.
    virtual void Tick(std::int64_t nowMs, std::string& output) {}

    // Makes the device answer `command` (as the model names its commands)
    // with `raw` bytes instead of its own reply; an empty `raw` makes it
    // answer nothing. Stays until cleared.
    void SetReplyOverride(const std::string& command, std::string raw);
    void ClearReplyOverrides() { m_overrides.clear(); }

protected:
    virtual void OnByte(std::uint8_t byte, std::string& reply) = 0;
    // Appends the reply to `command`: the override when there is one, else `own`.
    void Answer(const std::string& command, const std::string& own, std::string& reply) const;

private:
    std::map<std::string, std::string> m_overrides;
};
