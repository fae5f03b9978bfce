// Arbitrary bytes from the program to each simulated device. The models
// must survive anything on their line, and every reply line they give to a
// well-formed command must be one the program's parsers accept.

#include "instruments/HydroPressureGauge.h"
#include "instruments/HydroScale.h"
#include "instruments/QuillonReply.h"
#include "simulators/HydroGaugeModel.h"
#include "simulators/HydroScaleModel.h"
#include "simulators/QuillonModel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

constexpr std::size_t kMostReply = 4096;

// The first line of `reply`, without its CR LF; false when there is none.
bool FirstLine(const std::string& reply, CString& line)
{
    const std::size_t end = reply.find("\r\n");
    if (end == std::string::npos)
        return false;
    line = CString(reply.substr(0, end));
    return true;
}

void Feed(DeviceModel& model, const std::uint8_t* data, std::size_t size)
{
    std::string reply;
    for (std::size_t i = 0; i < size; ++i)
    {
        model.Receive(data[i], reply);
        if (reply.size() > kMostReply)
            reply.clear();
    }
}

// After any bytes, the Quillon model still answers its commands in their forms.
void CheckQuillon(QuillonModel& unit)
{
    if (unit.GetMode() != QuillonModel::Mode::Firmware)
        return;
    // A command left half-sent (a level without its bytes) is completed first.
    std::string reply;
    for (int i = 0; i < 4; ++i)
        unit.Receive('\r', reply);
    CString line;
    double inches = 0.0;
    bool captured = false;
    reply.clear();
    unit.Receive('C', reply);
    if (!FirstLine(reply, line) ||
        !QuillonReply::ParseDepthRecord(line, 'c', 12, inches, &captured))
        std::abort();
    reply.clear();
    unit.Receive('H', reply);
    unit.Receive(0x01, reply);
    unit.Receive(0x23, reply);
    WORD value = 0;
    if (!FirstLine(reply, line) || !QuillonReply::ParseWordReply(line, "H", value) ||
        value != 0x0123)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuillonModel unit;
    unit.SetDepthInches(size % 2 ? -1.5 : 2.25);
    Feed(unit, data, size);
    CheckQuillon(unit);

    HydroGaugeModel gauge;
    gauge.SetPressure(static_cast<double>(size) * 1.25);
    Feed(gauge, data, size);
    std::string reply;
    for (char ch : std::string("TA*"))
        gauge.Receive(static_cast<std::uint8_t>(ch), reply);
    double psi = 0.0;
    CString line;
    if (!FirstLine(reply, line) || !CHydroPressureGauge::ParsePressure(line, psi))
        std::abort();

    HydroScaleModel scale;
    scale.SetGross(static_cast<double>(size % 10000) / 4.0);
    Feed(scale, data, size);
    reply.clear();
    scale.Receive('\r', reply);
    reply.clear();
    scale.Receive('P', reply);
    scale.Receive('\r', reply);
    double weight = 0.0;
    bool stable = false;
    // The scale's line keeps its CR.
    if (!FirstLine(reply, line) || !CHydroScale::ParseWeight(line + "\r", weight, stable))
        std::abort();
    return 0;
}
