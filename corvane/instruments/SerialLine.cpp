/*
 * Fills the line blocks that the instrument ports share and reads one reply line a byte at a time
 * against a deadline. The reader needs reads set up by SetNonBlockingReads: a blocking read would
 * hold it past its deadline.
 */
#include "instruments/SerialLine.h"

#include "base/SteadyClock.h"

namespace
{
// The rest after each byte or empty read gives a slow sender time to deliver its next byte.
constexpr DWORD kByteGapMs = 2;
constexpr DWORD kPassPauseMs = 20;
} // namespace

namespace SerialLine
{

void SetPlainLine(DCB& dcb, DWORD baudRate, BYTE byteSize, BYTE parity, DWORD dtrControl)
{
    dcb.BaudRate = baudRate;
    dcb.ByteSize = byteSize;
    dcb.Parity = parity;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDsrSensitivity = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fDtrControl = dtrControl;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
}

void SetNonBlockingReads(COMMTIMEOUTS& timeouts)
{
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
}

bool ReadUntilLineFeed(HANDLE port, DWORD timeoutMs, int maxLength, CString& line)
{
    const std::int64_t deadline = GetTickCount64() + timeoutMs;
    line.Empty();
    bool complete = false;
    for (;;)
    {
        for (;;)
        {
            char byte = 0;
            DWORD got = 0;
            // An empty read ends the inner pass. With both rests, a quiet port is polled about
            // every 22 ms until the deadline.
            if (!ReadFile(port, &byte, 1, &got, nullptr) || got != 1)
            {
                Sleep(kByteGapMs);
                break;
            }
            if (byte == '\n')
            {
                complete = true;
                break;
            }
            // Only the line feed ends a line, so a CR before it stays in the line. Bytes past
            // maxLength are still read, so the line feed is still found.
            if (line.GetLength() < maxLength)
                line += byte;
            Sleep(kByteGapMs);
            // A device that never stops sending would otherwise hold the
            // reader (and the window thread behind it) for ever.
            if (GetTickCount64() >= deadline)
                break;
        }
        Sleep(kPassPauseMs);
        if (complete || GetTickCount64() >= deadline)
            return complete;
    }
}

} // namespace SerialLine
