#pragma once
// The live panel in the lower right corner of the main window: a
// speedometer of the probe's turning speed (now and the peak of the
// recording, against the allowed maximum) and the identity of the connected
// instrument. It repaints itself ten times a second; its drawing routine
// also serves the gauge of the unit test dialogs.

#include "base/String.h"
#include "base/View.h"
#include "gdi/DC.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <functional>

class CCorvaneDoc;

class CInstrumentInfoView : public wxWindow, public CView
{
public:
    static constexpr int kTimerId = 103;
    static constexpr int kTimerPeriodMs = 100;

    // What the panel shows.
    struct PanelValues
    {
        int m_nSpeed = 0;     // turns a minute now
        int m_nPeakSpeed = 0; // the highest of the recording
        int m_nProbeType = 1; // the probe's accelerometer type
        int m_nUnitSerialNumber = 0;
        CString m_strInstrumentNumber;
        CString m_strFirmwareVersion;
        CString m_strSoftwareVersion;
    };

    // Reads the live values of the unit link that the document interface
    // does not carry (the speed now and the unit's serial number). Without
    // one they come from the document's Corvane unit link, or are 0 for a
    // link of another kind; tests install their own.
    using LiveValuesReader =
        std::function<void(const CCorvaneDoc& document, int& speed, int& unitSerialNumber)>;
    static LiveValuesReader SetLiveValuesReader(LiveValuesReader reader);

    CInstrumentInfoView(wxWindow* parent, int id);
    ~CInstrumentInfoView() override;

    CCorvaneDoc* GetDocument() const;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    static PanelValues ValuesOf(const CCorvaneDoc& document);
    // The fastest the probe may turn: 70 turns a minute on units below
    // serial number 1000, else 150 for probe types 2 and 3 and 100 for the
    // others.
    static int GetMaxAllowedSpeed(int probeType, int unitSerialNumber);
    // Green up to half the ramp's limit, red above it, a ramp between. The
    // limit is 150 turns a minute for probe types 2 and 3 and 70 for the
    // others, whatever the unit: a probe of type 1 on a newer unit may turn
    // at 100, yet its speed shows orange from 35 on.
    static int GetSpeedColourLimit(int probeType);
    static COLORREF GetSpeedColour(int speed, int probeType);
    static void DrawPanel(CDC& dc, const PanelValues& values, const CRect& rect, bool showText);
    static void DrawPanel(CDC* dc, const CCorvaneDoc* document, const CRect& rect, bool showText);

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxTimer m_timer;
};
