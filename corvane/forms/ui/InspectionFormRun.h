#pragma once
// Fill Out Inspection Form: the PSI or the VIP sheet on a copy of the
// document's form values, moved into the document only when the sheet ends
// with OK. Opening the sheet marks the form filled, and a hydro test that
// pressurised the cylinder bars a second one on this inspection, even when
// the sheet is cancelled.

class CCorvaneDoc;
class IInspectionFormHost;
class wxWindow;

// True when the sheet ended with OK (the document then holds the values).
bool RunInspectionForm(wxWindow* parent, CCorvaneDoc& doc, IInspectionFormHost& host, bool vipForm);
