/*
 * Maps the opaque handles that the serial calls hand out to their open devices. One mutex guards
 * the map and the next candidate handle. Handles advance by a fixed step through a bounded range
 * and wrap to the first after the last, skipping any that are still in use.
 */
#include "serial/SerialHandleTable.h"

// Built on first use and shared by every thread for the rest of the run.
SerialHandleTable& SerialHandleTable::Instance()
{
    static SerialHandleTable table;
    return table;
}

HANDLE SerialHandleTable::Add(std::shared_ptr<SerialDevice> device)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Skips handles that are still open. After kLastHandle the search starts again at
    // kFirstHandle, so a closed handle comes back only once the range wraps.
    while (m_devices.count(m_next))
        m_next = m_next >= kLastHandle ? kFirstHandle : m_next + kHandleStep;
    const std::uintptr_t id = m_next;
    // Moves past the handle just issued, so the next Add starts after it even when it is closed
    // soon.
    m_next = m_next >= kLastHandle ? kFirstHandle : m_next + kHandleStep;
    m_devices.emplace(id, std::move(device));
    return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<SerialDevice> SerialHandleTable::Find(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_devices.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == m_devices.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second;
}

std::shared_ptr<SerialDevice> SerialHandleTable::Remove(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_devices.find(reinterpret_cast<std::uintptr_t>(handle));
    // No last error is set here; CloseHandle sets ERROR_INVALID_HANDLE itself.
    if (found == m_devices.end())
        return nullptr;
    std::shared_ptr<SerialDevice> device = std::move(found->second);
    m_devices.erase(found);
    return device;
}
