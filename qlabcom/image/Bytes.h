#pragma once
// Little-endian fields of picture headers, and the refusal the readers
// share.

#include "base/String.h"
#include "base/WinTypes.h"

namespace imagebytes
{
inline WORD Le16(const BYTE* at)
{
    return static_cast<WORD>(at[0] | (at[1] << 8));
}
inline DWORD Le32(const BYTE* at)
{
    return static_cast<DWORD>(at[0]) | (static_cast<DWORD>(at[1]) << 8) |
           (static_cast<DWORD>(at[2]) << 16) | (static_cast<DWORD>(at[3]) << 24);
}
inline int Le32s(const BYTE* at)
{
    return static_cast<int>(Le32(at));
}
inline void Put16(BYTE* at, unsigned value)
{
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}
inline void Put32(BYTE* at, unsigned long value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}
// Fills the reason, when asked for, and answers false.
inline bool Refuse(CString* error, const char* text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace imagebytes
