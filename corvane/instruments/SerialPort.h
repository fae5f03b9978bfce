#pragma once
// The common base of the devices reached over a COM port with a simple line
// protocol (the hydro station's pressure gauge and scales). It owns one port
// handle, opens the port by number with the line settings and time-outs the
// derived class fills in, writes command strings and closes the port.
// Reading and the device's own protocol belong to the derived classes.

#include "base/Object.h"
#include "base/String.h"
#include "serial/WinSerial.h"

class CSerialPort : public CObject
{
public:
    CSerialPort() = default;
    ~CSerialPort() override;
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Closes the port; the next Open or Write opens the new one.
    virtual void SetPort(int portNumber);
    // Opens "\\.\COM<n>" unless the port is open; true when it is open after.
    // A port that cannot be opened shows "Error opening communications port. %s".
    virtual bool Open();
    // True when the port was closed already or closes cleanly.
    virtual bool Close();
    // Checks the device; true when it answered.
    virtual bool Connect() = 0;
    // Opens the port when needed and writes `lead`, `text` and `trail` (a 0
    // character is left out) in one write, then rests 20 ms. A short write
    // purges both buffers and fails.
    virtual bool Write(const CString& text, char lead = 0, char trail = 0);

    bool IsOpen() const { return m_port != INVALID_HANDLE_VALUE; }
    int GetPortNumber() const { return m_portNumber; }
    bool IsConnected() const { return m_connected != 0; }
    const CString& GetIdentification() const { return m_identification; }

protected:
    // Fills in the device's line settings in the block the port reported.
    virtual void ConfigureLine(DCB& dcb) = 0;
    // Sets the device's read and write time-outs.
    virtual void ConfigureTimeouts(COMMTIMEOUTS& timeouts) = 0;
    // Clears both of the port's buffers (nothing when it is closed).
    void Purge();

    HANDLE m_port = INVALID_HANDLE_VALUE;
    // Set by the derived class when its device answered.
    int m_connected = 0;
    // For the derived classes (the scale keeps its identification here).
    CString m_identification;
    int m_portNumber = 0;
};
