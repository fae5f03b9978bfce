/*
 * Decodes user-defined tapes from a driver's private bytes in two fixed layouts, reading
 * little-endian words and zero-terminated names. Each tape is then tied to one of the caller's
 * papers to settle its paper id or width.
 */
#include "printing/TlCustomTape.h"

#include <algorithm>

namespace
{
WORD TapeWord(const BYTE* p)
{
    // Little-endian: the bytes 0x10, 0x01 give 0x0110.
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

CString TapeText(const BYTE* p, size_t size)
{
    // The text ends at the first zero byte or after size bytes, whichever comes first.
    const BYTE* end = std::find(p, p + size, BYTE{0});
    return CString(
        std::string(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end)).c_str());
}

// The paper a tape's record names: the one whose id copy is that id and
// whose repetition number is the tape's.
const TlPaper* PaperOf(const std::vector<TlPaper>& papers, WORD id, WORD repetition)
{
    for (const TlPaper& paper : papers)
        if (paper.idCopy == id && paper.repetition == repetition)
            return &paper;
    return nullptr;
}
} // namespace

std::vector<TlCustomTape> TlCustomTape::ReadAll(const std::vector<BYTE>& part,
                                                const std::vector<TlPaper>& papers)
{
    std::vector<TlCustomTape> tapes;
    if (part.size() < kCountAt + 2)
        return tapes;
    const size_t count = TapeWord(part.data() + kCountAt);
    for (size_t i = 0; i < count; ++i)
    {
        const size_t at = kFirstRecord + i * kRecordSize;
        // Reading stops at the first record that does not fit whole, so a count larger than the
        // bytes hold yields fewer tapes. Example: record 2 starts at 330 and needs at least 480
        // bytes.
        if (at + kRecordSize > part.size())
            break;
        const BYTE* r = part.data() + at;
        TlCustomTape tape;
        tape.id = TapeWord(r);
        tape.name = TapeText(r + 2, 64);
        tape.displayName = TapeText(r + 66, 64);
        tape.paperId = TapeWord(r + 130);
        tape.length = TapeWord(r + 132);
        tape.width = TapeWord(r + 134);
        tape.feed = TapeWord(r + 136);
        tape.kind = TapeWord(r + 138);
        // A repetition of 0 is taken as 1, so it still finds the one-roll paper.
        tape.repetition = std::max<WORD>(1, TapeWord(r + 140));
        if (const TlPaper* paper = PaperOf(papers, tape.paperId, tape.repetition))
        {
            // The record's id is matched through idCopy and replaced with that paper's id. With no
            // match, both the id and a zero width stay as read.
            tape.paperId = paper->id;
            if (tape.width == 0)
                tape.width = paper->physicalWidth;
        }
        tapes.push_back(tape);
    }
    return tapes;
}

std::vector<TlCustomTape> TlCustomTape::ReadOlder(const std::vector<BYTE>& part,
                                                  const std::vector<TlPaper>& papers)
{
    std::vector<TlCustomTape> tapes;
    if (part.size() <= kOlderCountAt || papers.empty())
        return tapes;
    const size_t count = part[kOlderCountAt];
    for (size_t i = 0; i < count; ++i)
    {
        const size_t at = kOlderFirstRecord + i * kOlderRecordSize;
        if (at + kOlderRecordSize > part.size())
            break;
        const BYTE* r = part.data() + at;
        TlCustomTape tape;
        tape.id = static_cast<WORD>(kOlderFirstId + i);
        tape.name = TapeText(r, 64);
        tape.displayName = tape.name;
        tape.paperId = TapeWord(r + 64);
        // Example: if the first paper's id is 257 and the paper id is 259, the width is the third
        // paper's; an id outside the list leaves width 0. front() needs a non-empty list, which
        // the check above ensures.
        const int position = static_cast<int>(tape.paperId) - papers.front().id;
        if (position >= 0 && static_cast<size_t>(position) < papers.size())
            tape.width = papers[static_cast<size_t>(position)].physicalWidth;
        tapes.push_back(tape);
    }
    return tapes;
}
