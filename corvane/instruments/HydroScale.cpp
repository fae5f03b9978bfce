/*
 * Drives the hydro station's scale on its own COM port at 19200 baud, 7 data bits and odd parity,
 * borrowing the pressure gauge's port naming, time-outs, line reader and number parser. Each
 * command is written, and after a pause one line is read; Transaction purges the port on any
 * failure. ReadWeight takes the weight, its sign and a stability mark from fixed columns of the
 * reply, and Connect counts as connected only when the identify command got a reply.
 */
#include "instruments/HydroScale.h"

#include "base/SteadyClock.h"
#include "instruments/SerialLine.h"

namespace
{
constexpr const char* kScaleReadCommand = "P\r";
constexpr const char* kTareCommand = "T\r";
constexpr const char* kIdentifyCommand = "I";
// Zero-based columns of the reply: sign at 6, value at 8 to 15, stability mark at 17 to 19.
constexpr int kScaleSignPosition = 6;
constexpr int kValuePosition = 8;
constexpr int kValueLength = 8;
constexpr int kStabilityPosition = 17;
constexpr int kStabilityLength = 3;
} // namespace

void CHydroScale::SetPort(const CString& portName)
{
    int number = 0;
    if (CHydroPressureGauge::PortNumberFromName(portName, number))
        CSerialPort::SetPort(number);
}

void CHydroScale::ConfigureLine(DCB& dcb)
{
    SerialLine::SetPlainLine(dcb, CBR_19200, 7, ODDPARITY, DTR_CONTROL_DISABLE);
}

void CHydroScale::ConfigureTimeouts(COMMTIMEOUTS& timeouts)
{
    CHydroPressureGauge::SetNonBlockingReads(timeouts);
}

bool CHydroScale::Transaction(const char* command, CString& reply)
{
    reply.Empty();
    if (Write(command))
    {
        Sleep(CHydroPressureGauge::kPauseBeforeReplyMs);
        CString line;
        // The scale ends its lines with CR LF; a line without the CR is not whole.
        if (CHydroPressureGauge::ReadReplyLine(m_port, CHydroPressureGauge::kReplyTimeoutMs,
                                               line) &&
            !line.IsEmpty() && line[line.GetLength() - 1] == '\r')
        {
            // The reply keeps its trailing CR.
            reply = line;
            return true;
        }
    }
    Purge();
    return false;
}

bool CHydroScale::ParseWeight(const CString& reply, double& weight, bool& stable)
{
    if (reply.GetLength() != kReplyLength)
        return false;
    CString value = reply.Mid(kValuePosition, kValueLength);
    value.Trim();
    double parsed = 0.0;
    if (value.IsEmpty() || !CHydroPressureGauge::ParseDecimal(value, parsed))
        return false;
    // The value field is parsed without its sign; for example, '-' in column 6 and "  12.50 " in
    // the value columns give -12.5.
    if (reply[kScaleSignPosition] == '-')
        parsed = -parsed;
    CString mark = reply.Mid(kStabilityPosition, kStabilityLength);
    mark.Trim();
    weight = parsed;
    // Any non-blank character in columns 17 to 19 counts as stable; all blanks count as not
    // stable.
    stable = !mark.IsEmpty();
    return true;
}

bool CHydroScale::Tare()
{
    if (!Write(kTareCommand))
        return false;
    // No reply is read after a tare; the call returns only after kPauseAfterTareMs, so the next
    // command comes after that wait.
    Sleep(kPauseAfterTareMs);
    return true;
}

bool CHydroScale::ReadWeight(double& weight, bool& stable)
{
    CString reply;
    if (!Transaction(kScaleReadCommand, reply))
        return false;
    if (ParseWeight(reply, weight, stable))
        return true;
    // A garbled line may have company: the next reading starts clean.
    Purge();
    return false;
}

bool CHydroScale::Identify()
{
    CString reply;
    const bool identified = Transaction(kIdentifyCommand, reply);
    // A failed identify clears the identification, so a previous reply does not stay.
    m_identification = identified ? reply : CString();
    return identified;
}

bool CHydroScale::Connect()
{
    // Set to 0 first, so the port reads as not connected while Identify runs.
    m_connected = 0;
    m_connected = Identify() ? 1 : 0;
    return m_connected != 0;
}
