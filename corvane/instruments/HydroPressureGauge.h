#pragma once
// The hydro station's pressure gauge on its own COM port (9600 baud, 7 data
// bits, odd parity, one stop bit): "TA*" asks for one reading, answered by
// a line that holds the pressure in psi in 12 characters. The scale
// (HydroScale.h) shares its line reader, time-outs and port naming.

#include "instruments/SerialPort.h"

class CHydroPressureGauge : public CSerialPort
{
public:
    static constexpr DWORD kReplyTimeoutMs = 2000;
    static constexpr DWORD kPauseBeforeReplyMs = 100;
    static constexpr int kReplyLength = 12;

    using CSerialPort::SetPort;
    // "COM3" (any case) selects port 3, the rest of the name taken as atoi
    // takes it ("COMX" selects port 0); a name of 3 characters or less, or
    // one not beginning with "COM", leaves the port as it is.
    void SetPort(const CString& portName);

    // One reading in psi; false (port purged) when none came.
    bool ReadPressure(double& psi);
    // Takes one reading; the connected flag tells whether it came.
    bool Connect() override;

    // The pressure in a reply line, trailing white space already removed:
    // exactly 12 characters holding a number.
    static bool ParsePressure(const CString& reply, double& psi);
    // The port number of a name such as "com4"; false for a name that does
    // not begin with "COM" or has nothing after it.
    static bool PortNumberFromName(const CString& portName, int& number);
    // Reads one reply line (without its LF) until the deadline; true when the
    // LF came. Bytes are read one at a time with the pauses the devices need.
    static bool ReadReplyLine(HANDLE port, DWORD timeoutMs, CString& line);
    // Reads return at once with what has arrived; writes have no time-out.
    static void SetNonBlockingReads(COMMTIMEOUTS& timeouts);
    // A decimal number as the devices write it: the C locale's, whatever
    // the user's locale; false unless a finite number starts the text. A
    // value field with no number in it is a garbled reading, not a reading
    // of 0: taking it as 0 psi or 0 cc would pass a failed read as a real one.
    static bool ParseDecimal(const CString& text, double& value);

protected:
    void ConfigureLine(DCB& dcb) override;
    void ConfigureTimeouts(COMMTIMEOUTS& timeouts) override;

private:
    bool Transaction(const char* command, CString& reply);
};
