#pragma once
// What the inspection document needs of its link to the Corvane unit and of
// the acquisition thread that reads the unit's stream. The instruments layer
// implements it (the unit protocol and the acquisition stream); the document
// owns one link from construction to destruction and starts and stops the
// acquisition through it (CCorvaneDoc::StartAcquisition, StopAcquisition).
//
// Threads: the acquisition thread runs RunAcquisition and writes the live
// values (maximum speed and the like) while the user-interface thread reads
// them; the flags below are set by the user-interface thread and read by the
// thread. Implementations keep all of them in atomics.

#include "base/String.h"

class CCorvaneDoc;

class ICorvaneUnitLink
{
public:
    // Acquisition modes.
    static constexpr int kModeFollowing = 0; // angle and speed only
    static constexpr int kModeRecording = 1; // samples go into a trace

    virtual ~ICorvaneUnitLink() = default;

    // The serial port the unit is on (e.g. "COM1"); used at the next connect.
    virtual void SetPortName(const CString& portName) = 0;
    // Opens the port, pings the unit and checks its firmware. On failure the
    // link shows its own message and the result is false.
    virtual bool Connect() = 0;
    // Asks the unit whether it answers; with `reconnect` a closed port is
    // opened first. The result says whether it answered.
    virtual bool Ping(bool reconnect) = 0;

    // Set by the document to end the acquisition thread; the thread sets it
    // too when it gives up on a lost connection. Connect clears it, before the
    // document starts the thread, so a stop sent right after a start is kept.
    virtual void SetStopFlag(bool stop) = 0;
    virtual bool GetStopFlag() const = 0;
    // kModeFollowing or kModeRecording; may change while the thread runs.
    virtual void SetAcquisitionMode(int mode) = 0;
    virtual int GetAcquisitionMode() const = 0;
    // Which trace a recording fills: 0 the inspection trace, otherwise the
    // calibration trace (set by the calibration wizard).
    virtual void SetCalibrationTarget(int target) = 0;
    virtual int GetCalibrationTarget() const = 0;
    // The highest probe speed measured while recording, turns a minute.
    virtual void SetMaxSpeed(int speed) = 0;
    virtual int GetMaxSpeed() const = 0;

    // The body of the acquisition thread: reads the stream into `document`
    // until the stop flag is set or the connection is lost. Called on a
    // thread of the document's own after Connect succeeded; when it returns
    // the document counts the thread as ended. Returns the thread's exit
    // code (1 when the stream would not start).
    virtual unsigned RunAcquisition(CCorvaneDoc& document) = 0;
};
