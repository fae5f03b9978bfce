// Arbitrary bytes as a stored accelerometer record. A record that fails must
// leave the accelerometer as it was; one that loads must store and load back
// to the same bytes, and be usable: readings, angles and copies on its
// picture.

#include "signal/Accelerometer.h"
#include "signal/testing/RecordFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    recordfuzz::SilenceMessageBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    CAccelerometer accelerometer;
    accelerometer.AddReading(100, 200);
    const recordfuzz::Bytes grid = accelerometer.GetGridBytes();
    if (!recordfuzz::Load(accelerometer, recordfuzz::Bytes(data + 1, data + size),
                          (data[0] & 1) == 0))
    {
        if (accelerometer.GetGridSide() != CAccelerometer::kDefaultGridSide ||
            accelerometer.GetGridBytes() != grid || accelerometer.GetMinX() != 100)
            std::abort();
        return 0;
    }

    const int side = accelerometer.GetGridSide();
    if (side <= 0 || side % 8 != 0 || side > CAccelerometer::kMaxGridSide)
        std::abort();
    const recordfuzz::Bytes stored = recordfuzz::Store(accelerometer);
    CAccelerometer again;
    if (!recordfuzz::Load(again, stored) || recordfuzz::Store(again) != stored)
        std::abort();

    for (WORD value : {WORD(0), WORD(4095), WORD(65535)})
    {
        again.AddReading(value, static_cast<WORD>(65535 - value));
        const float degrees = again.ComputeAngle(value, value);
        if (!(degrees >= 0.0f && degrees < 360.0f))
            std::abort();
    }
    accelerometer.Copy(again);
    if (accelerometer.GetGridBytes() != again.GetGridBytes())
        std::abort();
    return 0;
}
