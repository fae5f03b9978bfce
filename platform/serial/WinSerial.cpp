/*
 * Win32 serial entry points. Each one checks its arguments, finds the device through the handle
 * table and passes the call on to SerialDevice. CreateFile resolves a COM name through
 * SerialPortTable before opening the device. Each call holds its own shared_ptr to the device
 * while it runs, so the device object outlives a CloseHandle made meanwhile on another thread.
 */
#include "serial/WinSerial.h"

#include "serial/SerialHandleTable.h"
#include "serial/SerialPortTable.h"

namespace
{

std::shared_ptr<SerialDevice> DeviceOf(HANDLE handle)
{
    // Null and INVALID_HANDLE_VALUE are never in the table; rejecting them here spares the lookup.
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return SerialHandleTable::Instance().Find(handle);
}

BOOL Invalid()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

HANDLE CreateFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                  SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                  DWORD flagsAndAttributes, HANDLE templateFile)
{
    if (!fileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Only opening an existing port in blocking mode is served. Any other disposition is an
    // invalid parameter, and overlapped I/O is reported as not supported.
    if (creationDisposition != OPEN_EXISTING || (flagsAndAttributes & FILE_FLAG_OVERLAPPED))
    {
        SetLastError(creationDisposition != OPEN_EXISTING ? ERROR_INVALID_PARAMETER
                                                          : ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    // The access and share modes are not consulted. Names that are not COM names, such as "LPT1"
    // or "COM0", end as file not found.
    const int number = SerialPortTable::ParseComName(fileName);
    std::string path;
    // Resolve refreshes the numbering, so a device plugged in since the last listing can be opened
    // at once.
    if (number == 0 || !SerialPortTable::Resolve(number, path))
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<SerialDevice> device = SerialDevice::Open(path);
    if (!device)
        return INVALID_HANDLE_VALUE;
    SetLastError(ERROR_SUCCESS);
    return SerialHandleTable::Instance().Add(std::move(device));
}

BOOL CloseHandle(HANDLE handle)
{
    const std::shared_ptr<SerialDevice> device =
        handle == INVALID_HANDLE_VALUE ? nullptr : SerialHandleTable::Instance().Remove(handle);
    if (!device)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    device->Close();
    return TRUE;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              OVERLAPPED* overlapped)
{
    DWORD done = 0;
    // The count is zeroed first, so it reads 0 on every early failure.
    if (bytesRead)
        *bytesRead = 0;
    // A zero-length read or write may pass a null buffer.
    if (overlapped || (!buffer && bytesToRead > 0))
        return Invalid();
    const auto device = DeviceOf(handle);
    if (!device)
        return FALSE;
    const BOOL result = device->Read(buffer, bytesToRead, done);
    if (bytesRead)
        *bytesRead = done;
    return result;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               OVERLAPPED* overlapped)
{
    DWORD done = 0;
    if (bytesWritten)
        *bytesWritten = 0;
    if (overlapped || (!buffer && bytesToWrite > 0))
        return Invalid();
    const auto device = DeviceOf(handle);
    if (!device)
        return FALSE;
    const BOOL result = device->Write(buffer, bytesToWrite, done);
    if (bytesWritten)
        *bytesWritten = done;
    return result;
}

BOOL GetCommState(HANDLE handle, LPDCB dcb)
{
    if (!dcb)
        return Invalid();
    const auto device = DeviceOf(handle);
    return device ? device->GetState(*dcb) : FALSE;
}

BOOL SetCommState(HANDLE handle, LPDCB dcb)
{
    if (!dcb)
        return Invalid();
    const auto device = DeviceOf(handle);
    return device ? device->SetState(*dcb) : FALSE;
}

BOOL GetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts)
{
    if (!timeouts)
        return Invalid();
    const auto device = DeviceOf(handle);
    return device ? device->GetTimeouts(*timeouts) : FALSE;
}

BOOL SetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts)
{
    if (!timeouts)
        return Invalid();
    const auto device = DeviceOf(handle);
    return device ? device->SetTimeouts(*timeouts) : FALSE;
}

BOOL PurgeComm(HANDLE handle, DWORD flags)
{
    const auto device = DeviceOf(handle);
    return device ? device->Purge(flags) : FALSE;
}

BOOL ClearCommError(HANDLE handle, DWORD* errors, LPCOMSTAT status)
{
    const auto device = DeviceOf(handle);
    // Null `errors` or `status` pointers are passed on to the device unchanged.
    return device ? device->ClearError(errors, status) : FALSE;
}

BOOL GetCommModemStatus(HANDLE handle, DWORD* modemStatus)
{
    if (!modemStatus)
        return Invalid();
    const auto device = DeviceOf(handle);
    return device ? device->GetModemStatus(*modemStatus) : FALSE;
}

BOOL EscapeCommFunction(HANDLE handle, DWORD function)
{
    const auto device = DeviceOf(handle);
    return device ? device->Escape(function) : FALSE;
}

BOOL SetupComm(HANDLE handle, DWORD inQueue, DWORD outQueue)
{
    // The queue sizes are ignored; the call only checks that the handle is open.
    return DeviceOf(handle) ? TRUE : FALSE;
}

void SetSimulatedModemStatus(const std::string& devicePath, DWORD modemStatus)
{
    SerialDevice::SetSimulatedModemStatus(devicePath, modemStatus);
}
