// Arbitrary bytes as a reply line of the hydro gauge and of a scale, and as
// a port name. An accepted reading is a finite number from a line of the
// exact length; an accepted port name selects a port number from its digits.

#include "instruments/HydroPressureGauge.h"
#include "instruments/HydroScale.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));

    double psi = 0.0;
    if (CHydroPressureGauge::ParsePressure(text, psi) &&
        (!std::isfinite(psi) || text.GetLength() != CHydroPressureGauge::kReplyLength))
        std::abort();

    double weight = 0.0;
    bool stable = false;
    if (CHydroScale::ParseWeight(text, weight, stable) &&
        (!std::isfinite(weight) || text.GetLength() != CHydroScale::kReplyLength))
        std::abort();

    double value = 0.0;
    if (CHydroPressureGauge::ParseDecimal(text, value) && !std::isfinite(value))
        std::abort();

    // Any port name gives a number or none; the name's rest never reads
    // past its end.
    int number = 0;
    CHydroPressureGauge::PortNumberFromName(text, number);
    return 0;
}
