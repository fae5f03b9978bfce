#pragma once
// The translation between a DCB and a terminal's termios settings. The
// fields termios has no place for (DSR flow control and sensitivity, error
// and null characters, abort on error, the XON/XOFF limits) live only in
// the DCB the port keeps; the rest is carried over both ways. Terminals are
// always raw: no echo, no line editing, no character translation.

#include "serial/WinSerial.h"

#include <termios.h>

class LineSettings
{
public:
    // The settings a port reports right after it was opened.
    static DCB FromTermios(const termios& settings);
    // Writes the DCB's rate, frame, parity and flow control into `settings`;
    // false (nothing changed) when the DCB asks for what a terminal cannot do.
    static bool ToTermios(const DCB& dcb, termios& settings);
    // Takes every translation and line discipline out of `settings`, keeping
    // its rate and frame.
    static void MakeRaw(termios& settings);
    // Eight data bits, no parity, one stop bit: the only frame a
    // pseudo-terminal keeps, whatever else was asked of it.
    static void KeepPseudoTerminalFrame(termios& settings);
    // True when the DCB's values are ones SetCommState accepts.
    static bool IsValid(const DCB& dcb);

    // The termios speed of a baud rate (0 when there is none) and back.
    static speed_t SpeedOf(DWORD baudRate);
    static DWORD BaudRateOf(speed_t speed);
};
