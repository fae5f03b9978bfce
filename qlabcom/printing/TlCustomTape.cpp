#include "printing/TlCustomTape.h"

#include <algorithm>

namespace
{
WORD TapeWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

CString TapeText(const BYTE* p, size_t size)
{
    const BYTE* end = std::find(p, p + size, BYTE{0});
    return CString(
        std::string(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end)).c_str());
}
} // namespace

std::vector<TlCustomTape> TlCustomTape::ReadAll(const std::vector<BYTE>& part)
{
    std::vector<TlCustomTape> tapes;
    if (part.size() < 2)
        return tapes;
    const size_t claimed = std::min<size_t>(TapeWord(part.data()), part.size());
    for (size_t at = kFirstRecord; at + kRecordSize <= claimed; at += kRecordSize)
    {
        const BYTE* r = part.data() + at;
        TlCustomTape tape;
        tape.id = TapeWord(r);
        tape.name = TapeText(r + 2, 64);
        tape.displayName = TapeText(r + 66, 64);
        tape.paperId = TapeWord(r + 130);
        tape.width = TapeWord(r + 132);
        tape.length = TapeWord(r + 134);
        tape.feed = TapeWord(r + 136);
        tape.kind = TapeWord(r + 138);
        tape.enabled = TapeWord(r + 140);
        if (tape.id != 0)
            tapes.push_back(tape);
    }
    return tapes;
}
