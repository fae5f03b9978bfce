#pragma once
// What every instrument line here shares: a plain line without flow control
// of any kind (the devices frame their own replies), reads that return at
// once with what has come, so the callers poll against their own deadlines,
// and the reader of the reply lines that end in a line feed alone.

#include "base/String.h"
#include "serial/WinSerial.h"

namespace SerialLine
{
// Baud rate, byte size and parity as given, one stop bit, no hardware or
// software flow control, DTR as given, RTS off.
void SetPlainLine(DCB& dcb, DWORD baudRate, BYTE byteSize, BYTE parity, DWORD dtrControl);
// A read returns at once with the bytes already received.
void SetNonBlockingReads(COMMTIMEOUTS& timeouts);
// Bytes up to a line feed (not kept) within `timeoutMs`, read a byte at a
// time with short rests so a slow device's line is not cut; true when the
// line feed came. Bytes beyond `maxLength` are dropped: such a line is
// garbage whatever else it holds, and the callers' length tests fail it.
bool ReadUntilLineFeed(HANDLE port, DWORD timeoutMs, int maxLength, CString& line);
} // namespace SerialLine
