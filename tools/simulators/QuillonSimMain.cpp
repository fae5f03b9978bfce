// quillon-sim: the Quillon pit-depth unit on a pseudo-terminal.

#include "simulators/QuillonSimulator.h"
#include "simulators/SimulatorMain.h"
#include "video/VideoDevice.h"

int main(int argc, char** argv)
{
    QuillonSimulator simulator;
    SimulatorMain main("quillon-sim",
                       "[--firmware a.b.c.d] [--serial HEX] [--depth INCHES] [--capture INCHES] "
                       "[--silent 0|1] [--video \"VC600 Device\"]");
    // The probe camera: a test device of that name is listed (its picture
    // the test pattern) for as long as the simulator runs.
    CString video;
    // Run returns only after standard input or a stop signal has ended serving.
    const int result = main.Run(
        argc, argv, simulator,
        [&](const std::string& name, const std::string& value)
        {
            double inches = 0.0;
            long serial = 0;
            if (name == "firmware" && !value.empty())
                simulator.Configure([&](QuillonModel& unit) { unit.SetFirmware(value); });
            else if (name == "serial" && SimulatorMain::ParseInt(value, 16, serial) &&
                     serial >= 0 && serial <= 0xFFFF)
                simulator.Configure([&](QuillonModel& unit)
                                    { unit.SetSerialNumber(static_cast<std::uint16_t>(serial)); });
            else if (name == "depth" && SimulatorMain::ParseDouble(value, inches))
                simulator.Configure([&](QuillonModel& unit) { unit.SetDepthInches(inches); });
            else if (name == "capture" && SimulatorMain::ParseDouble(value, inches))
                simulator.Configure([&](QuillonModel& unit) { unit.Capture(inches); });
            else if (name == "release")
                simulator.Configure([](QuillonModel& unit) { unit.ReleaseCapture(); });
            else if (name == "silent" && (value == "0" || value == "1"))
                simulator.SetSilent(value == "1");
            else if (name == "powercycle")
                simulator.PowerCycle();
            else if (name == "video" && !value.empty() && video.IsEmpty())
            {
                video = CString(value.c_str());
                CVideoDevice::RegisterTestDevice(video);
            }
            else
                return false;
            return true;
        });
    // Unregistered after Run returns, including when it fails after the registration.
    if (!video.IsEmpty())
        CVideoDevice::UnregisterTestDevice(video);
    return result;
}
