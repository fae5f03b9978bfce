#pragma once
// The document host of a program without an application object (tools,
// tests): its own preferences, the build's version number, one hydro scale,
// port names kept but used by nothing, no database, no Corvane unit and no
// windows to show anything in.

#include "document/ApplicationPreferences.h"
#include "document/IDocumentHost.h"
#include "document/NoDocumentDatabase.h"

#include <vector>

class CStandaloneDocumentHost : public IDocumentHost
{
public:
    CApplicationPreferences& GetPreferences() override { return m_preferences; }
    int GetVersionNumber() override;
    bool IsAutomationStarted() const override { return false; }
    int GetHydroScaleCount() const override { return 1; }
    void SetQuillonPort(const CString& portName) override { m_strQuillonPort = portName; }
    void SetHydroGaugePort(const CString& portName) override { m_strGaugePort = portName; }
    void SetHydroScalePort(int scale, const CString& portName) override;
    IDocumentDatabase& GetDatabase() override { return m_database; }
    std::unique_ptr<ICorvaneUnitLink> CreateUnitLink() override;
    void InitialUpdateFrame(CCorvaneDoc&) override {}

    const CString& GetQuillonPort() const { return m_strQuillonPort; }
    const CString& GetHydroGaugePort() const { return m_strGaugePort; }
    const std::vector<CString>& GetHydroScalePorts() const { return m_scalePorts; }

private:
    CApplicationPreferences m_preferences;
    CNoDocumentDatabase m_database;
    CString m_strQuillonPort;
    CString m_strGaugePort;
    std::vector<CString> m_scalePorts;
};
