#pragma once
// "Measurement Description": the picture and depth of a measurement just
// taken, with its condition, location and an optional description to
// choose. OK writes them into the measurement; Cancel leaves it as it was.

#include "ui/Dialog.h"

#include "base/String.h"

class CQDMeasurement;
class wxChoice;

class CQDMeasurementDlg : public CDialog
{
public:
    enum
    {
        IDC_DEPTH = 1171,
        IDC_UNIT = 1296,
        IDC_CONDITION = 1294,
        IDC_LOCATION = 1172,
        IDC_DESCRIPTION = 1173,
        IDC_PICTURE = 1295,
    };
    static constexpr int kPictureWidth = 213;
    static constexpr int kPictureHeight = 160;

    explicit CQDMeasurementDlg(wxWindow* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CQDMeasurement* m_pMeasurement = nullptr;
    CString m_strUnit;
    CString m_strDescription;
    bool m_bDepthEditable = false;
    CString m_strDepth;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
