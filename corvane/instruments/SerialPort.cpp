#include "instruments/SerialPort.h"

#include "base/MessageBox.h"
#include "base/SteadyClock.h"

namespace
{
constexpr DWORD kRestAfterWriteMs = 20;
constexpr const char* kOpenError = "Error opening communications port. %s";
} // namespace

CSerialPort::~CSerialPort()
{
    CSerialPort::Close();
}

void CSerialPort::SetPort(int portNumber)
{
    Close();
    m_portNumber = portNumber;
}

bool CSerialPort::Open()
{
    if (IsOpen())
        return true;
    CString path;
    path.Format("\\\\.\\COM%d", m_portNumber);
    m_port = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    // A port that cannot take the device's line settings could only talk
    // garbage to it, so it counts as not opened.
    if (IsOpen() && GetCommState(m_port, &dcb))
    {
        ConfigureLine(dcb);
        if (SetCommState(m_port, &dcb))
        {
            COMMTIMEOUTS timeouts{};
            GetCommTimeouts(m_port, &timeouts);
            ConfigureTimeouts(timeouts);
            SetCommTimeouts(m_port, &timeouts);
            Purge();
            return true;
        }
    }
    const DWORD error = GetLastError();
    if (IsOpen())
        Close();
    CString message;
    message.Format(kOpenError, GetSystemErrorText(error).GetString());
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
    return false;
}

bool CSerialPort::Close()
{
    if (!IsOpen())
        return true;
    const bool closed = CloseHandle(m_port) != FALSE;
    m_port = INVALID_HANDLE_VALUE;
    return closed;
}

bool CSerialPort::Write(const CString& text, char lead, char trail)
{
    if (!Open())
        return false;
    CString message;
    if (lead != 0)
        message += lead;
    message += text;
    if (trail != 0)
        message += trail;
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(message.GetLength());
    if (WriteFile(m_port, message.GetString(), length, &written, nullptr) && written == length)
    {
        Sleep(kRestAfterWriteMs);
        return true;
    }
    // A port that takes no bytes has most likely lost its device (unplugged):
    // the next command opens it afresh and finds the device plugged in again.
    Purge();
    Close();
    return false;
}

void CSerialPort::Purge()
{
    if (IsOpen())
        PurgeComm(m_port, PURGE_TXCLEAR | PURGE_RXCLEAR);
}
