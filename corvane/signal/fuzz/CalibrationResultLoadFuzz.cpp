// Arbitrary bytes as a stored calibration result.

#include "signal/CalibrationResult.h"
#include "signal/testing/RecordFuzz.h"

// Loads arbitrary bytes as a calibration result; one that loads must store and reload to the same
// bytes, then build both descriptions.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recordfuzz::SilenceMessageBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bit 0 of the first byte picks an unseekable file; empty input returns null.
    if (auto result = recordfuzz::LoadAndRoundTrip<CCalibrationResult>(data, size))
    {
        result->GetDescription(true);
        result->GetDescription(false);
    }
    return 0;
}
