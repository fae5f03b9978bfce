/*
 * Simulates the measuring unit's firmware on its serial line. OnByte routes each byte by mode:
 * command parsing, the embedded boot loader, or streaming, where only "T" is heard. Tick supplies
 * time. It runs a command left ambiguous after a pause, times the boot loader's wait after a power
 * cycle, and in stream mode emits 5-byte packets at the set rate. Those packets are computed from
 * a rotating probe position and the cylinder's signal, with random noise bytes inserted among
 * them. Replies pass through Answer with the command's name.
 */
#include "simulators/CorvaneModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kReplyLineEnd = "\r\n";
// C1 to C3 convert a 32-bit tuning word to hertz as word * kOscillatorHz / 4294967295, so
// 0xFFFFFFFF gives the oscillator frequency.
constexpr double kTuningScale = 4294967295.0;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kFullTurn = 360.0;
// Accelerometer readings are 12-bit, clamped to 0..4095.
constexpr int kMaxReading = 4095;
// The pause after which a command that may still grow runs as it is.
constexpr std::int64_t kAmbiguityMs = 20;
// A stream that could not be sent for a while does not catch up in one go.
constexpr std::int64_t kMaxPacketsPerTick = 1000;
// The sweep curve sits at 3000 far from resonance and dips to 3000 - 2000 = 1000 at its centre.
constexpr double kSweepTop = 3000.0;
constexpr double kSweepDip = 2000.0;

struct CommandShape
{
    const char* name;
    std::size_t argumentBytes;
};
// Each shape is a command name followed by a count of raw argument bytes. Some names are prefixes
// of others, such as "F1" and "F158", which CommandByte resolves with a timeout.
constexpr CommandShape kCommands[] = {
    {"T", 0},    {"V", 0},  {"I", 0},  {"P", 0},  {"R646", 2}, {"O", 0},  {"F1", 0},
    {"F158", 4}, {"D", 0},  {"J1", 0}, {"J2", 0}, {"G", 0},    {"N", 0},  {"Y", 2},
    {"W646", 4}, {"C1", 4}, {"C2", 4}, {"C3", 4}, {"Z", 2},    {"K0", 0}, {"K1", 0},
    {"A", 0},    {"H1", 0}, {"H2", 0}, {"M", 0},  {"E319", 0},
};

std::string Format(const char* format, unsigned long value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string Lower(std::string text)
{
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// Reads count bytes as one big-endian value; a complete command always supplies its argument
// bytes.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}
} // namespace

// Packs a 10-bit signal and the 12-bit x and y readings into 7-bit fields, and sets bit 7 only on
// the last byte, which also carries the probe flag in bit 0. For example, signal 1023 with x = y =
// 0 and no probe gives 7F 70 00 00 80.
std::array<std::uint8_t, 5> CorvaneModel::EncodePacket(int signal, int x, int y, bool probePresent)
{
    const auto s = static_cast<unsigned>(std::clamp(signal, 0, 1023));
    const auto ux = static_cast<unsigned>(std::clamp(x, 0, kMaxReading));
    const auto uy = static_cast<unsigned>(std::clamp(y, 0, kMaxReading));
    return {static_cast<std::uint8_t>(s & 0x7F),
            static_cast<std::uint8_t>((((s >> 7) & 0x07) << 4) | (ux & 0x0F)),
            static_cast<std::uint8_t>((ux >> 4) & 0x7F),
            static_cast<std::uint8_t>((((ux >> 11) & 0x01) << 6) | (uy & 0x3F)),
            static_cast<std::uint8_t>(0x80 | (((uy >> 6) & 0x3F) << 1) | (probePresent ? 1 : 0))};
}

void CorvaneModel::SetJValues(std::uint32_t j1, std::uint32_t j2)
{
    m_j1 = j1;
    m_j2 = j2;
}

std::uint16_t CorvaneModel::StoredWord(std::uint16_t address) const
{
    const auto found = m_words.find(address);
    // A word never written reads as 0xFFFF.
    return found == m_words.end() ? std::uint16_t{0xFFFF} : found->second;
}

void CorvaneModel::SetResonance(double hz, double halfWidthHz)
{
    m_resonanceHz = hz;
    // The half width is at least 1 Hz, which keeps Sweep's division bounded.
    m_resonanceHalfWidthHz = halfWidthHz > 1.0 ? halfWidthHz : 1.0;
}

void CorvaneModel::SetPacketRate(int packetsPerSecond)
{
    m_packetRate = std::clamp(packetsPerSecond, 1, 100000);
}

double CorvaneModel::Frequency(int kind) const
{
    // Kinds 1 to 3 map to indices 0 to 2; any other kind reads as 0.
    return kind >= 1 && kind <= 3 ? m_frequencies[static_cast<std::size_t>(kind - 1)] : 0.0;
}

void CorvaneModel::SetProbeSpeed(double turnsPerMinute)
{
    // The new speed starts where the probe stands now, so it does not jump.
    if (m_motionStartMs >= 0 && m_lastTickMs >= m_motionStartMs)
    {
        m_turnsAtMotionStart = ProbeTurns(m_lastTickMs);
        m_motionStartMs = m_lastTickMs;
    }
    m_speed = turnsPerMinute;
}

void CorvaneModel::SetNoiseRate(int bytesPerSecond)
{
    m_noiseRate = std::clamp(bytesPerSecond, 0, 1000000);
    // Any fraction of a byte still owed is dropped when the rate changes.
    m_noiseOwed = 0.0;
}

void CorvaneModel::SetNoiseBurst(double seconds, int bytesPerSecond, int count, double pauseSeconds)
{
    m_burst = NoiseBurst{};
    m_burst.lengthMs = std::llround(std::max(seconds, 0.0) * 1000.0);
    m_burst.pauseMs = std::llround(std::max(pauseSeconds, 0.0) * 1000.0);
    m_burst.rate = std::clamp(bytesPerSecond, 0, 1000000);
    m_burst.count = std::max(count, 0);
}

int CorvaneModel::NoiseRateAt(std::int64_t nowMs) const
{
    // The burst rate applies only once StreamPackets has started the burst clock, and only within
    // the first count cycles. With length 500 ms, pause 1500 ms and count 2, 2300 ms in is cycle 1
    // at offset 300, so the burst rate applies; from 4000 ms on the base rate returns.
    if (m_burst.count == 0 || m_burst.startMs < 0 || nowMs < m_burst.startMs)
        return m_noiseRate;
    const std::int64_t cycleMs = m_burst.lengthMs + m_burst.pauseMs;
    const std::int64_t sinceMs = nowMs - m_burst.startMs;
    if (cycleMs <= 0 || sinceMs / cycleMs >= m_burst.count)
        return m_noiseRate;
    return sinceMs % cycleMs < m_burst.lengthMs ? m_burst.rate : m_noiseRate;
}

double CorvaneModel::ProbeTurns(std::int64_t nowMs) const
{
    if (m_motionStartMs < 0)
        return 0.0;
    const double turns =
        m_turnsAtMotionStart + static_cast<double>(nowMs - m_motionStartMs) * m_speed / 60000.0;
    // Turns are clamped to the cylinder's thread count, so the probe stops at either end.
    return std::clamp(turns, 0.0, static_cast<double>(m_cylinder.GetThreads()));
}

void CorvaneModel::PowerCycle(std::string& output)
{
    m_pending.clear();
    EnterBootLoader(output);
    m_bootWaitRunning = true;
    // A start of -1 makes the next Tick stamp the beginning of the wait.
    m_bootWaitStartMs = -1;
}

void CorvaneModel::EnterBootLoader(std::string& reply)
{
    m_mode = Mode::BootLoader;
    m_bootWaitRunning = false;
    reply += m_bootLoader.Start();
}

void CorvaneModel::LeaveBootLoaderWhenDone()
{
    if (m_bootLoader.IsActive())
        return;
    m_mode = Mode::Command;
    m_pending.clear();
}

void CorvaneModel::OnByte(std::uint8_t byte, std::string& reply)
{
    switch (m_mode)
    {
    case Mode::BootLoader:
        m_bootLoader.Receive(byte, reply);
        // After each byte, the model returns to command mode once the boot loader has gone
        // inactive.
        LeaveBootLoaderWhenDone();
        return;
    case Mode::Stream:
        // Only a ping is heard while streaming: it ends the stream.
        if (byte == 'T')
        {
            m_mode = Mode::Command;
            Answer("T", "t\r\n", reply);
        }
        return;
    case Mode::Command:
        CommandByte(byte, reply);
        return;
    }
}

void CorvaneModel::CommandByte(std::uint8_t byte, std::string& reply)
{
    m_pending.push_back(static_cast<char>(byte));
    // Every byte cancels a pending ambiguity timeout.
    m_ambiguousSinceMs = -1;
    const CommandShape* complete = nullptr;
    bool longerPossible = false;
    for (const CommandShape& shape : kCommands)
    {
        const std::string name = shape.name;
        const std::size_t total = name.size() + shape.argumentBytes;
        const std::size_t compared = std::min(m_pending.size(), name.size());
        // A shape stays a candidate while the pending bytes fit its total length and agree with
        // its name; argument bytes are not compared. "F1" completes "F1" but could still grow into
        // "F158".
        if (m_pending.size() > total || m_pending.compare(0, compared, name, 0, compared) != 0)
            continue;
        if (m_pending.size() == total)
            complete = &shape;
        else
            longerPossible = true;
    }
    if (complete == nullptr && !longerPossible)
    {
        // No command can begin with these bytes, so they are dropped.
        m_pending.clear();
        return;
    }
    if (complete == nullptr)
        return;
    if (longerPossible)
    {
        // Zero means the next Tick should stamp the time, and the command runs once kAmbiguityMs
        // has passed since that tick.
        m_ambiguousSinceMs = 0; // runs on a later tick unless a byte follows
        return;
    }
    const std::string name = complete->name;
    const std::string arguments = m_pending.substr(name.size());
    m_pending.clear();
    Execute(name, arguments, reply);
}

void CorvaneModel::Execute(const std::string& name, const std::string& arguments,
                           std::string& reply)
{
    const std::string echo = Lower(name);
    if (name == "T")
        Answer(name, "t\r\n", reply);
    else if (name == "V")
        Answer(name, m_firmware + kReplyLineEnd, reply);
    else if (name == "I")
        Answer(name, "Corvane XP v" + m_firmware + kReplyLineEnd, reply);
    else if (name == "P")
        Answer(name, Format("%04lX\r\n", m_serial), reply);
    else if (name == "R646")
        m_serial = static_cast<std::uint16_t>(BigEndian(arguments, 0, 2));
    else if (name == "O" || name == "F1" || name == "D" || name == "J1" || name == "J2")
    {
        const std::uint32_t value = name == "O"    ? m_onTime
                                    : name == "F1" ? m_flashCycles
                                    : name == "D"  ? m_probeType
                                    : name == "J1" ? m_j1
                                                   : m_j2;
        Answer(name, echo + Format("=%08lX\r\n", value), reply);
    }
    else if (name == "F158")
    {
        m_flashCycles = BigEndian(arguments, 0, 4);
        Answer(name, echo + Format("=%08lX\r\n", m_flashCycles), reply);
    }
    else if (name == "G")
        Answer(name, Format("%04lX\r\n", m_oscillator), reply);
    else if (name == "N")
    {
        char text[40];
        std::snprintf(text, sizeof(text), "%04x,%04x,%04x,%04x\r\n", m_probeValues[0],
                      m_probeValues[1], m_probeValues[2], m_probeValues[3]);
        Answer(name, text, reply);
    }
    else if (name == "Y")
    {
        const auto address = static_cast<std::uint16_t>(BigEndian(arguments, 0, 2));
        Answer(name, Format("y=%04lX\r\n", StoredWord(address)), reply);
    }
    else if (name == "W646")
        m_words[static_cast<std::uint16_t>(BigEndian(arguments, 0, 2))] =
            static_cast<std::uint16_t>(BigEndian(arguments, 2, 2));
    else if (name == "C1" || name == "C2" || name == "C3")
    {
        const std::uint32_t word = BigEndian(arguments, 0, 4);
        // name[1] - '1' gives indices 0 to 2 for C1 to C3.
        m_frequencies[static_cast<std::size_t>(name[1] - '1')] =
            word * kOscillatorHz / kTuningScale;
        Answer(name, Format("=%08lX\r\n", word), reply);
    }
    else if (name == "Z")
    {
        std::string own;
        Sweep(static_cast<int>(BigEndian(arguments, 0, 2)), own);
        Answer(name, own, reply);
    }
    else if (name == "K0" || name == "K1")
    {
        // K0 sets high gain and K1 clears it.
        m_highGain = name == "K0";
        Answer(name, echo + kReplyLineEnd, reply);
    }
    else if (name == "A")
    {
        m_calibrationMode = true;
        Answer(name, "a\r\n", reply);
    }
    else if (name == "H1" || name == "H2")
        m_lineRate = name == "H2" ? 115200 : 38400;
    else if (name == "M")
    {
        Answer(name, "m\r\n", reply);
        m_mode = Mode::Stream;
        // A start of -1 makes the first StreamPackets call stamp the stream's start.
        m_streamStartMs = -1;
        m_streamPackets = 0;
        m_noiseOwed = 0.0;
        m_streamStartAngle = -1.0;
        ++m_streamsStarted;
    }
    else if (name == "E319")
        EnterBootLoader(reply);
}

void CorvaneModel::Sweep(int points, std::string& reply) const
{
    reply += "z=";
    const double start = m_frequencies[1];
    const double end = m_frequencies[2];
    for (int k = 0; k < points; ++k)
    {
        // Frequencies step evenly from the C2 value to the C3 value; a single point uses the
        // start, and zero points give just "z=" and CR LF.
        const double hz = points > 1 ? start + (end - start) * k / (points - 1) : start;
        const double offset = (hz - m_resonanceHz) / m_resonanceHalfWidthHz;
        const auto value =
            static_cast<unsigned>(std::lround(kSweepTop - kSweepDip / (1.0 + offset * offset)));
        // Each point goes out as two bytes, low byte first.
        reply += static_cast<char>(value & 0xFF);
        reply += static_cast<char>((value >> 8) & 0xFF);
    }
    reply += kReplyLineEnd;
}

void CorvaneModel::Tick(std::int64_t nowMs, std::string& output)
{
    if (m_mode == Mode::BootLoader)
    {
        if (m_bootWaitRunning)
        {
            // A unit whose update was broken off has no firmware to start.
            if (m_bootLoader.IsLoggedIn() || m_bootLoader.IsFirmwareErased())
                m_bootWaitRunning = false;
            else if (m_bootWaitStartMs < 0)
                m_bootWaitStartMs = nowMs;
            else if (nowMs - m_bootWaitStartMs >= kBootLoaderWaitMs)
            {
                // No update asked for it: the unit goes about its work.
                m_bootWaitRunning = false;
                m_bootLoader.Leave();
            }
        }
        m_bootLoader.Tick(nowMs, output);
        LeaveBootLoaderWhenDone();
        return;
    }
    // An ambiguous command runs with no arguments; m_pending then holds exactly the shorter
    // complete name.
    if (m_mode == Mode::Command && m_ambiguousSinceMs >= 0 && !m_pending.empty())
    {
        if (m_ambiguousSinceMs == 0)
            m_ambiguousSinceMs = nowMs;
        else if (nowMs - m_ambiguousSinceMs >= kAmbiguityMs)
        {
            const std::string name = m_pending;
            m_pending.clear();
            m_ambiguousSinceMs = -1;
            Execute(name, std::string(), output);
        }
    }
    if (m_mode == Mode::Stream)
        StreamPackets(nowMs, output);
    // The boot-loader branch returns before this line, so m_lastTickMs only advances in command
    // and stream modes.
    m_lastTickMs = nowMs;
}

void CorvaneModel::StreamPackets(std::int64_t nowMs, std::string& output)
{
    if (m_streamStartMs < 0)
        m_streamStartMs = nowMs;
    if (m_motionStartMs < 0)
        m_motionStartMs = nowMs;
    // The number of packets due counts from the stream's start; at 100 packets per second, 250 ms
    // gives 25.
    const std::int64_t due = (nowMs - m_streamStartMs) * m_packetRate / 1000;
    std::int64_t count = std::min(due - m_streamPackets, kMaxPacketsPerTick);
    // The burst clock starts at the first streaming tick, or at the last tick when there was one.
    if (m_burst.count > 0 && m_burst.startMs < 0)
        m_burst.startMs = m_lastTickMs >= 0 ? m_lastTickMs : nowMs;
    // Noise accrues for the time since the last tick even when no packet is due; the very first
    // tick accrues none.
    if (const int noiseRate = NoiseRateAt(nowMs); noiseRate > 0 && m_lastTickMs >= 0)
        m_noiseOwed += static_cast<double>(nowMs - m_lastTickMs) * noiseRate / 1000.0;
    if (count <= 0)
        return;
    const std::size_t streamFrom = output.size();
    // The packets of one tick are spread over the time since the last one.
    const double spanMs = static_cast<double>(count) * 1000.0 / m_packetRate;
    for (std::int64_t i = 0; i < count; ++i)
    {
        // Packet i of the tick is timed so that the last one falls at nowMs.
        const double atMs = static_cast<double>(nowMs) - spanMs +
                            static_cast<double>(i + 1) * 1000.0 / m_packetRate;
        const double turns = ProbeTurns(static_cast<std::int64_t>(atMs));
        const double degrees = m_startAngle + (turns - std::floor(turns)) * kFullTurn;
        const double radians = degrees / kDegreesPerRadian;
        const int x =
            kAccelerometerMiddle + static_cast<int>(std::lround(m_amplitude * std::cos(radians)));
        const int y =
            kAccelerometerMiddle - static_cast<int>(std::lround(m_amplitude * std::sin(radians)));
        // The first packet of a stream records its angle normalised to [0, 360), so -30 becomes
        // 330, and tells the observer.
        if (m_streamPackets == 0 && i == 0)
        {
            m_streamStartAngle = std::fmod(std::fmod(degrees, kFullTurn) + kFullTurn, kFullTurn);
            if (m_streamStartObserver)
                m_streamStartObserver(*this);
        }
        const auto packet = EncodePacket(m_cylinder.Signal(turns), x, y, m_probePresent);
        output.append(reinterpret_cast<const char*>(packet.data()), packet.size());
    }
    // Setting the sent count to the due count drops whatever the per-tick cap held back.
    m_streamPackets = due; // a backlog beyond one tick is dropped
    m_packetsSent += count;
    AddNoise(output, streamFrom);
}

void CorvaneModel::AddNoise(std::string& output, std::size_t streamFrom)
{
    // Owed bytes are put in whole; a fraction waits for the next tick.
    while (m_noiseOwed >= 1.0)
    {
        m_noiseOwed -= 1.0;
        // Noise lands anywhere from this tick's first packet byte to the end, never in output
        // written earlier; when no packet went out, the owed bytes wait.
        std::uniform_int_distribution<std::size_t> place(streamFrom, output.size());
        std::uniform_int_distribution<int> value(0, 255);
        output.insert(output.begin() + static_cast<std::ptrdiff_t>(place(m_random)),
                      static_cast<char>(value(m_random)));
        ++m_noiseSent;
    }
}
