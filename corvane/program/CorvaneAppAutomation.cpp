// The application's automation services: the registration of its
// automation object, the server started by "/Automation", the events the
// rest of the program fires through the automation object, and the
// calibration label printed through the label server.

#include "program/CorvaneApp.h"

#include "base/MessageBox.h"
#include "com/ComRegistration.h"
#include "document/ApplicationPaths.h"
#include "document/CorvaneDoc.h"
#include "graph/CalibrationLabel.h"
#include "instruments/ui/ProbeTypes.h"
#include "program/CorvaneAutomationServer.h"
#include "program/CorvaneInterface.h"
#include "program/LabelPrinting.h"
#include "program/MainFrame.h"
#include "registry/RegistryTransaction.h"

#include <string>

namespace
{
constexpr const char* kAppID = "{9AA33F5F-90E4-4cc0-8004-91DC2F031B1E}";
constexpr const char* kTypeLib = "{1C433114-604E-11D3-A96E-0060971C3804}";

CComClassInfo AutomationClass()
{
    CComClassInfo info;
    info.m_strProgID = CCorvaneApp::kAutomationProgID;
    info.m_strVersionedProgID = CString(CCorvaneApp::kAutomationProgID) + ".1";
    info.m_strCLSID = "{D4C1E286-9D09-4661-A68B-80FB48D0CA96}";
    info.m_strDescription = "CorvaneInterface Class";
    info.m_strServerPath = ComRegistration::GetExecutablePath();
    info.m_strAppID = kAppID;
    info.m_strTypeLib = kTypeLib;
    return info;
}

// The executable's file name, which stands where the Windows program
// registered "Corvane.EXE".
CString ExecutableName(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}
} // namespace

bool CCorvaneApp::RegisterAutomationServer()
{
    const CComClassInfo info = AutomationClass();
    // Every start registers again; as one transaction the dozen keys are
    // saved to the settings file once, not once a key.
    RegistryTransaction transaction;
    const bool registered =
        ComRegistration::RegisterAppID(kAppID, "Corvane", ExecutableName(info.m_strServerPath)) &&
        ComRegistration::RegisterClass(info);
    if (!registered)
    {
        transaction.Rollback();
        return false;
    }
    return transaction.Commit();
}

bool CCorvaneApp::UnregisterAutomationServer()
{
    const CComClassInfo info = AutomationClass();
    const bool appId =
        ComRegistration::UnregisterAppID(kAppID, ExecutableName(info.m_strServerPath));
    return ComRegistration::UnregisterClass(info) && appId;
}

bool CCorvaneApp::StartAutomationServer(const CString& socketPath)
{
    // GetProbeType answers with these names.
    ProbeTypes::RegisterNames();
    if (!m_pAutomationServer)
        m_pAutomationServer = std::make_unique<CCorvaneAutomationServer>(*this);
    CString error;
    if (m_pAutomationServer->Start(socketPath, error))
        return true;
    std::fprintf(stderr, "corvane: the automation server cannot start: %s\n",
                 error.ToUtf8().c_str());
    m_pAutomationServer.reset();
    return false;
}

void CCorvaneApp::StopAutomationServer()
{
    m_pAutomationServer.reset();
}

void CCorvaneApp::FireInspectionSaved(bool savedToFile)
{
    const CCorvaneDoc* doc = GetDocument();
    if (m_pAutomationObject == nullptr || doc == nullptr)
        return;
    // After a save to the database the document still names the file it was
    // opened from, which this save did not write.
    m_pAutomationObject->FireInspectionSaved(
        static_cast<BYTE>(doc->m_nAutomationStatus), doc->m_nInspectionRecordID,
        savedToFile ? doc->GetPathName() : CString(), doc->m_nDataFileID);
}

void CCorvaneApp::FireClosing()
{
    if (m_pAutomationObject != nullptr)
        m_pAutomationObject->FireClosing();
}

bool CCorvaneApp::PrintCalibrationLabel(CCorvaneDoc& document)
{
    ProbeTypes::RegisterNames();
    const CString templatePath = ApplicationPaths::FindApplicationFile(kCalibrationLabelName);
    CLabelPrinting printing(
        m_pMainFrame, [this](const CString& line) { LogPrintAndReport(line); },
        kCalibrationLabelWhat);
    return printing.Run(
        [&]
        {
            CLabelPrinting::Outcome outcome;
            const auto result =
                CCalibrationLabel::PrintLabel(document, templatePath, &outcome.m_strReason);
            outcome.m_kind = CLabelPrinting::Outcome::Of(result);
            return outcome;
        });
}

void CCorvaneApp::OnPrintCalibrationCertificate()
{
    CCorvaneDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    doc->m_InspectionDate = COleDateTime::GetCurrentTime();
    PrintCalibrationLabel(*doc);
}
