#pragma once
// "Problem with probe calibration": what the accelerometer range check
// found wrong, with the extremes measured and a picture of what to do (the
// probe held level, its cable plugged in, or the magnetic probe away from
// iron).

#include "base/String.h"
#include "ui/Dialog.h"

class CCalWizardAccelerometerCalErrorDlg : public CDialog
{
public:
    enum class Picture
    {
        Level,
        Unplugged,
        Magnetic
    };

    explicit CCalWizardAccelerometerCalErrorDlg(wxWindow* parent);

    BOOL OnInitDialog() override;
    Picture GetPicture() const;
    // The four lines under the message.
    CString GetRangeLines() const;

    int m_nXMin = 0;
    int m_nXMax = 0;
    int m_nYMin = 0;
    int m_nYMax = 0;
    CString m_strMessage;
    int m_nDisconnected = 0;
    int m_nProbeAccelType = 0;

private:
    class wxStaticText* m_message = nullptr;
    class wxStaticText* m_ranges = nullptr;
    class CDrawnWindow* m_picture = nullptr;
};
