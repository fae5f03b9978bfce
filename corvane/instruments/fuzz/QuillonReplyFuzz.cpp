// Arbitrary bytes as a Quillon reply line, through every reply form. What a
// form accepts must be what it promises: a firmware number of four digits,
// a depth within the 32-bit count, a word reply of its exact length.

#include "instruments/QuillonReply.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString reply(reinterpret_cast<const char*>(data), static_cast<int>(size));

    LONG number = -1;
    if (QuillonReply::ParseFirmwareNumber(reply, number) &&
        (number < 0 || number > 9999 || reply.GetLength() != QuillonReply::kVersionLength))
        std::abort();
    if (QuillonReply::ParseIdentify(reply, number) && (number < 0 || number > 9999))
        std::abort();

    DWORD value = 0;
    QuillonReply::ParseHexNumber(reply, value);

    constexpr double kLargest = 4294967295.0 / QuillonReply::kCountsPerInch;
    double inches = 0.0;
    bool captured = false;
    if (QuillonReply::ParseDepthRecord(reply, 'c', 12, inches, &captured) &&
        (!std::isfinite(inches) || std::fabs(inches) > kLargest || reply[0] != 'c'))
        std::abort();
    if (QuillonReply::ParseDepthRecord(reply, 'g', 11, inches, nullptr) &&
        (!std::isfinite(inches) || std::fabs(inches) > kLargest))
        std::abort();
    for (int length : {0, 1, 5, 11, 12})
        QuillonReply::ParseDepthRecord(reply, 'c', length, inches, &captured);

    WORD word = 0;
    for (const char* command : {"H", "K", "E319"})
    {
        if (QuillonReply::ParseWordReply(reply, command, word) &&
            reply.GetLength() != CString(command).GetLength() + 5)
            std::abort();
    }
    return 0;
}
