#pragma once
// The Corvane unit as the program sees it on its serial line.
//
// Command mode (no terminators; binary arguments most significant byte
// first; replies end in CR LF): "T" → "t"; "V" → the firmware "a.b.c.d";
// "I" → "Corvane XP v" and the firmware; "P" → the serial number in
// hexadecimal; "R646" + 16 bits programs it (no reply); "O", "F1", "D",
// "J1", "J2" → the command in lower case, "=" and 8 hexadecimal digits (on
// time in seconds, flash cycles, probe type, the two J values); "F158" + 32
// bits sets the flash cycles and echoes them so; "G" → 4 hexadecimal digits;
// "N" → "%04x,%04x,%04x,%04x"; "Y" + 16-bit address → "y=" and the stored
// word in 4 digits; "W646" + 16-bit address + 16-bit value stores it (no
// reply); "C1", "C2", "C3" + 32-bit tuning word → "=" and the word in 8
// digits (operating frequency, sweep start, sweep end); "Z" + 16-bit point
// count N → 2 bytes "z=", N 16-bit points low byte first (the probe's
// resonance curve from the sweep start to the sweep end) and CR LF; "K0",
// "K1" → "k0", "k1" (gain); "A" → "a" (calibration mode); "H1", "H2" switch
// the line rate (no reply); "M" → "m" and stream mode; "E319" → the boot
// loader (CCorvaneBootLoaderModel), which greets and has the line until "@"
// starts the firmware again. Anything else is ignored.
//
// Switched on (PowerCycle), the unit starts in its boot loader, which greets
// and waits kBootLoaderWaitMs for the log-in of a firmware update; without
// one it starts the firmware, so a unit switched on is in command mode a
// moment later (the port search asks the user to wait 3 seconds). A unit
// whose update was broken off after the erase stays in its boot loader.
//
// Stream mode: packets of 5 bytes at the stream rate, from the probe turning
// through the synthetic cylinder at the probe speed (it stops at the last
// thread and keeps sending; a new speed goes on from where the probe is);
// the accelerometer readings follow the probe's angle around the middle
// 2048. Noise, when asked for, is random bytes mixed into the stream at
// random places. A "T" ends the stream and is answered "t".
//
// Reply overrides are keyed by the command: "T", "V", "I", "P", "O", "F1",
// "F158", "D", "J1", "J2", "G", "N", "Y", "C1", "C2", "C3", "Z", "K0", "K1",
// "A", "M".

#include "simulators/CorvaneBootLoaderModel.h"
#include "simulators/DeviceModel.h"
#include "simulators/SyntheticCylinder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>

class CorvaneModel : public DeviceModel
{
public:
    static constexpr double kOscillatorHz = 12288000.0;
    static constexpr int kAccelerometerMiddle = 2048;
    // 115200 baud carries 2304 packets a second.
    static constexpr int kTopPacketRate = 2304;

    enum class Mode
    {
        Command,
        Stream,
        BootLoader
    };

    // Five bytes of one packet.
    static std::array<std::uint8_t, 5> EncodePacket(int signal, int x, int y, bool probePresent);

    CorvaneModel() = default;

    void SetFirmware(const std::string& version) { m_firmware = version; }
    void SetSerialNumber(std::uint16_t serial) { m_serial = serial; }
    void SetOnTimeSeconds(std::uint32_t seconds) { m_onTime = seconds; }
    void SetFlashCycles(std::uint32_t cycles) { m_flashCycles = cycles; }
    void SetProbeType(std::uint32_t type) { m_probeType = type; }
    void SetJValues(std::uint32_t j1, std::uint32_t j2);
    void SetOscillator(std::uint16_t value) { m_oscillator = value; }
    void SetProbeValues(const std::array<std::uint16_t, 4>& values) { m_probeValues = values; }
    void SetStoredWord(std::uint16_t address, std::uint16_t value) { m_words[address] = value; }
    std::uint16_t StoredWord(std::uint16_t address) const;
    // The probe's resonance: the dip of the sweep curve.
    void SetResonance(double hz, double halfWidthHz);

    SyntheticCylinder& Cylinder() { return m_cylinder; }
    const SyntheticCylinder& Cylinder() const { return m_cylinder; }
    // The probe goes on from where it is at the new speed (0 holds it).
    void SetProbeSpeed(double turnsPerMinute);
    // The probe's absolute angle at the start of the cylinder; a crack's
    // angle counts from there.
    void SetStartAngle(double degrees) { m_startAngle = degrees; }
    double StartAngle() const { return m_startAngle; }
    // Random bytes a second mixed into the stream (0: a clean line).
    void SetNoiseRate(int bytesPerSecond);
    // `count` bursts of `bytesPerSecond` random bytes a second, each lasting
    // `seconds`, with `pauseSeconds` of the plain line between them; the
    // first begins with the stream's next packets (or its first, when none
    // streams yet). A new burst replaces those still to come.
    void SetNoiseBurst(double seconds, int bytesPerSecond, int count = 1,
                       double pauseSeconds = 0.0);
    // Random bytes a second on the line at `nowMs` (a burst or the noise rate).
    int NoiseRateAt(std::int64_t nowMs) const;
    std::int64_t NoiseBytesSent() const { return m_noiseSent; }
    // The probe's absolute angle in degrees (0 to below 360) at the first
    // packet of the latest stream: a recording on that stream counts its
    // angles from there. Negative until the stream sent its first packet.
    double StreamStartAngle() const { return m_streamStartAngle; }
    // Called (under the simulator's lock) when a stream sends its first packet.
    using StreamStartObserver = std::function<void(const CorvaneModel& unit)>;
    void SetStreamStartObserver(StreamStartObserver observer)
    {
        m_streamStartObserver = std::move(observer);
    }
    void SetPacketRate(int packetsPerSecond);
    void SetProbePresent(bool present) { m_probePresent = present; }
    // The accelerometer's swing about its middle (range = twice this).
    void SetAccelerometerAmplitude(int amplitude) { m_amplitude = amplitude; }
    // The probe goes back to the start of the cylinder; it moves from the
    // next stream on.
    void ResetProbe()
    {
        m_motionStartMs = -1;
        m_turnsAtMotionStart = 0.0;
    }
    // How far the probe is in, in turns, at `nowMs`.
    double ProbeTurns(std::int64_t nowMs) const;

    Mode GetMode() const { return m_mode; }
    bool IsCalibrationMode() const { return m_calibrationMode; }
    bool IsHighGain() const { return m_highGain; }
    int LineRate() const { return m_lineRate; }
    double Frequency(int kind) const;
    int StreamsStarted() const { return m_streamsStarted; }
    std::int64_t PacketsSent() const { return m_packetsSent; }
    // How long the boot loader of a unit just switched on waits for a log-in
    // before it starts the firmware.
    static constexpr std::int64_t kBootLoaderWaitMs = 2000;
    // The unit is switched off and on: it starts in its boot loader, whose
    // greeting goes to `output`, and runs its firmware kBootLoaderWaitMs
    // later unless the boot loader was logged into meanwhile.
    void PowerCycle(std::string& output);
    CCorvaneBootLoaderModel& BootLoader() { return m_bootLoader; }
    const CCorvaneBootLoaderModel& BootLoader() const { return m_bootLoader; }

    void Tick(std::int64_t nowMs, std::string& output) override;

protected:
    void OnByte(std::uint8_t byte, std::string& reply) override;

private:
    void CommandByte(std::uint8_t byte, std::string& reply);
    void Execute(const std::string& name, const std::string& arguments, std::string& reply);
    void Sweep(int points, std::string& reply) const;
    void EnterBootLoader(std::string& reply);
    void StreamPackets(std::int64_t nowMs, std::string& output);
    // Puts the noise owed into the stream bytes of this tick (from `streamFrom`).
    void AddNoise(std::string& output, std::size_t streamFrom);
    void LeaveBootLoaderWhenDone();

    Mode m_mode = Mode::Command;
    std::string m_pending;
    // A complete command that may still grow into a longer one ("F1" and
    // "F158"): it runs when no byte follows within a short pause.
    std::int64_t m_ambiguousSinceMs = -1;

    std::string m_firmware = "0.2.0.1";
    std::uint16_t m_serial = 0x0457;
    std::uint32_t m_onTime = 3600;
    std::uint32_t m_flashCycles = 3;
    std::uint32_t m_probeType = 1;
    std::uint32_t m_j1 = 0x120;
    std::uint32_t m_j2 = 0x340;
    std::uint16_t m_oscillator = 0x0200;
    std::array<std::uint16_t, 4> m_probeValues{0x100, 0x200, 0x300, 0x400};
    std::map<std::uint16_t, std::uint16_t> m_words;
    std::array<double, 3> m_frequencies{0.0, 100000.0, 250000.0};
    double m_resonanceHz = 150000.0;
    double m_resonanceHalfWidthHz = 4000.0;
    bool m_calibrationMode = false;
    bool m_highGain = true;
    int m_lineRate = 38400;

    SyntheticCylinder m_cylinder;
    double m_speed = 60.0;
    double m_startAngle = 0.0;
    double m_streamStartAngle = -1.0;
    StreamStartObserver m_streamStartObserver;
    // Where the probe was when the current motion (speed) began.
    double m_turnsAtMotionStart = 0.0;
    std::int64_t m_lastTickMs = -1;
    int m_noiseRate = 0;
    struct NoiseBurst
    {
        std::int64_t lengthMs = 0;
        std::int64_t pauseMs = 0;
        int rate = 0;
        int count = 0;
        std::int64_t startMs = -1; // -1: with the next packets
    };
    NoiseBurst m_burst;
    double m_noiseOwed = 0.0;
    std::int64_t m_noiseSent = 0;
    std::mt19937 m_random{2304};
    int m_packetRate = kTopPacketRate;
    bool m_probePresent = true;
    int m_amplitude = 1400;
    std::int64_t m_motionStartMs = -1;
    std::int64_t m_streamStartMs = -1;
    std::int64_t m_streamPackets = 0;
    std::int64_t m_packetsSent = 0;
    int m_streamsStarted = 0;

    CCorvaneBootLoaderModel m_bootLoader;
    // Switched on, the boot loader waits for a log-in from its first tick
    // (-1: not yet ticked) until kBootLoaderWaitMs later.
    bool m_bootWaitRunning = false;
    std::int64_t m_bootWaitStartMs = -1;
};
