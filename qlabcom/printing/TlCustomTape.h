#pragma once
// A tape the user defined in a label printer's driver, read from the
// driver's private part of the device mode: its own id and names, the
// paper it is cut from, and its size in dots.

#include "base/String.h"
#include "base/WinTypes.h"
#include "printing/TlPaper.h"

#include <cstdint>
#include <vector>

struct TlCustomTape
{
    // The newer layout (feature bit 0x800000): a count at offset 14 and
    // that many records of 150 bytes from offset 30.
    static constexpr size_t kRecordSize = 150;
    static constexpr size_t kFirstRecord = 30;
    static constexpr size_t kCountAt = 14;
    // The older layout (feature bit 0x80000 alone): a count byte at 109
    // and records of 73 bytes from 112, whose tapes take the ids from 306.
    static constexpr size_t kOlderCountAt = 109;
    static constexpr size_t kOlderFirstRecord = 112;
    static constexpr size_t kOlderRecordSize = 73;
    static constexpr WORD kOlderFirstId = 306;

    WORD id = 0;
    CString name;
    CString displayName;
    // The paper the tape is cut from: the paper of the record's paper id
    // and the tape's repetition number.
    WORD paperId = 0;
    WORD width = 0;
    WORD length = 0;
    WORD feed = 0;
    WORD kind = 0;
    // Rolls side by side; 1 for one.
    WORD repetition = 1;

    // The tapes of the newer layout, as many as the count gives and the
    // part's bytes hold; a width of 0 is the paper's physical width.
    static std::vector<TlCustomTape> ReadAll(const std::vector<BYTE>& privatePart,
                                             const std::vector<TlPaper>& papers);
    // The tapes of the older layout, each as wide as the paper at the
    // position its paper id gives (counted from the first paper's id).
    static std::vector<TlCustomTape> ReadOlder(const std::vector<BYTE>& privatePart,
                                               const std::vector<TlPaper>& papers);
};
