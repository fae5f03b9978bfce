#include "instruments/HydroPressureGauge.h"

#include "base/SteadyClock.h"
#include "instruments/SerialLine.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// Longer lines are garbage whatever else they hold; one byte more is kept so
// that the length tests see them as too long and fail them.
constexpr int kMaxLineLength = 256;
constexpr const char* kReadCommand = "TA*";
} // namespace

void CHydroPressureGauge::SetPort(const CString& portName)
{
    int number = 0;
    if (PortNumberFromName(portName, number))
        CSerialPort::SetPort(number);
}

bool CHydroPressureGauge::PortNumberFromName(const CString& portName, int& number)
{
    CString name = portName;
    name.MakeUpper();
    if (name.GetLength() <= 3 || name.Left(3) != "COM")
        return false;
    // The rest is read as atoi reads it ("COM3:" is port 3, "COMX" port 0);
    // digits beyond an int's range give its limit rather than undefined
    // behaviour.
    const long value = std::strtol(name.Mid(3), nullptr, 10);
    number = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    return true;
}

void CHydroPressureGauge::ConfigureLine(DCB& dcb)
{
    SerialLine::SetPlainLine(dcb, CBR_9600, 7, ODDPARITY, DTR_CONTROL_DISABLE);
}

void CHydroPressureGauge::ConfigureTimeouts(COMMTIMEOUTS& timeouts)
{
    SetNonBlockingReads(timeouts);
}

void CHydroPressureGauge::SetNonBlockingReads(COMMTIMEOUTS& timeouts)
{
    SerialLine::SetNonBlockingReads(timeouts);
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
}

bool CHydroPressureGauge::ReadReplyLine(HANDLE port, DWORD timeoutMs, CString& line)
{
    return SerialLine::ReadUntilLineFeed(port, timeoutMs, kMaxLineLength + 1, line);
}

bool CHydroPressureGauge::Transaction(const char* command, CString& reply)
{
    reply.Empty();
    if (Write(command))
    {
        Sleep(kPauseBeforeReplyMs);
        CString line;
        if (ReadReplyLine(m_port, kReplyTimeoutMs, line))
        {
            line.TrimRight();
            // The gauge answers an error with a line beginning with 'b'.
            if (line.IsEmpty() || line[0] != 'b')
            {
                reply = line;
                return true;
            }
        }
    }
    Purge();
    return false;
}

bool CHydroPressureGauge::ParseDecimal(const CString& text, double& value)
{
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    if (first != last && *first == '+')
        ++first;
    double parsed = 0.0;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool CHydroPressureGauge::ParsePressure(const CString& reply, double& psi)
{
    if (reply.GetLength() != kReplyLength)
        return false;
    CString value = reply;
    value.Trim();
    return !value.IsEmpty() && ParseDecimal(value, psi);
}

bool CHydroPressureGauge::ReadPressure(double& psi)
{
    CString reply;
    if (!Transaction(kReadCommand, reply))
        return false;
    if (ParsePressure(reply, psi))
        return true;
    // A garbled line may have company: the next reading starts clean.
    Purge();
    return false;
}

bool CHydroPressureGauge::Connect()
{
    m_identification.Empty();
    m_connected = 0;
    double psi = 0.0;
    m_connected = ReadPressure(psi) ? 1 : 0;
    return m_connected != 0;
}
