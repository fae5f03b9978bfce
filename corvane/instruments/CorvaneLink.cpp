/*
 * Carries out the Corvane link's commands. A query clears stale input, sends a short ASCII command
 * through the CUnitLink primitives and checks the reply line with a CorvaneReply parser; a refused
 * reply is reported as error 1. The serial-number, flash-count, stored-word and stored-date
 * commands hold a StreamPause for their whole exchange. A frequency passes a range check before it
 * becomes a tuning word, and it is remembered only after the unit echoes that word.
 */
#include "instruments/CorvaneLink.h"

#include "base/MessageBox.h"
#include "base/SteadyClock.h"
#include "instruments/CorvaneReply.h"

#include <cstring>
#include <mutex>

namespace
{

constexpr const char* kUnknownFrequencyType = "Unknown frequency type in SetFrequency() function.";
constexpr const char* kFrequencyOutOfRange =
    "The Corvane unit cannot be set to %.0f Hz: its frequency must be from 0 to %.0f Hz.";
constexpr const char* kStatistics =
    "Osc: %d, RcvGood: %d, RcvBad: %d, RcvTimeout: %d, RcvGoodPerSec: %d";

constexpr DWORD kReplyTimeoutMs = 2000;
constexpr DWORD kEchoTimeoutMs = 1000;
constexpr DWORD kStreamReplyTimeoutMs = 250;
// This is 2^32 − 1, the full span of the 32-bit tuning word; a frequency equal to kOscillatorHz
// maps to it.
constexpr double kTuningScale = 4294967295.0;

std::mutex g_hooksLock;
// A function-local static built on first use; g_hooksLock guards every read and write of it.
CCorvaneLink::FirmwareUpdateRunner& Runner()
{
    static CCorvaneLink::FirmwareUpdateRunner runner;
    return runner;
}

} // namespace

void CCorvaneLink::SetFirmwareUpdateRunner(FirmwareUpdateRunner runner)
{
    std::lock_guard<std::mutex> guard(g_hooksLock);
    Runner() = std::move(runner);
}

bool CCorvaneLink::ParseIdentifyReply(const CString& reply, LONG& version)
{
    return CorvaneReply::ParseIdentify(reply, version);
}

CCorvaneLink::CCorvaneLink() : CUnitLink("Corvane", kIdentifyPrefix, kRequiredFirmwareVersion) {}

CCorvaneLink::~CCorvaneLink() = default;

// ---- The document's side

bool CCorvaneLink::Connect()
{
    m_stop = false;
    return Connect(true, false, false);
}

void CCorvaneLink::SetAcquisitionMode(int mode)
{
    // Any other mode, kModeFollowing included, clears the flag.
    m_recording = mode == kModeRecording;
}

int CCorvaneLink::GetAcquisitionMode() const
{
    return m_recording.load() ? kModeRecording : kModeFollowing;
}

bool CCorvaneLink::RunFirmwareUpdate()
{
    FirmwareUpdateRunner runner;
    {
        std::lock_guard<std::mutex> guard(g_hooksLock);
        // The runner is copied under the lock and called after the lock is released, so a runner
        // may install another runner without a deadlock.
        runner = Runner();
    }
    // Without an installed runner no update runs, and that counts as failure.
    return runner ? runner(*this) : false;
}

// ---- Protocol primitives

bool CCorvaneLink::SendCommandWithDword(const CString& text, DWORD value)
{
    if (!Connect(true, false, false))
        return false;
    // The high word goes in before the low word: 70000 (0x00011170) is sent as 0x0001, then
    // 0x1170.
    const CString message = WithWord(WithWord(text, HIWORD(value)), LOWORD(value));
    // A short write is reported as error 2.
    if (!WriteBytes(message.GetString(), static_cast<DWORD>(message.GetLength())))
        return ReportCommandError(2, text);
    return true;
}

bool CCorvaneLink::QueryLine(const CString& command,
                             const std::function<bool(const CString& reply)>& accept)
{
    // Stale bytes are dropped first, so a line left over from an earlier exchange is never taken
    // for this reply.
    PurgeBeforeQuery();
    CString reply;
    // A failed send or a missing line returns false with no report from QueryLine itself.
    if (!SendCommand(command) || !ReplyLine(command, kReplyTimeoutMs, reply))
        return false;
    if (!accept(reply))
        return ReportCommandError(1, command);
    return true;
}

bool CCorvaneLink::ValueCommand(const CString& command, DWORD& value)
{
    return QueryLine(command, [&](const CString& reply)
                     { return CorvaneReply::ParseValueReply(reply, command, value); });
}

// ---- Commands

bool CCorvaneLink::Ping(bool openIfClosed)
{
    if (!IsOpen())
    {
        // With openIfClosed false, a closed port counts as success and the unit is not contacted.
        if (!openIfClosed)
            return true;
        if (!Connect(true, false, false))
            return false;
    }
    return CUnitLink::Ping();
}

CString CCorvaneLink::GetInstrumentNumber() const
{
    CString number;
    // Serial 42 gives "A000042".
    if (IsSerialNumberRead())
        number.Format("A%06d", static_cast<int>(GetSerialNumber()));
    return number;
}

bool CCorvaneLink::ProgramSerialNumber(WORD serial)
{
    StreamPause pause(*this);
    return SendCommandWithWord("R646", serial);
}

bool CCorvaneLink::SendOCommand(DWORD& seconds)
{
    return ValueCommand("O", seconds);
}

bool CCorvaneLink::GetFlashCycleCount(DWORD& count)
{
    return ValueCommand("F1", count);
}

bool CCorvaneLink::SetFlashCycleCount(DWORD count)
{
    StreamPause pause(*this);
    const CString command = "F158";
    PurgeInput();
    CString reply;
    if (!SendCommandWithDword(command, count) || !ReplyLine(command, kReplyTimeoutMs, reply))
        return false;
    DWORD echoed = 0;
    if (!CorvaneReply::ParseValueReply(reply, command, echoed))
        return ReportCommandError(1, command);
    // A reply that parses but echoes a different count fails silently, with no error report.
    return echoed == count;
}

bool CCorvaneLink::GetProbeType(DWORD& type)
{
    return ValueCommand("D", type);
}

bool CCorvaneLink::ReadJValues(DWORD& j1, DWORD& j2)
{
    // J2 is asked for only after J1 succeeded; otherwise j2 keeps its old value.
    return ValueCommand("J1", j1) && ValueCommand("J2", j2);
}

bool CCorvaneLink::ReadOscillator(WORD& value)
{
    return QueryLine("G", [&](const CString& reply)
                     { return CorvaneReply::ParseBareWord(reply, value); });
}

bool CCorvaneLink::ReadProbeValues(DWORD values[4])
{
    return QueryLine("N", [&](const CString& reply)
                     { return CorvaneReply::ParseProbeValues(reply, values); });
}

bool CCorvaneLink::ReadStoredWord(WORD address, WORD& value)
{
    return WordReplyCommand("Y", address, value);
}

bool CCorvaneLink::WriteStoredWord(WORD address, WORD value)
{
    StreamPause pause(*this);
    // MAKELONG puts the address in the high word, so the address goes out before the value:
    // address 8 and value 171 give 0x000800AB.
    if (!SendCommandWithDword("W646", static_cast<DWORD>(MAKELONG(value, address))))
        return false;
    WORD stored = 0;
    // The write counts only when reading the address back returns the same value.
    return ReadStoredWord(address, stored) && stored == value;
}

bool CCorvaneLink::WriteCalibrationDate(const COleDateTime& date)
{
    // One pause covers all five writes; the pauses that WriteStoredWord takes nest inside it.
    StreamPause pause(*this);
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(date.m_dt));
    std::memcpy(&bits, &date.m_dt, sizeof(bits));
    for (int word = 0; word < 4; ++word)
    {
        // Word 0 (bits 0 to 15) goes to address 10, and word 3 (bits 48 to 63) goes to address 16.
        const auto address = static_cast<WORD>(kDateFirstAddress + 2 * word);
        if (!WriteStoredWord(address, static_cast<WORD>(bits >> (16 * word))))
            return false;
    }
    // The marker is written only after all four date words were written and verified.
    return WriteStoredWord(kDateMarkerAddress, kDateMarker);
}

bool CCorvaneLink::ReadStoredRecord(COleDateTime& date)
{
    // Read at once by the menu's commands, whether a stream runs or not.
    StreamPause pause(*this);
    WORD marker = 0;
    if (!ReadStoredWord(kDateMarkerAddress, marker))
        return false;
    if (marker != kDateMarker)
    {
        date.SetStatus(COleDateTime::invalid);
        return false;
    }
    std::uint64_t bits = 0;
    for (int word = 0; word < 4; ++word)
    {
        WORD value = 0;
        if (!ReadStoredWord(static_cast<WORD>(kDateFirstAddress + 2 * word), value))
            return false;
        // The words are put back least significant first, the order in which they were written.
        bits |= static_cast<std::uint64_t>(value) << (16 * word);
    }
    DATE stored = 0.0;
    std::memcpy(&stored, &bits, sizeof(stored));
    // Words that hold no date (damaged, or never written as one) give an
    // invalid date and a failed read, never a date from garbage.
    date = COleDateTime(stored);
    return date.GetStatus() == COleDateTime::valid;
}

DWORD CCorvaneLink::TuningWord(double hz)
{
    // 100000 Hz gives 100000 × 4294967295 / 12288000 ≈ 34952533.2, which is truncated to 34952533.
    const double word = hz * kTuningScale / kOscillatorHz;
    // Frequencies the synthesiser cannot make have no word.
    if (!(word >= 0.0) || word > kTuningScale)
        return 0;
    return static_cast<DWORD>(word);
}

bool CCorvaneLink::CanMakeFrequency(double hz)
{
    // Both ends are included: 0 Hz and exactly 12288000 Hz pass.
    return hz >= 0.0 && hz <= kOscillatorHz;
}

CString CCorvaneLink::FrequencyRefusal(double hz)
{
    CString message;
    if (!CanMakeFrequency(hz))
        message.Format(kFrequencyOutOfRange, hz, kOscillatorHz);
    return message;
}

bool CCorvaneLink::SetFrequency(int kind, double hz)
{
    static const char* const commands[] = {"C1", "C2", "C3"};
    if (kind < 1 || kind > 3)
    {
        AfxMessageBox(kUnknownFrequencyType, MB_OK | MB_ICONERROR);
        return false;
    }
    // Such a frequency would go out as tuning word 0, which the unit echoes,
    // and be reported as set.
    if (const CString refusal = FrequencyRefusal(hz); !refusal.IsEmpty())
    {
        AfxMessageBox(refusal, MB_OK | MB_ICONERROR);
        return false;
    }
    const CString command = commands[kind - 1];
    const DWORD word = TuningWord(hz);
    PurgeInput();
    CString reply;
    if (!SendCommandWithDword(command, word) || !ReplyLine(command, kReplyTimeoutMs, reply))
        return false;
    DWORD echoed = 0;
    // The frequency counts as set only when the unit echoes the exact tuning word that was sent.
    if (!CorvaneReply::ParseTuningReply(reply, echoed) || echoed != word)
        return ReportCommandError(1, command);
    // The stored frequency changes only after a confirmed echo, so a failed set keeps the old
    // value.
    double& field = kind == 1 ? m_operatingFrequency : kind == 2 ? m_sweepStart : m_sweepEnd;
    field = hz;
    return true;
}

bool CCorvaneLink::SetGain(bool high)
{
    // High gain is "K0" and low gain "K1". The unit must echo the command within one second.
    const CString command = high ? "K0" : "K1";
    CString reply;
    if (!SendCommand(command) || !ReplyLine(command, kEchoTimeoutMs, reply))
        return false;
    if (reply != CorvaneReply::Echo(command))
        return ReportCommandError(1, command);
    return true;
}

bool CCorvaneLink::SetHighSpeed(bool on)
{
    // The stored rate changes only after the command was written. Asking for the rate already in
    // use sends nothing, and no reply is read.
    if (on && m_baudRate == kBaudRate)
    {
        if (!SendCommand("H2"))
            return false;
        m_baudRate = kHighBaudRate;
    }
    else if (!on && m_baudRate == kHighBaudRate)
    {
        if (!SendCommand("H1"))
            return false;
        m_baudRate = kBaudRate;
    }
    return true;
}

// ---- Acquisition

bool CCorvaneLink::StartAcquisition(bool calibrationMode)
{
    m_calibrationMode = calibrationMode;
    if (!Connect(true, false, false))
        return false;
    Purge();
    if (!calibrationMode)
    {
        // Outside calibration, acquisition is only enabled and no "A" is sent.
        m_acquisitionEnabled = true;
        return true;
    }
    // The minimum and maximum go to -1 and the reset flag is raised, so the next sample sets both.
    m_signalMin = -1;
    m_signalMax = -1;
    m_rangeReset = true;
    // A short write says so; a missing or wrong echo is the caller's to tell.
    return SendCommand("A") && ReadLine(kEchoTimeoutMs) == "a";
}

bool CCorvaneLink::BeginStream()
{
    // The counters are zeroed before connecting, so a failed start still shows zeros.
    m_rcvGood = 0;
    m_rcvBad = 0;
    m_damagedPackets = 0;
    m_rcvTimeout = 0;
    if (!Connect(true, false, false) || !Ping(true))
        return false;
    Purge();
    // The reply to "M" must be exactly "m" within 250 ms; anything else fails the start.
    if (!WriteBytes("M", 1) || ReadLine(kStreamReplyTimeoutMs) != "m")
        return false;
    // From here on, the acquisition loop gets zero bytes from an idle port instead of blocking.
    SetNonBlockingReads();
    return true;
}

void CCorvaneLink::UpdateSignalRange(WORD value)
{
    // After a reset, the first value sets both bounds. For example, a reset followed by 500 gives
    // 500 and 500, and a later 480 lowers the minimum to 480.
    if (m_rangeReset.exchange(false))
    {
        m_signalMin = value;
        m_signalMax = value;
        return;
    }
    if (value < m_signalMin.load())
        m_signalMin = value;
    if (value > m_signalMax.load())
        m_signalMax = value;
}

CString CCorvaneLink::FormatStatistics() const
{
    CString text;
    text.Format(kStatistics, m_osc.load(), m_rcvGood.load(), m_rcvBad.load(), m_rcvTimeout.load(),
                m_rcvGoodPerSec.load());
    return text;
}

void CCorvaneLink::GetSweepSettings(double& startHz, double& endHz, int& points) const
{
    startHz = m_sweepStart;
    endHz = m_sweepEnd;
    points = m_sweepPoints;
}
