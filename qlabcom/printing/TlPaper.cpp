/*
 * Turns one 138-byte media record of the capabilities library into a TlPaper by reading
 * little-endian WORD fields at fixed offsets, two 50-byte names, a DWORD of media flags and a
 * one-byte roll count.
 */
#include "printing/TlPaper.h"

#include <cstring>

namespace
{
WORD Word(const std::uint8_t* p)
{
    // Little-endian: byte 0 is the low byte, so the bytes 34 12 give 0x1234.
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD Dword(const std::uint8_t* p)
{
    return static_cast<DWORD>(Word(p)) | (static_cast<DWORD>(Word(p + 2)) << 16);
}

// A name field of 50 bytes: up to its first NUL, never beyond the field.
CString Name(const std::uint8_t* p)
{
    const void* end = std::memchr(p, 0, 50);
    const size_t length = end ? static_cast<const std::uint8_t*>(end) - p : 50;
    return CString(reinterpret_cast<const char*>(p), static_cast<int>(length));
}
} // namespace

TlPaper TlPaper::FromMediaRecord(const std::uint8_t* r)
{
    TlPaper paper;
    paper.id = Word(r);
    paper.physicalLength = Word(r + 2);
    paper.length = Word(r + 4);
    paper.offsetAlong = Word(r + 6);
    paper.printableLength = Word(r + 8);
    paper.heightValue = Word(r + 10);
    paper.name = Name(r + 12);
    paper.displayName = Name(r + 62);
    paper.physicalWidth = Word(r + 112);
    paper.width = Word(r + 114);
    paper.offsetAcross = Word(r + 116);
    paper.printableWidth = Word(r + 118);
    paper.printableWidthMm = Word(r + 120);
    paper.printableLengthMm = Word(r + 122);
    paper.mediaFlags = Dword(r + 124);
    paper.idCopy = Word(r + 128);
    paper.repetition = r[130];
    // The spooler's id starts as the record's own id. The bytes from 131 to the record's end are
    // not read.
    paper.driverPaperId = paper.id;
    return paper;
}
