// Arbitrary bytes as the Corvane unit's stream, through the packet decoder
// and the acquisition into a recording document. The first byte of each
// pair of input bytes steps the clock, so silences and speed measurements
// happen too. What comes out must be within the packet's fields: a signal
// of 10 bits, readings of 12, a position within the turn.

#include "document/CorvaneDoc.h"
#include "instruments/AcquisitionStream.h"
#include "instruments/CorvaneLink.h"
#include "instruments/CorvaneStreamDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int kMaxTurns = 10000;

struct Fixture
{
    Fixture()
    {
        auto owned = std::make_unique<CCorvaneLink>();
        link = owned.get();
        document.SetUnitLink(std::move(owned));
        document.m_Accelerometer.AddReading(600, 600);
        document.m_Accelerometer.AddReading(3500, 3500);
        document.m_CalibrationResult.m_nBaseline = 300;
    }
    CCorvaneDoc document;
    CCorvaneLink* link = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CCorvaneStreamDecoder decoder;
    CorvaneStreamFrame frame;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (decoder.Feed(data[i], frame) &&
            (frame.signal > 1023 || frame.x > 4095 || frame.y > 4095 || (data[i] & 0x80) == 0))
            std::abort();
    }

    static Fixture fixture;
    CCorvaneLink& link = *fixture.link;
    const bool calibration = size > 0 && (data[0] & 1) != 0;
    link.SetCalibrationMode(calibration);
    link.SetAcquisitionMode(ICorvaneUnitLink::kModeRecording);
    link.SetCalibrationTarget(size > 1 ? data[1] & 1 : 0);
    fixture.document.m_nAutoZoom = 0;
    // Every input may turn the probe hundreds of times: start the traces
    // afresh before their turn count runs away.
    for (CAngularTrace* trace :
         {&fixture.document.m_InspectionTrace, &fixture.document.m_CalibrationTrace})
    {
        if (trace->GetTurn() > kMaxTurns || trace->GetTurn() < -kMaxTurns)
            trace->Clear();
    }
    CAcquisitionStream stream(link, fixture.document);
    std::int64_t now = 0;
    stream.Start(now);
    for (std::size_t i = 0; i + 1 < size; i += 2)
    {
        now += data[i] & 0x3F;
        const CAcquisitionStream::Loss loss =
            (data[i] & 0xC0) == 0xC0 ? stream.OnIdle(now * 20) : stream.OnByte(data[i + 1], now);
        if (loss == CAcquisitionStream::Loss::ProbeMissing && calibration)
            std::abort();
        if (link.GetLastPosition() < 0 || link.GetLastPosition() >= CCorvaneLink::kStepsPerTurn ||
            link.GetLastSignalValue() > 1023)
            std::abort();
    }
    return 0;
}
