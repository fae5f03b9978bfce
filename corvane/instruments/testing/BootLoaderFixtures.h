#pragma once
// Small fixtures of the firmware tests: firmware images and their HEX text.

#include "base/WinTypes.h"
#include "instruments/UnitBootLoader.h"
#include "instruments/UnitLink.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

// An image of `size` bytes with a pattern that differs from page to page.
inline std::vector<BYTE> TestImage(std::size_t size)
{
    std::vector<BYTE> image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<BYTE>((i * 7 + i / 64 + 1) & 0xFF);
    return image;
}

// `image` as HEX text: data records of 16 bytes from address 0, then the
// end record, each line ended by `lineEnd`.
inline std::string HexText(std::span<const BYTE> image, const char* lineEnd = "\r\n")
{
    std::string text;
    char field[32];
    for (std::size_t at = 0; at < image.size(); at += 16)
    {
        const std::size_t count = std::min<std::size_t>(16, image.size() - at);
        unsigned sum = static_cast<unsigned>(count + (at >> 8) + (at & 0xFF));
        std::snprintf(field, sizeof(field), ":%02X%04X00", static_cast<unsigned>(count),
                      static_cast<unsigned>(at));
        text += field;
        for (std::size_t i = 0; i < count; ++i)
        {
            std::snprintf(field, sizeof(field), "%02X", image[at + i]);
            text += field;
            sum += image[at + i];
        }
        std::snprintf(field, sizeof(field), "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        text += field;
        text += lineEnd;
    }
    return text + ":00000001FF" + lineEnd;
}

// A simulated unit answers later than the unit itself when other work keeps
// the machine busy: while this lives, no boot-loader reply is waited for
// less than five seconds (the tests never wait for such a wait to end).
class WidenedReplyWaits
{
public:
    static constexpr DWORD kWaitMs = 5000;
    WidenedReplyWaits() { CUnitBootLoader::SetShortestReplyWaitMs(kWaitMs); }
    ~WidenedReplyWaits() { CUnitBootLoader::SetShortestReplyWaitMs(0); }
    WidenedReplyWaits(const WidenedReplyWaits&) = delete;
    WidenedReplyWaits& operator=(const WidenedReplyWaits&) = delete;
};

// The same for the ping that tells a running unit from one that is off or
// in its boot loader: while this lives, a unit that answers is waited for
// as long as a widened reply. A test whose unit is not to answer the ping
// calls Unanswered() first, so that only the unit's own wait is waited out.
class WidenedPingWait
{
public:
    WidenedPingWait() { Answered(); }
    ~WidenedPingWait() { CUnitLink::SetShortestPingWaitMs(0); }
    WidenedPingWait(const WidenedPingWait&) = delete;
    WidenedPingWait& operator=(const WidenedPingWait&) = delete;
    static void Answered() { CUnitLink::SetShortestPingWaitMs(WidenedReplyWaits::kWaitMs); }
    static void Unanswered() { CUnitLink::SetShortestPingWaitMs(0); }
};
