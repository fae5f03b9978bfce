// Arbitrary bytes into the adaptive decoder. The first byte picks the sample
// type, the next two the destination length; the rest is the stream. Both
// buffers are exactly as long as stated, so any access outside them shows
// under the sanitizers.

#include "signal/SampleCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::array kTypes = {1, 2, 3, 4, 7, 8, 0, 5};
    if (size < 3)
        return 0;
    const int type = kTypes[data[0] % kTypes.size()];
    // Up to 4095 bytes: longer outputs only repeat what shorter ones reach,
    // and would slow the search down.
    const std::size_t destinationLength = data[1] | ((data[2] & 0x0F) << 8);
    const std::size_t streamLength = size - 3;

    auto stream = std::make_unique<BYTE[]>(streamLength);
    std::copy(data + 3, data + size, stream.get());
    auto destination = std::make_unique<BYTE[]>(destinationLength);
    SampleCodec::DecodeSamples(stream.get(), destination.get(), static_cast<UINT>(streamLength),
                               static_cast<UINT>(destinationLength), type);
    return 0;
}
