#pragma once
// The entry points of the instrument dialogs for the main frame's commands,
// and the dialogs the instrument links show through handlers.

#include "base/String.h"

#include <vector>

class CCorvaneDoc;
class CHydroScale;
class CQuillonLink;
class ICalibrationWizardHost;
class wxWindow;

// Installs the dialogs the instrument links show themselves: the
// accelerometer error dialog of the Corvane link's range check, and the
// "Update Firmware" dialog both links run (with the shipped images). Dialogs
// are parented to `parent`, which may be null; `document`, when given, has
// its acquisition stopped before an update.
void InstallInstrumentDialogs(wxWindow* parent, CCorvaneDoc* document = nullptr);
void UninstallInstrumentDialogs();

// "Find Com Port" for the Corvane unit (on the document's link) or the
// Quillon unit: true on OK with the port where the unit answered.
bool RunFindCorvanePort(wxWindow* parent, CCorvaneDoc& document, CString& port);
bool RunFindQuillonPort(wxWindow* parent, CQuillonLink& link, CCorvaneDoc* document, CString& port);

// Calibration Wizard (F4): the header is taken from the pane, the wizard
// runs; Cancel leaves the unit not calibrated with acquisition stopped;
// Finish in a testing mode dates, judges, labels and saves the test record.
// Returns ID_WIZFINISH or IDCANCEL; IDCANCEL at once when the document's
// unit link is not a Corvane link.
int RunCalibrationWizard(wxWindow* parent, CCorvaneDoc& document, ICalibrationWizardHost& host);

// The Corvane unit's test and service dialogs, on the document's unit
// link; each does nothing when the link is not a Corvane link.
void RunTerminal(wxWindow* parent, CCorvaneDoc& document);
void RunFrequencySweepTest(wxWindow* parent, CCorvaneDoc& document);
void RunProbeTest(wxWindow* parent, CCorvaneDoc& document);
void RunPitDepthMeasurement(wxWindow* parent, CCorvaneDoc& document);
void RunProgramSerialNumber(wxWindow* parent, CCorvaneDoc& document);
// Plain input dialogs; true on OK with the value entered (the caller sends
// it to the unit).
bool RunOscillatorFrequency(wxWindow* parent, double& frequencyHz);
bool RunProgramFlashCycles(wxWindow* parent, int& cycles);

// "Quillon External Probe": true on "Save Data to Form" with the recorded
// measurements in `measurements`.
bool RunCorrosionGaugeTest(wxWindow* parent, CQuillonLink& link, int qdUnits,
                           CString& measurements);
// "Scale Test" on the scales of the enabled jackets.
void RunScaleTest(wxWindow* parent, const std::vector<CHydroScale*>& scales, int jacketEnableMask);
