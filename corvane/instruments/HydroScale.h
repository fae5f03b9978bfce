#pragma once
// The scale of one hydro test jacket on its own COM port (19200 baud, 7
// data bits, odd parity, one stop bit). It weighs the water the cylinder
// pushes out of its jacket, so a reading is the expansion in cubic
// centimetres. "P\r" asks for a reading, "T\r" tares, "I" asks for the
// scale's identification.

#include "instruments/HydroPressureGauge.h"
#include "instruments/SerialPort.h"

class CHydroScale : public CSerialPort
{
public:
    static constexpr DWORD kPauseAfterTareMs = 100;
    static constexpr int kReplyLength = 21;

    using CSerialPort::SetPort;
    // As the gauge's: "COM3" (any case) selects port 3.
    void SetPort(const CString& portName);

    // Zeroes the scale; true when the command went out.
    bool Tare();
    // One reading and whether the scale calls it stable; false (port purged)
    // when none came.
    bool ReadWeight(double& weight, bool& stable);
    // Asks for the identification and keeps it (empty on failure).
    bool Identify();
    // Identifies the scale; the connected flag tells whether it answered.
    bool Connect() override;

    // A reply line of 21 characters ending in CR: the sign at 6, the value
    // in 8 to 15, the stability mark in 17 to 19.
    static bool ParseWeight(const CString& reply, double& weight, bool& stable);

protected:
    void ConfigureLine(DCB& dcb) override;
    void ConfigureTimeouts(COMMTIMEOUTS& timeouts) override;

private:
    bool Transaction(const char* command, CString& reply);
};
