#pragma once
// The document's one link to the Corvane unit, the eddy-current instrument on
// a COM port. It opens and configures the port, runs the unit's command
// protocol (short ASCII commands, binary arguments most significant byte
// first, reply lines ending in CR LF), reports protocol errors, reads and
// writes the unit's identity, counters and stored words, tunes the unit's
// frequency synthesiser, runs frequency sweeps and the probe's frequency
// calibration (CorvaneLinkSweep.cpp), and reads the unit's 5-byte stream on
// the document's acquisition thread (CorvaneLinkStream.cpp with
// AcquisitionStream.h). The port, the connect sequence and the protocol
// primitives are those the Quillon link shares (CUnitLink).
//
// Threads: the user-interface thread sends commands; the acquisition thread
// reads the stream and writes the live values (last signal value and
// position, speeds, counters, signal range) that the views read on their
// timers. Every field the two threads share is an atomic. While the stream
// runs the user-interface thread sends nothing, except through a command
// that writes the unit (stored words, flash cycles, serial number) or reads
// its stored calibration date: such a command pauses the stream (the
// acquisition thread stops the unit's stream and waits), talks to the unit,
// and lets the thread start the stream again.
//
// Every message goes through AfxMessageBox, whose handler the GUI marshals to
// the main thread, so the acquisition thread and the firmware update's worker
// may report.

#include "base/OleDateTime.h"
#include "base/String.h"
#include "document/ICorvaneUnitLink.h"
#include "instruments/UnitLink.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

class CFrequencySweepData;

class CCorvaneLink : public CUnitLink, public ICorvaneUnitLink
{
public:
    static constexpr LONG kHighBaudRate = 115200;
    static constexpr LONG kRequiredFirmwareVersion = 201;
    static constexpr double kOscillatorHz = 12288000.0;
    static constexpr int kStepsPerTurn = 1440;

    // The identify command and its reply, for the COM-port search: "I" is
    // written as one byte and answered with "Corvane XP v" and the firmware
    // "a.b.c.d" within kIdentifyTimeoutMs.
    static constexpr const char* kIdentifyCommand = "I";
    static constexpr const char* kIdentifyPrefix = "Corvane XP v";
    static constexpr DWORD kIdentifyTimeoutMs = 2000;
    // True when `reply` (line end removed) is the unit's identify reply;
    // `version` gets the four digits as one number (2.0.1.5 is 2015).
    static bool ParseIdentifyReply(const CString& reply, LONG& version);

    // The stored calibration date: four words of the date's 8 bytes, least
    // significant first, at 10, 12, 14, 16, and the marker 171 at 8.
    static constexpr WORD kDateMarkerAddress = 8;
    static constexpr WORD kDateMarker = 171;
    static constexpr WORD kDateFirstAddress = 10;

    // Shows the firmware update for a link and tells whether it completed;
    // the GUI installs the dialog. Without one, RunFirmwareUpdate fails.
    using FirmwareUpdateRunner = std::function<bool(CCorvaneLink& link)>;
    static void SetFirmwareUpdateRunner(FirmwareUpdateRunner runner);

    // What the accelerometer range check found wrong, for the calibration
    // wizard's error dialog (which the GUI installs; without one the text
    // goes to AfxMessageBox).
    struct AccelerometerRangeError
    {
        CString message;
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
        bool disconnected = false;
        int probeType = 0;
    };
    using AccelerometerErrorHandler = std::function<void(const AccelerometerRangeError& error)>;
    // Installs `handler` and returns the one it replaced.
    static AccelerometerErrorHandler
    SetAccelerometerErrorHandler(AccelerometerErrorHandler handler);

    // Called from the acquisition thread after it gave up on a lost
    // connection (the automation object fires its connection-lost event).
    using ConnectionLostHandler = std::function<void(CCorvaneDoc& document)>;
    static void SetConnectionLostHandler(ConnectionLostHandler handler);

    CCorvaneLink();
    ~CCorvaneLink() override;
    CCorvaneLink(const CCorvaneLink&) = delete;
    CCorvaneLink& operator=(const CCorvaneLink&) = delete;

    // ---- The document's side (ICorvaneUnitLink)

    void SetPortName(const CString& portName) override { CUnitLink::SetPortName(portName); }
    // Clears the stop flag (so a stop that follows at once is never lost)
    // and runs Connect(true, false, false).
    bool Connect() override;
    bool Ping(bool openIfClosed) override;
    void SetStopFlag(bool stop) override { m_stop = stop; }
    bool GetStopFlag() const override { return m_stop.load(); }
    // kModeRecording sets the recording flag.
    void SetAcquisitionMode(int mode) override;
    int GetAcquisitionMode() const override;
    // Non-zero: a recording goes into the calibration trace.
    void SetCalibrationTarget(int target) override { m_calibrationTarget = target; }
    int GetCalibrationTarget() const override { return m_calibrationTarget.load(); }
    void SetMaxSpeed(int speed) override { m_peakSpeed = speed; }
    int GetMaxSpeed() const override { return m_peakSpeed.load(); }
    unsigned RunAcquisition(CCorvaneDoc& document) override;

    // ---- Port and protocol primitives (CUnitLink's, and the 32-bit form)

    using CUnitLink::Connect;
    // The command and a 32-bit value, most significant byte first.
    bool SendCommandWithDword(const CString& text, DWORD value);

    // ---- Commands (GetFirmwareVersion, Identify and the serial number's
    // reads are CUnitLink's)

    // "A%06d" of the serial number kept ("A065535" after a unit that did not
    // answer); empty while the unit has never been asked.
    CString GetInstrumentNumber() const;
    bool ProgramSerialNumber(WORD serial);
    // The unit's time switched on, in seconds.
    bool SendOCommand(DWORD& seconds);
    bool GetFlashCycleCount(DWORD& count);
    bool SetFlashCycleCount(DWORD count);
    // 1 standard probe low speed, 2 standard high speed, 3 magnetic.
    bool GetProbeType(DWORD& type);
    bool ReadJValues(DWORD& j1, DWORD& j2);
    bool ReadOscillator(WORD& value);
    bool ReadProbeValues(DWORD values[4]);
    bool ReadStoredWord(WORD address, WORD& value);
    bool WriteStoredWord(WORD address, WORD value);
    bool WriteCalibrationDate(const COleDateTime& date);
    // False (date marked invalid) when the marker word is not 171.
    bool ReadStoredRecord(COleDateTime& date);
    // `kind` 1 operating frequency, 2 sweep start, 3 sweep end.
    bool SetFrequency(int kind, double hz);
    bool SetGain(bool high);
    bool SetHighSpeed(bool on);
    // The tuning word the unit is sent for a frequency.
    static DWORD TuningWord(double hz);
    // Whether the unit's synthesiser can make `hz`: 0 to the oscillator
    // clock. Other frequencies have no tuning word and are never sent.
    static bool CanMakeFrequency(double hz);
    // The message that refuses a frequency the unit cannot make (any value
    // a field may hold, not a number included); empty when it can.
    static CString FrequencyRefusal(double hz);

    // ---- Acquisition

    bool StartAcquisition(bool calibrationMode);
    // Counters zeroed, ping, "M" answered by "m", non-blocking reads.
    bool BeginStream();
    void UpdateSignalRange(WORD value);
    CString FormatStatistics() const;
    bool IsAcquisitionEnabled() const { return m_acquisitionEnabled.load(); }
    void SetAcquisitionEnabled(bool enabled) { m_acquisitionEnabled = enabled; }
    bool IsCalibrationMode() const { return m_calibrationMode.load(); }
    void SetCalibrationMode(bool on) { m_calibrationMode = on; }
    bool IsRecording() const { return m_recording.load(); }
    void SetRecording(bool recording) { m_recording = recording; }

    // ---- Sweep and probe calibration (CorvaneLinkSweep.cpp)

    bool FrequencySweep(CFrequencySweepData& sweep, int startHz, int endHz, int points);
    bool CalibrateProbe(CFrequencySweepData& result);
    bool CheckAccelerometerRange(int minX, int maxX, int minY, int maxY, int probeType);
    void GetSweepSettings(double& startHz, double& endHz, int& points) const;
    double GetLastValue() const { return m_operatingFrequency; }

    // ---- Firmware update: runs the installed runner (the update dialog with
    // its boot-loader worker, CCorvaneBootLoader), which gets the link with
    // its port to close; false without a runner.

    bool RunFirmwareUpdate() override;

    // ---- Live values and counters

    int GetLastSignalValue() const { return m_osc.load(); }
    int GetLastPosition() const { return m_lastPosition.load(); }
    int GetProbeSpeed() const { return m_speed.load(); }
    int GetSignalMinimum() const { return m_signalMin.load(); }
    int GetSignalMaximum() const { return m_signalMax.load(); }
    // The lowest signal value of the running recording (0 before its first
    // sample).
    int GetRecordingMinimum() const { return m_recordingMinimum.load(); }
    int GetRcvGood() const { return m_rcvGood.load(); }
    int GetRcvBad() const { return m_rcvBad.load(); }
    // Packets the stream threw away as damaged since it began.
    int GetDamagedPacketCount() const { return m_damagedPackets.load(); }
    int GetRcvTimeout() const { return m_rcvTimeout.load(); }
    int GetRcvGoodPerSec() const { return m_rcvGoodPerSec.load(); }

    // While it lives a running stream is paused, so that the user-interface
    // thread may talk to the unit (nothing when no stream runs). Pauses
    // nest: an exchange of several commands holds one.
    class StreamPause
    {
    public:
        explicit StreamPause(CCorvaneLink& link) : m_link(link) { m_link.BeginWritePause(); }
        ~StreamPause() { m_link.EndWritePause(); }
        StreamPause(const StreamPause&) = delete;
        StreamPause& operator=(const StreamPause&) = delete;

    private:
        CCorvaneLink& m_link;
    };

private:
    friend class CAcquisitionStream;

    void PurgeBeforeQuery() override { PurgeInput(); }
    // Sends the command after clearing stale input and hands its reply line
    // to `accept`; a missing reply or one `accept` refuses is reported.
    bool QueryLine(const CString& command, const std::function<bool(const CString& reply)>& accept);
    bool ValueCommand(const CString& command, DWORD& value);
    // The acquisition thread's side of a pause asked for by a write command.
    // False when the stream could not be started again.
    bool ServePauseRequest();
    void BeginWritePause();
    void EndWritePause();

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rcvGood{0};
    std::atomic<int> m_rcvBad{0};
    std::atomic<int> m_damagedPackets{0};
    std::atomic<int> m_rcvTimeout{0};
    std::atomic<int> m_rcvGoodPerSec{0};
    std::atomic<bool> m_rangeReset{true};
    double m_oscillatorHz = kOscillatorHz;
    double m_operatingFrequency = 0.0;
    double m_sweepStart = 100000.0;
    double m_sweepEnd = 250000.0;
    int m_sweepPoints = 1000;
    std::atomic<bool> m_acquisitionEnabled{false};
    std::atomic<bool> m_calibrationMode{false};
    std::atomic<bool> m_recording{false};
    std::atomic<int> m_calibrationTarget{0};
    std::atomic<int> m_signalMin{-1};
    std::atomic<int> m_signalMax{-1};
    std::atomic<int> m_lastPosition{0};
    std::atomic<int> m_osc{0};
    std::atomic<int> m_speed{0};
    std::atomic<int> m_peakSpeed{0};
    std::atomic<int> m_recordingMinimum{0};

    // The pause of the stream for a write command (see the class comment).
    std::atomic<bool> m_streaming{false};
    std::atomic<bool> m_pauseRequested{false};
    std::atomic<bool> m_paused{false};
    int m_pauseHolders = 0;
    std::mutex m_pauseLock;
    std::condition_variable m_pauseChanged;
};
