// Arbitrary bytes as a Corvane reply, through every reply form, and as the
// binary reply of a sweep. What a form accepts must be what it promises.

#include "instruments/CorvaneLink.h"
#include "instruments/CorvaneReply.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input bytes, with their size as the length, are the reply text.
    const CString reply(reinterpret_cast<const char*>(data), static_cast<int>(size));

    LONG number = -1;
    // A firmware number must come only from text of the exact length and stay within four decimal
    // digits.
    if (CorvaneReply::ParseFirmwareNumber(reply, number) &&
        (number < 0 || number > 9999 || reply.GetLength() != CorvaneReply::kVersionLength))
        std::abort();
    if (CCorvaneLink::ParseIdentifyReply(reply, number) && (number < 0 || number > 9999))
        std::abort();

    DWORD value = 0;
    // This form promises nothing to check; it runs only so that any crash in it shows.
    CorvaneReply::ParseHexNumber(reply, value);
    for (const char* command : {"O", "F1", "F158", "D", "J1", "J2"})
    {
        // An accepted value reply is always the command plus nine characters, so "O" takes only
        // replies of ten.
        if (CorvaneReply::ParseValueReply(reply, command, value) &&
            reply.GetLength() != CString(command).GetLength() + 9)
            std::abort();
    }
    WORD word = 0;
    if (CorvaneReply::ParseWordReply(reply, "Y", word) && reply.GetLength() != 6)
        std::abort();
    if (CorvaneReply::ParseBareWord(reply, word) && reply.GetLength() != 4)
        std::abort();
    DWORD values[CorvaneReply::kProbeValueCount] = {};
    if (CorvaneReply::ParseProbeValues(reply, values) &&
        reply.GetLength() != CorvaneReply::kProbeValuesLength)
        std::abort();
    if (CorvaneReply::ParseTuningReply(reply, value) && reply.GetLength() != 9)
        std::abort();

    // The sweep: the first two bytes give the point count.
    if (size >= 2)
    {
        // The point count is little-endian: the bytes 0x10 0x00 give 16.
        const int points = data[0] | (data[1] << 8);
        const std::span<const BYTE> rest(data + 2, size - 2);
        std::vector<DWORD> sweep;
        if (CorvaneReply::ParseSweepReply(rest, points, sweep) &&
            (sweep.size() != static_cast<std::size_t>(points) ||
             rest.size() != CorvaneReply::SweepReplyLength(points)))
            std::abort();
        // A second, unchecked call takes its point count from the rest's length, so lengths near a
        // matching sweep are tried too; short input makes that count negative.
        CorvaneReply::ParseSweepReply(rest, static_cast<int>(rest.size() / 2) - 2, sweep);
    }
    return 0;
}
