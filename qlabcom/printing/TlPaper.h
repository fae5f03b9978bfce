#pragma once
// One paper a printer offers, in the label server's own record: the
// capabilities library's 138-byte media record, then the id the spooler
// knows the paper by and the paper's extra margins.

#include "base/String.h"
#include "base/WinTypes.h"

#include <cstdint>

struct TlPaper
{
    static constexpr int kMediaRecordSize = 138;
    // Media flags.
    static constexpr DWORD kSheet = 256;
    static constexpr DWORD kDieCut = 16;

    WORD id = 0;
    WORD physicalLength = 0; // dots
    WORD length = 0;         // 0.1 mm
    WORD offsetAlong = 0;
    WORD printableLength = 0;
    WORD heightValue = 0;
    CString name;        // metric name
    CString displayName; // inch name
    WORD physicalWidth = 0;
    WORD width = 0; // 0.1 mm
    WORD offsetAcross = 0;
    WORD printableWidth = 0;
    WORD printableWidthMm = 0;
    WORD printableLengthMm = 0;
    DWORD mediaFlags = 0;
    WORD idCopy = 0;
    BYTE repetition = 1;
    WORD driverPaperId = 0;
    RECT extraMargins{0, 0, 0, 0};

    // From one media record of the capabilities library (`record` holds
    // kMediaRecordSize bytes).
    static TlPaper FromMediaRecord(const std::uint8_t* record);
};
