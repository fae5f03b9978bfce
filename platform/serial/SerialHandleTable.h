#pragma once
// The open serial devices by handle. Handles are small numbers that are
// never null and never INVALID_HANDLE_VALUE; a closed handle is not reused
// while others are free.

#include "serial/SerialDevice.h"

#include <map>
#include <memory>
#include <mutex>

class SerialHandleTable
{
public:
    static SerialHandleTable& Instance();

    HANDLE Add(std::shared_ptr<SerialDevice> device);
    // The device of `handle`, or null with ERROR_INVALID_HANDLE set.
    std::shared_ptr<SerialDevice> Find(HANDLE handle);
    // Takes the device out of the table; null when the handle is unknown.
    std::shared_ptr<SerialDevice> Remove(HANDLE handle);

private:
    SerialHandleTable() = default;

    std::mutex m_lock;
    std::map<std::uintptr_t, std::shared_ptr<SerialDevice>> m_devices;
    std::uintptr_t m_next = kFirstHandle;

    static constexpr std::uintptr_t kFirstHandle = 0x5E0000;
    static constexpr std::uintptr_t kHandleStep = 4;
    static constexpr std::uintptr_t kLastHandle = 0x5EFFFC;
};
