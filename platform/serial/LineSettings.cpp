/*
 * Converts serial line settings between a Windows DCB and a POSIX termios, and checks a DCB before
 * it is applied. Baud rates pass through one table in both directions, so only the rates it lists
 * are accepted. The helpers in the anonymous namespace map data bits and parity each way.
 * FromTermios builds the DCB a freshly opened port reports. ToTermios validates the DCB and writes
 * into a copy. MakeRaw and KeepPseudoTerminalFrame edit a termios in place.
 */
#include "serial/LineSettings.h"

namespace
{

struct SpeedEntry
{
    DWORD baud;
    speed_t speed;
};

// Pairs each accepted baud rate with its termios constant. Both lookups scan the table in order
// and return the first match, or 0 for a value that is not listed.
constexpr SpeedEntry kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;
constexpr WORD kXonLimit = 2048;
constexpr WORD kXoffLimit = 512;

BYTE ByteSizeOf(tcflag_t cflag)
{
    switch (cflag & CSIZE)
    {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    // Every size other than CS5, CS6 or CS7 reads as 8 data bits.
    default:
        return 8;
    }
}

tcflag_t SizeFlagOf(BYTE byteSize)
{
    switch (byteSize)
    {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    // Sizes outside 5..7 fall back to CS8. ToTermios only gets here after IsValid has limited
    // ByteSize to 5..8.
    default:
        return CS8;
    }
}

BYTE ParityOf(tcflag_t cflag)
{
    if (!(cflag & PARENB))
        return NOPARITY;
    // With CMSPAR the parity bit is fixed: PARODD makes it always 1 (mark) and its absence always
    // 0 (space).
    if (cflag & CMSPAR)
        return (cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    return (cflag & PARODD) ? ODDPARITY : EVENPARITY;
}

tcflag_t ParityFlagsOf(BYTE parity)
{
    switch (parity)
    {
    case ODDPARITY:
        return PARENB | PARODD;
    case EVENPARITY:
        return PARENB;
    case MARKPARITY:
        return PARENB | CMSPAR | PARODD;
    case SPACEPARITY:
        return PARENB | CMSPAR;
    // NOPARITY and any unknown value clear all parity flags.
    default:
        return 0;
    }
}

} // namespace

speed_t LineSettings::SpeedOf(DWORD baudRate)
{
    for (const SpeedEntry& entry : kSpeeds)
    {
        if (entry.baud == baudRate)
            return entry.speed;
    }
    return 0;
}

DWORD LineSettings::BaudRateOf(speed_t speed)
{
    for (const SpeedEntry& entry : kSpeeds)
    {
        if (entry.speed == speed)
            return entry.baud;
    }
    return 0;
}

DCB LineSettings::FromTermios(const termios& settings)
{
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    // A speed missing from the table gives 0, and the DCB then reports 9600.
    dcb.BaudRate = BaudRateOf(cfgetospeed(&settings));
    if (dcb.BaudRate == 0)
        dcb.BaudRate = CBR_9600;
    dcb.fBinary = 1;
    // fParity mirrors INPCK because ToTermios sets INPCK from fParity, so the flag survives a
    // round trip.
    dcb.fParity = (settings.c_iflag & INPCK) ? 1 : 0;
    dcb.fOutxCtsFlow = (settings.c_cflag & CRTSCTS) ? 1 : 0;
    dcb.fOutxDsrFlow = 0;
    // Opening a terminal raises DTR and RTS.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    // With CRTSCTS, RTS follows the receive buffer. Without it, RTS is simply held high.
    dcb.fRtsControl = (settings.c_cflag & CRTSCTS) ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 1;
    dcb.fOutX = (settings.c_iflag & IXON) ? 1 : 0;
    dcb.fInX = (settings.c_iflag & IXOFF) ? 1 : 0;
    dcb.XonLim = kXonLimit;
    dcb.XoffLim = kXoffLimit;
    dcb.ByteSize = ByteSizeOf(settings.c_cflag);
    dcb.Parity = ParityOf(settings.c_cflag);
    dcb.StopBits = (settings.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    // A zero control character means none is set, so the usual XON and XOFF characters are
    // reported instead.
    dcb.XonChar = settings.c_cc[VSTART] ? static_cast<char>(settings.c_cc[VSTART]) : kXon;
    dcb.XoffChar = settings.c_cc[VSTOP] ? static_cast<char>(settings.c_cc[VSTOP]) : kXoff;
    return dcb;
}

bool LineSettings::IsValid(const DCB& dcb)
{
    // A rate that is not in the table cannot be given to cfsetispeed or cfsetospeed.
    if (SpeedOf(dcb.BaudRate) == 0)
        return false;
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8)
        return false;
    // Relies on SPACEPARITY and TWOSTOPBITS being the highest values of their fields.
    if (dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS)
        return false;
    // One and a half stop bits go only with 5-bit bytes, two only with more.
    if (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5)
        return false;
    if (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5)
        return false;
    // Software flow control needs distinct start and stop characters, or the two could not be told
    // apart.
    if ((dcb.fOutX || dcb.fInX) && dcb.XonChar == dcb.XoffChar)
        return false;
    return true;
}

bool LineSettings::ToTermios(const DCB& dcb, termios& settings)
{
    if (!IsValid(dcb))
        return false;
    const speed_t speed = SpeedOf(dcb.BaudRate);
    // Works on a copy, so a failing cfset call leaves the caller's settings exactly as they were.
    termios changed = settings;
    // Clears every frame and hardware-flow bit first, so nothing from the previous setting
    // survives.
    changed.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    changed.c_cflag |= SizeFlagOf(dcb.ByteSize) | ParityFlagsOf(dcb.Parity) | CLOCAL | CREAD;
    // termios offers only one or two stop bits, so ONE5STOPBITS sets CSTOPB as well.
    if (dcb.StopBits != ONESTOPBIT)
        changed.c_cflag |= CSTOPB;
    // termios has one flag for both directions of RTS/CTS flow, so either DCB field turns it on.
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE)
        changed.c_cflag |= CRTSCTS;
    changed.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    if (dcb.fOutX)
        changed.c_iflag |= IXON;
    if (dcb.fInX)
        changed.c_iflag |= IXOFF;
    if (dcb.fParity)
        changed.c_iflag |= INPCK;
    changed.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    changed.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    // The same speed is set for input and output.
    if (cfsetispeed(&changed, speed) != 0 || cfsetospeed(&changed, speed) != 0)
        return false;
    settings = changed;
    return true;
}

void LineSettings::KeepPseudoTerminalFrame(termios& settings)
{
    // Rate and flow control are left alone. Only the frame and input parity checking are forced.
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    settings.c_cflag |= CS8;
    settings.c_iflag &= ~INPCK;
}

void LineSettings::MakeRaw(termios& settings)
{
    // IXON and IXOFF are cleared here as well. ToTermios turns them back on when the DCB asks for
    // software flow control.
    settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                          IXANY | IUCLC | IMAXBEL);
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    // CLOCAL ignores the modem control lines, and CREAD enables the receiver.
    settings.c_cflag |= CLOCAL | CREAD;
    // Reads never wait inside the driver: the port waits with poll() on the
    // program's own clock.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
}
