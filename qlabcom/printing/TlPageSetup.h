#pragma once
// A page set-up: the medium, size, orientation, margins and roll number a
// layout sheet asks a printer for, and what the printer made of it. All
// lengths in the printer's dots.

#include "base/WinTypes.h"

struct TlPageSetup
{
    // Which fields a request changes.
    static constexpr DWORD kMedia = 1;
    static constexpr DWORD kWidth = 2;
    static constexpr DWORD kLength = 4;
    static constexpr DWORD kMargins = 8;
    static constexpr DWORD kOrientation = 0x10;
    static constexpr DWORD kCustomTape = 0x100;

    WORD reserved = 0;
    WORD mediaId = 0;
    WORD orientation = 2; // 1 landscape, 2 portrait
    WORD width = 0;
    WORD columns = 1;
    int length = 0;
    RECT margins{0, 0, 0, 0};
    int repetition = 0; // 0: any roll
    RECT shiftedMargins{0, 0, 0, 0};
    RECT unprintableMargins{0, 0, 0, 0};
    RECT adjustment{0, 0, 0, 0};
    int minLength = 0;
    WORD mediaFlags = 0;
    WORD state = 0;
};
