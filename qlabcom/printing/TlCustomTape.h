#pragma once
// A tape the user defined in a label printer's driver, read from the
// driver's private part of the device mode: its own id and names, the
// paper it is cut from, and its size in dots.

#include "base/String.h"
#include "base/WinTypes.h"

#include <cstdint>
#include <vector>

struct TlCustomTape
{
    static constexpr size_t kRecordSize = 150;
    static constexpr size_t kFirstRecord = 30;

    WORD id = 0;
    CString name;
    CString displayName;
    WORD paperId = 0;
    WORD width = 0;
    WORD length = 0;
    WORD feed = 0;
    WORD kind = 0;
    WORD enabled = 0;

    // The records after the private part's 30-byte head, as many as the
    // part's own size word gives and its bytes hold.
    static std::vector<TlCustomTape> ReadAll(const std::vector<BYTE>& privatePart);
};
