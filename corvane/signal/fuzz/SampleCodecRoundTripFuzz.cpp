// Arbitrary samples through each coder and back. The first byte picks the
// coder: one of the six sample types of the adaptive coder, or the run-length
// coder; the rest are the samples. Every encoding must decode to its input
// and stay inside the buffer size the callers are told to provide.

#include "signal/SampleCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void RoundTripSamples(const BYTE* samples, std::size_t length, int type, unsigned sampleSize)
{
    auto coded = std::make_unique<BYTE[]>(length + 1);
    std::memset(coded.get(), 0, length + 1);
    const UINT codedLength =
        SampleCodec::EncodeSamples(samples, coded.get(), static_cast<UINT>(length), type);
    const std::size_t whole = length / sampleSize * sampleSize;
    if (whole == 0)
    {
        Check(codedLength == 0);
        return;
    }
    Check(codedLength >= 1 && codedLength <= length + 1);

    auto decoded = std::make_unique<BYTE[]>(whole);
    Check(SampleCodec::DecodeSamples(coded.get(), decoded.get(), codedLength,
                                     static_cast<UINT>(whole), type));
    Check(std::memcmp(decoded.get(), samples, whole) == 0);
}

void RoundTripRuns(const BYTE* source, std::size_t length)
{
    const std::size_t capacity = length * 257 / 256 + 1;
    auto coded = std::make_unique<BYTE[]>(capacity);
    const UINT codedLength =
        SampleCodec::EncodeRuns(source, coded.get(), static_cast<UINT>(length));
    Check(codedLength <= capacity);
    Check((codedLength == 0) == (length == 0));

    auto decoded = std::make_unique<BYTE[]>(length);
    const UINT written =
        SampleCodec::DecodeRuns(coded.get(), decoded.get(), codedLength, static_cast<UINT>(length));
    Check(written == length);
    Check(length == 0 || std::memcmp(decoded.get(), source, length) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    struct Coder
    {
        int type; // 0: the run-length coder
        unsigned sampleSize;
    };
    constexpr std::array<Coder, 7> kCoders = {
        {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {7, 4}, {8, 4}, {0, 1}}};
    if (size < 1)
        return 0;
    const Coder coder = kCoders[data[0] % kCoders.size()];
    const std::size_t length = size - 1;
    auto samples = std::make_unique<BYTE[]>(length);
    std::copy(data + 1, data + size, samples.get());
    if (coder.type == 0)
        RoundTripRuns(samples.get(), length);
    else
        RoundTripSamples(samples.get(), length, coder.type, coder.sampleSize);
    return 0;
}
