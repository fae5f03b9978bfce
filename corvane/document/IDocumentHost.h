#pragma once
// What the inspection document needs of the application object: the
// preferences it keeps, its version number, whether COM-style automation
// started it, the hydro station's devices and the Quillon unit (which take
// the port names the document reads), the database, the Corvane unit link,
// and the frame that shows an opened document. The application object
// implements it and installs itself with SetDocumentHost; until then (and in
// tests that install nothing) documents use a stand-alone host with no
// database, no unit and no windows.
//
// Documents reach their host when they are constructed and when they work,
// so the host must outlive every document.

#include "base/String.h"

#include <memory>

class CCorvaneDoc;
class ICorvaneUnitLink;
class IDocumentDatabase;
struct CApplicationPreferences;

class IDocumentHost
{
public:
    virtual ~IDocumentHost() = default;

    // The values the application keeps; the document fills them in
    // CCorvaneDoc::LoadPreferences.
    virtual CApplicationPreferences& GetPreferences() = 0;
    // The program's version, four decimal digits (3.0.0.0 is 3000).
    virtual int GetVersionNumber() = 0;
    // True when the program was started as an automation server; its windows
    // then stay hidden and an opened document is not shown.
    virtual bool IsAutomationStarted() const = 0;

    // Hydro jackets the station runs (at least 1): one scale port each.
    virtual int GetHydroScaleCount() const = 0;
    virtual void SetQuillonPort(const CString& portName) = 0;
    virtual void SetHydroGaugePort(const CString& portName) = 0;
    // `scale` counts from 0.
    virtual void SetHydroScalePort(int scale, const CString& portName) = 0;

    virtual IDocumentDatabase& GetDatabase() = 0;
    // A new link to the Corvane unit for a new document.
    virtual std::unique_ptr<ICorvaneUnitLink> CreateUnitLink() = 0;
    // An opened document is shown: the frame is set up for it and the main
    // frame refreshes its display.
    virtual void InitialUpdateFrame(CCorvaneDoc& document) = 0;
};

// The host documents use: the one installed, or the stand-alone host.
IDocumentHost& GetDocumentHost();
// Installs `host` (null restores the stand-alone host) and returns the one
// it replaced (null for the stand-alone host).
IDocumentHost* SetDocumentHost(IDocumentHost* host);
