// corvane-sim: the Corvane eddy-current unit on a pseudo-terminal, with a
// synthetic cylinder for its stream.

#include "simulators/CorvaneSimulator.h"
#include "simulators/SimulatorMain.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace
{
// "ANGLE,WIDTH,DEPTH,FIRST,LAST": a crack at ANGLE degrees from the start,
// WIDTH degrees wide, raising the signal by DEPTH, on threads FIRST to LAST.
bool ParseCrack(const std::string& text, SyntheticCylinder::Crack& crack)
{
    // Reading each separator into a char lets operator>> pull the number fields apart; for
    // "90,10,50,2,4" the crack sits at 90 degrees, is 10 degrees wide, raises the signal by 50 and
    // spans threads 2 to 4.
    std::istringstream in(text);
    char c1 = 0;
    char c2 = 0;
    char c3 = 0;
    char c4 = 0;
    in >> crack.angleDegrees >> c1 >> crack.widthDegrees >> c2 >> crack.depth >> c3 >>
        crack.firstThread >> c4 >> crack.lastThread;
    // The input must end right after LAST (peek at end of file), so trailing text is refused; the
    // width must be positive and the thread span non-negative and in order, while angle and depth
    // are taken as given.
    return !in.fail() && in.peek() == std::char_traits<char>::eof() && c1 == ',' && c2 == ',' &&
           c3 == ',' && c4 == ',' && crack.widthDegrees > 0 && crack.firstThread >= 0 &&
           crack.lastThread >= crack.firstThread;
}
// "SECONDS,RATE[,COUNT,PAUSE]": COUNT bursts (1 unless given) of RATE random
// bytes a second, each SECONDS long, PAUSE seconds apart.
struct Burst
{
    double seconds = 0.0;
    long rate = 0;
    // COUNT defaults to 1, so the two-field form gives a single burst.
    long count = 1;
    double pauseSeconds = 0.0;
};
bool ParseBurst(const std::string& text, Burst& burst)
{
    std::istringstream in(text);
    char comma = 0;
    in >> burst.seconds >> comma >> burst.rate;
    if (in.fail() || comma != ',')
        return false;
    // peek does not skip whitespace, so the optional pair is read only when a comma follows RATE
    // directly; otherwise the end-of-input test below decides.
    if (in.peek() == ',')
    {
        char second = 0;
        in >> comma >> burst.count >> second >> burst.pauseSeconds;
        if (in.fail() || second != ',')
            return false;
    }
    // Limits: up to an hour for each burst and pause, 0 to 1000000 bytes a second, 1 to 1000
    // bursts; "2,500,3,1" gives three 2-second bursts of 500 bytes a second, 1 second apart.
    return in.peek() == std::char_traits<char>::eof() && burst.seconds > 0 &&
           burst.seconds <= 3600 && burst.rate >= 0 && burst.rate <= 1000000 && burst.count >= 1 &&
           burst.count <= 1000 && burst.pauseSeconds >= 0 && burst.pauseSeconds <= 3600;
}
// Says where the probe stands as a stream starts: the program counts a
// recording's angles (and its threads) from there, not from the start of
// the cylinder, so this is where the cracks will show.
void ReportStreamStart(const CorvaneModel& unit)
{
    // snprintf truncates a line longer than the buffer instead of writing past it.
    char line[160];
    std::snprintf(line, sizeof(line),
                  "corvane-sim: stream %d starts with the probe at %.1f degrees (start angle %.1f)",
                  unit.StreamsStarted(), unit.StreamStartAngle(),
                  std::fmod(unit.StartAngle(), 360.0));
    std::string text = line;
    for (const SyntheticCylinder::Crack& crack : unit.Cylinder().GetCracks())
    {
        // fmod keeps the dividend's sign, so adding 360 and taking fmod again maps the result into
        // 0 to below 360; with start angle 0, a crack at 30 and the stream starting at 350, 30 -
        // 350 = -320 becomes 40.
        const double shown = std::fmod(
            std::fmod(unit.StartAngle() + crack.angleDegrees - unit.StreamStartAngle(), 360.0) +
                360.0,
            360.0);
        std::snprintf(line, sizeof(line), "; a recording places the crack at %.1f at %.1f degrees",
                      crack.angleDegrees, shown);
        text += line;
    }
    // endl flushes, so each report appears at once even when stdout goes to a file or pipe.
    std::cout << text << std::endl;
}
} // namespace

int main(int argc, char** argv)
{
    CorvaneSimulator simulator;
    SimulatorMain main("corvane-sim",
                       "[--firmware a.b.c.d] [--serial HEX] [--threads N] [--baseline COUNTS] "
                       "[--ripple COUNTS] [--crack ANGLE,WIDTH,DEPTH,FIRST,LAST] [--speed RPM] "
                       "[--start-angle DEGREES] [--rate PACKETS] [--noise BYTES] "
                       "[--burst SECONDS,RATE[,COUNT,PAUSE]] [--resonance HZ] [--probe 0|1] "
                       "[--silent 0|1]");
    // The observer is installed before Run, so streams started while the unit is served are
    // reported through ReportStreamStart.
    simulator.Configure([](CorvaneModel& unit) { unit.SetStreamStartObserver(ReportStreamStart); });
    return main.Run(
        argc, argv, simulator,
        [&](const std::string& name, const std::string& value)
        {
            // The Configure lambdas below capture these locals by reference, so they are declared
            // once in the callback's scope rather than inside a branch.
            double number = 0.0;
            long whole = 0;
            SyntheticCylinder::Crack crack;
            Burst burst;
            // Each option is applied only when its value parses and lies in range (serial
            // hexadecimal 0 to FFFF, threads 1 to 1000, baseline and ripple 0 to 1023, rate 1 to
            // 100000, noise 0 to 1000000, speed non-negative, resonance positive with a fixed 4000
            // Hz half-width); any other name or value falls to the final else.
            if (name == "firmware" && !value.empty())
                simulator.Configure([&](CorvaneModel& unit) { unit.SetFirmware(value); });
            else if (name == "serial" && SimulatorMain::ParseInt(value, 16, whole) && whole >= 0 &&
                     whole <= 0xFFFF)
                simulator.Configure([&](CorvaneModel& unit)
                                    { unit.SetSerialNumber(static_cast<std::uint16_t>(whole)); });
            else if (name == "threads" && SimulatorMain::ParseInt(value, 10, whole) && whole > 0 &&
                     whole <= 1000)
                simulator.Configure([&](CorvaneModel& unit)
                                    { unit.Cylinder().SetThreads(static_cast<int>(whole)); });
            else if (name == "baseline" && SimulatorMain::ParseInt(value, 10, whole) &&
                     whole >= 0 && whole <= 1023)
                simulator.Configure([&](CorvaneModel& unit)
                                    { unit.Cylinder().SetBaseline(static_cast<int>(whole)); });
            else if (name == "ripple" && SimulatorMain::ParseInt(value, 10, whole) && whole >= 0 &&
                     whole <= 1023)
                simulator.Configure([&](CorvaneModel& unit)
                                    { unit.Cylinder().SetRipple(static_cast<int>(whole)); });
            else if (name == "crack" && ParseCrack(value, crack))
                simulator.Configure([&](CorvaneModel& unit) { unit.Cylinder().AddCrack(crack); });
            else if (name == "nocracks")
                simulator.Configure([](CorvaneModel& unit) { unit.Cylinder().ClearCracks(); });
            else if (name == "speed" && SimulatorMain::ParseDouble(value, number) && number >= 0)
                simulator.Configure([&](CorvaneModel& unit) { unit.SetProbeSpeed(number); });
            else if (name == "start-angle" && SimulatorMain::ParseDouble(value, number))
                simulator.Configure([&](CorvaneModel& unit) { unit.SetStartAngle(number); });
            else if (name == "rate" && SimulatorMain::ParseInt(value, 10, whole) && whole > 0 &&
                     whole <= 100000)
                simulator.Configure([&](CorvaneModel& unit)
                                    { unit.SetPacketRate(static_cast<int>(whole)); });
            else if (name == "noise" && SimulatorMain::ParseInt(value, 10, whole) && whole >= 0 &&
                     whole <= 1000000)
                simulator.Configure([&](CorvaneModel& unit)
                                    { unit.SetNoiseRate(static_cast<int>(whole)); });
            else if (name == "burst" && ParseBurst(value, burst))
                simulator.Configure(
                    [&](CorvaneModel& unit)
                    {
                        // ParseBurst has already capped rate at 1000000 and count at 1000, so both
                        // fit the int arguments.
                        unit.SetNoiseBurst(burst.seconds, static_cast<int>(burst.rate),
                                           static_cast<int>(burst.count), burst.pauseSeconds);
                    });
            else if (name == "silent" && (value == "0" || value == "1"))
                simulator.SetSilent(value == "1");
            else if (name == "resonance" && SimulatorMain::ParseDouble(value, number) && number > 0)
                simulator.Configure([&](CorvaneModel& unit) { unit.SetResonance(number, 4000.0); });
            else if (name == "probe" && (value == "0" || value == "1"))
                simulator.Configure([&](CorvaneModel& unit)
                                    { unit.SetProbePresent(value == "1"); });
            else if (name == "restart")
                simulator.Configure([](CorvaneModel& unit) { unit.ResetProbe(); });
            else if (name == "powercycle")
                simulator.PowerCycle();
            else
                return false;
            // Reached only by a matched option; an unknown name or a rejected value returns false
            // above.
            return true;
        });
}
