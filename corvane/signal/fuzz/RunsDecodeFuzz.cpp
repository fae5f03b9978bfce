// Arbitrary bytes into the run-length decoder. The first two bytes give the
// destination capacity; the rest is the stream. Both buffers are exactly as
// long as stated, so any access outside them shows under the sanitizers.

#include "signal/SampleCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t capacity = data[0] | (data[1] << 8);
    const std::size_t streamLength = size - 2;

    auto stream = std::make_unique<BYTE[]>(streamLength);
    std::copy(data + 2, data + size, stream.get());
    auto destination = std::make_unique<BYTE[]>(capacity);
    const UINT written =
        SampleCodec::DecodeRuns(stream.get(), destination.get(), static_cast<UINT>(streamLength),
                                static_cast<UINT>(capacity));
    if (written > capacity)
        std::abort();
    return 0;
}
