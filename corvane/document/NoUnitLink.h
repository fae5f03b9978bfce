#pragma once
// The unit link of a program built without the instruments layer (and of a
// document whose host supplies none): no unit ever answers. Connect reports
// that and fails, so no acquisition thread starts; the flags are kept so the
// document's bookkeeping works the same.

#include "document/ICorvaneUnitLink.h"

#include <atomic>

class CNoUnitLink : public ICorvaneUnitLink
{
public:
    static constexpr const char* kNoUnitMessage =
        "Unable to connect to the Corvane unit: this program was built without instrument "
        "support.";

    void SetPortName(const CString& portName) override { m_strPortName = portName; }
    bool Connect() override;
    bool Ping(bool) override { return false; }
    void SetStopFlag(bool stop) override { m_bStop = stop; }
    bool GetStopFlag() const override { return m_bStop; }
    void SetAcquisitionMode(int mode) override { m_nMode = mode; }
    int GetAcquisitionMode() const override { return m_nMode; }
    void SetCalibrationTarget(int target) override { m_nCalibrationTarget = target; }
    int GetCalibrationTarget() const override { return m_nCalibrationTarget; }
    void SetMaxSpeed(int speed) override { m_nMaxSpeed = speed; }
    int GetMaxSpeed() const override { return m_nMaxSpeed; }
    unsigned RunAcquisition(CCorvaneDoc&) override { return 1; }

private:
    CString m_strPortName;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nMode{0};
    std::atomic<int> m_nCalibrationTarget{0};
    std::atomic<int> m_nMaxSpeed{0};
};
