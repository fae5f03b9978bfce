#include "program/CorvaneInterface.h"

#include "base/MessageBox.h"
#include "base/StringTable.h"
#include "document/CorvaneDoc.h"
#include "graph/GraphCapture.h"
#include "graph/ui/GraphView.h"
#include "instruments/CorvaneLink.h"
#include "program/CorvaneApp.h"
#include "program/CorvaneAutomationServer.h"
#include "program/CorvaneView.h"
#include "program/MainFrame.h"
#include "program/UnitLinkQueries.h"
#include "signal/CylinderRules.h"
#include "ui/TypedTextGuard.h"
#include "ui/UiThread.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{
DispatchParam In(const char* name, VARTYPE type)
{
    return DispatchParam{name, type};
}

CDispatchInterface BuildInterface()
{
    using C = CCorvaneInterface;
    CDispatchInterface iface(C::kInterfaceName);
    iface.AddMethod(C::idShow, "Show", {})
        .AddMethod(C::idHide, "Hide", {})
        .AddMethod(C::idClose, "Close", {})
        .AddMethod(C::idSetComPort, "SetComPort", {In("portNumber", VT_I4)})
        .AddMethod(C::idGetStatus, "GetStatus", {}, {In("status", VT_UI1)})
        .AddMethod(C::idRunCalibrationWizard, "RunCalibrationWizard",
                   {In("inspectorName", VT_BSTR), In("probeType", VT_I4)},
                   {In("calibrationRecordID", VT_I4)})
        .AddMethod(C::idNewInspection, "NewInspection",
                   {In("serialNumber", VT_BSTR), In("manufacturer", VT_BSTR),
                    In("customer", VT_BSTR), In("inspector", VT_BSTR),
                    In("manufactureDate", VT_DATE), In("lastHydroDate", VT_DATE),
                    In("lastInspectionDate", VT_DATE), In("reserved", VT_I4)})
        .AddMethod(C::idIsCloseEnabled, "IsCloseEnabled", {}, {In("enabled", VT_BOOL)})
        .AddMethod(C::idEnableClose, "EnableClose", {In("enable", VT_BOOL)})
        .AddMethod(C::idGetTraceSamples, "GetTraceSamples",
                   {In("arrayLength", VT_I4), In("firstIndex", VT_I4), In("lastIndex", VT_I4)},
                   {In("samples", VT_ARRAY | VT_I4)})
        .AddMethod(C::idGetTraceRange, "GetTraceRange", {},
                   {In("firstIndex", VT_I4), In("lastIndex", VT_I4), In("samplesPerTurn", VT_I4)})
        .AddMethod(C::idGetIndicationCount, "GetIndicationCount", {}, {In("count", VT_I4)})
        .AddMethod(C::idGetIndication, "GetIndication", {In("index", VT_I4)},
                   {In("lowerBound", VT_I4), In("upperBound", VT_I4), In("peakIndex", VT_I4),
                    In("height", VT_I4), In("width", VT_I4)})
        .AddMethod(C::idOpenFile, "OpenFile", {In("path", VT_BSTR)})
        .AddMethod(C::idOpenFromDatabase, "OpenFromDatabase", {In("inspectionRecordID", VT_I4)});
    struct Getter
    {
        DISPID id;
        const char* name;
        const char* result;
        VARTYPE type;
    };
    const Getter getters[] = {
        {C::idGetSerialNumber, "GetSerialNumber", "serialNumber", VT_BSTR},
        {C::idGetCustomer, "GetCustomer", "customer", VT_BSTR},
        {C::idGetInspectionDate, "GetInspectionDate", "inspectionDate", VT_DATE},
        {C::idGetSpecification, "GetSpecification", "specification", VT_BSTR},
        {C::idGetManufacturer, "GetManufacturer", "manufacturer", VT_BSTR},
        {C::idGetAlloy, "GetAlloy", "alloy", VT_BSTR},
        {C::idGetInspector, "GetInspector", "inspector", VT_BSTR},
        {C::idGetManufacturingDate, "GetManufacturingDate", "manufacturingDate", VT_DATE},
        {C::idGetLastHydroDate, "GetLastHydroDate", "lastHydroDate", VT_DATE},
        {C::idGetLastInspectionDate, "GetLastInspectionDate", "lastInspectionDate", VT_DATE},
        {C::idGetProbeSerialNumber, "GetProbeSerialNumber", "probeSerialNumber", VT_BSTR},
        {C::idGetProbeType, "GetProbeType", "probeType", VT_BSTR},
        {C::idGetInstrumentSerialNumber, "GetInstrumentSerialNumber", "instrumentSerialNumber",
         VT_BSTR},
        {C::idGetCalStandardSerialNumber, "GetCalStandardSerialNumber", "calStandardSerialNumber",
         VT_BSTR},
        {C::idGetCalibrationResult, "GetCalibrationResult", "calibrationResult", VT_BSTR},
    };
    for (const Getter& getter : getters)
        iface.AddMethod(getter.id, getter.name, {}, {In(getter.result, getter.type)});
    iface
        .AddMethod(C::idSaveGraphImage, "SaveGraphImage",
                   {In("filePath", VT_BSTR), In("width", VT_I4), In("height", VT_I4),
                    In("format", VT_BSTR), In("flag", VT_BOOL)})
        .AddMethod(C::idSetDisplayType, "SetDisplayType", {In("displayType", VT_I4)})
        .AddEvent(C::idInspectionSaved, "InspectionSaved",
                  {In("status", VT_UI1), In("inspectionRecordID", VT_I4),
                   In("savedFilePath", VT_BSTR), In("dataFileRecordID", VT_I4)})
        .AddEvent(C::idClosing, "Closing", {})
        .AddEvent(C::idConnectionLost, "ConnectionLost", {});
    return iface;
}

// The status a loaded or saved inspection gives: 2 no result, 3 passed,
// 4 failed.
int StatusOfResult(int result)
{
    if (result == CCorvaneDoc::kResultFailed)
        return CCorvaneDoc::kAutomationFailed;
    if (result == CCorvaneDoc::kResultPassed)
        return CCorvaneDoc::kAutomationPassed;
    return CCorvaneDoc::kAutomationNoResult;
}
void OnConnectionLost(CCorvaneDoc&)
{
    CCorvaneInterface::PostConnectionLost();
}

// While it lives, the latest text the program showed the person at the
// machine is kept: a message box, or the accelerometer check's error window.
// What is shown is shown as before, by the handlers it wraps. Boxes may come
// from the acquisition thread, even while this ends: what the handlers use
// lives as long as they do.
class ShownMessages
{
public:
    ShownMessages()
    {
        std::shared_ptr<Shown> shown = m_shown;
        const MessageBoxHandler box = SetMessageBoxHandler(
            [shown](const CString& text, const CString& caption, UINT type)
            {
                const MessageBoxHandler previous = shown->RememberBox(text);
                return previous ? previous(text, caption, type) : DefaultMessageBoxAnswer(type);
            });
        const CCorvaneLink::AccelerometerErrorHandler error =
            CCorvaneLink::SetAccelerometerErrorHandler(
                [shown](const CCorvaneLink::AccelerometerRangeError& range)
                {
                    if (const auto previous = shown->RememberError(range.message))
                        previous(range);
                });
        shown->Wrap(box, error);
    }
    ~ShownMessages()
    {
        CCorvaneLink::SetAccelerometerErrorHandler(m_shown->previousError);
        SetMessageBoxHandler(m_shown->previousBox);
    }
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;

    CString Last() const
    {
        std::lock_guard<std::mutex> guard(m_shown->lock);
        return m_shown->last;
    }

private:
    struct Shown
    {
        void Wrap(const MessageBoxHandler& box,
                  const CCorvaneLink::AccelerometerErrorHandler& error)
        {
            std::lock_guard<std::mutex> guard(lock);
            previousBox = box;
            previousError = error;
        }
        MessageBoxHandler RememberBox(const CString& text)
        {
            std::lock_guard<std::mutex> guard(lock);
            last = text;
            return previousBox;
        }
        CCorvaneLink::AccelerometerErrorHandler RememberError(const CString& text)
        {
            std::lock_guard<std::mutex> guard(lock);
            last = text;
            return previousError;
        }
        std::mutex lock;
        CString last;
        MessageBoxHandler previousBox;
        CCorvaneLink::AccelerometerErrorHandler previousError;
    };
    std::shared_ptr<Shown> m_shown = std::make_shared<Shown>();
};
} // namespace

// Runs on the acquisition thread: the status and the event belong to the
// user-interface thread, where they follow each other in order. A client that
// hears of the loss finds the recording over.
void CCorvaneInterface::PostConnectionLost()
{
    const std::thread::id acquisition = std::this_thread::get_id();
    PostToUiThread(
        [acquisition]
        {
            CCorvaneApp* app = GetCorvaneApp();
            if (app == nullptr)
                return;
            if (CCorvaneDoc* doc = app->GetDocument())
            {
                doc->JoinEndingAcquisition(acquisition);
                doc->m_nAutomationStatus = CCorvaneDoc::kAutomationIdle;
            }
            if (app->m_pAutomationObject != nullptr)
                app->m_pAutomationObject->FireConnectionLost();
        });
}

const CDispatchInterface& CCorvaneInterface::Describe()
{
    static const CDispatchInterface iface = BuildInterface();
    return iface;
}

CCorvaneInterface::CCorvaneInterface()
{
    if (CCorvaneApp* app = GetCorvaneApp())
        app->m_pAutomationObject = this;
    CCorvaneLink::SetConnectionLostHandler(OnConnectionLost);
}

CCorvaneInterface::~CCorvaneInterface()
{
    CCorvaneLink::SetConnectionLostHandler({});
    CCorvaneApp* app = GetCorvaneApp();
    if (app != nullptr && app->m_pAutomationObject == this)
        app->m_pAutomationObject = nullptr;
}

const CDispatchInterface& CCorvaneInterface::GetDispatchInterface() const
{
    return Describe();
}

void CCorvaneInterface::FireInspectionSaved(BYTE status, LONG inspectionRecordID,
                                            const CString& path, LONG dataFileID)
{
    FireEvent(idInspectionSaved,
              {COleVariant::FromByte(status), inspectionRecordID, path, dataFileID});
}

void CCorvaneInterface::FireClosing()
{
    FireEvent(idClosing);
}

void CCorvaneInterface::FireConnectionLost()
{
    FireEvent(idConnectionLost);
}

void CCorvaneInterface::SetStatusFromResult(CCorvaneDoc& doc)
{
    doc.m_nAutomationStatus = StatusOfResult(doc.m_nInspectionResult);
}

HRESULT CCorvaneInterface::Invoke(DISPID id, const std::vector<COleVariant>& args,
                                  std::vector<COleVariant>& results)
{
    CCorvaneApp* app = GetCorvaneApp();
    if (app == nullptr)
        return E_FAIL;
    // What the program said while nobody watched is the reason a failed
    // call gives its client, unless the method gave its own.
    CCorvaneAutomationServer::TakeUnseenMessages();
    HRESULT result = E_FAIL;
    if (const CString refusal = UnheldTextRefusal(args); !refusal.IsEmpty())
    {
        // A text the code page cannot hold would be taken with '?' (or a
        // letter without its mark) in its place: into the record, the file
        // name, the lists and their prints. The call is refused before
        // anything changes, with the message the window gives for such
        // characters. A refused NewInspection answers status 0, as every
        // other refusal of it, unless a recording still runs.
        if (CCorvaneDoc* doc = app->GetDocument();
            doc != nullptr && id == idNewInspection && !doc->IsAcquiring())
            doc->m_nAutomationStatus = CCorvaneDoc::kAutomationIdle;
        SetErrorDescription(refusal);
        return E_ABORT;
    }
    switch (id)
    {
    case idShow:
    case idHide:
    case idClose:
    case idRunCalibrationWizard:
    case idIsCloseEnabled:
    case idEnableClose:
    case idSaveGraphImage:
    case idSetDisplayType:
        result = InvokeWindowMethod(id, args, results, *app);
        break;
    default:
        result = InvokeDocumentMethod(id, args, results, *app, app->GetDocument());
        break;
    }
    const std::vector<CString> unseen = CCorvaneAutomationServer::TakeUnseenMessages();
    if (FAILED(result))
    {
        CString reason = TakeErrorDescription();
        for (const CString& text : unseen)
            if (reason.IsEmpty())
                reason = text;
            else if (reason.Find(text) < 0)
                reason += "\n" + text;
        SetErrorDescription(reason);
    }
    return result;
}

CString CCorvaneInterface::UnheldTextRefusal(const Args& args)
{
    std::u32string unheld;
    for (const COleVariant& arg : args)
        for (const char32_t character : arg.GetUnheldCharacters())
            if (unheld.find(character) == std::u32string::npos)
                unheld.push_back(character);
    return TypedTextGuard::RefusalMessage(unheld);
}

HRESULT CCorvaneInterface::InvokeWindowMethod(DISPID id, const Args& args, Results& results,
                                              CCorvaneApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    CCorvaneDoc* doc = app.GetDocument();
    switch (id)
    {
    case idIsCloseEnabled:
        if (frame == nullptr)
            return E_FAIL;
        results = {COleVariant(frame->IsSystemCloseEnabled() != 0)};
        return S_OK;
    case idEnableClose:
        if (frame == nullptr)
            return E_FAIL;
        frame->EnableSystemClose(args[0].GetBool() ? 1 : 0);
        return S_OK;
    case idSaveGraphImage:
        return SaveGraphImage(args, frame);
    default:
        break;
    }
    if (frame == nullptr || doc == nullptr)
        return E_FAIL;
    switch (id)
    {
    case idShow:
        CCorvaneAutomationServer::SetWindowShown(true);
        frame->Show(true);
        frame->Maximize(true);
        frame->Raise();
        doc->UpdateAllViews(nullptr);
        frame->RefreshDisplay();
        frame->Update();
        frame->SetInitialPaneSizes();
        return S_OK;
    case idHide:
        frame->Hide();
        CCorvaneAutomationServer::SetWindowShown(false);
        return S_OK;
    case idClose:
        frame->EnableSystemClose(1);
        // An unsaved inspection is never dropped unasked: even while the
        // window is hidden the save question goes to the person at the
        // machine, who may also keep the program open.
        frame->CallAfter(
            [frame]
            {
                CCorvaneAutomationServer::InteractiveScope interactive;
                frame->Close();
            });
        return S_OK;
    case idRunCalibrationWizard:
        return RunCalibrationWizard(args, results, app, *frame, *doc);
    case idSetDisplayType:
        doc->m_nDisplayType = args[0].GetLong();
        frame->RefreshDisplay();
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT CCorvaneInterface::InvokeDocumentMethod(DISPID id, const Args& args, Results& results,
                                                CCorvaneApp& app, CCorvaneDoc* doc)
{
    if (id == idGetTraceRange)
    {
        LONG first = 0;
        LONG last = 0;
        if (doc != nullptr)
        {
            std::lock_guard<std::recursive_mutex> lock(doc->m_InspectionTrace.GetLock());
            first = doc->m_InspectionTrace.GetFirstIndex();
            last = doc->m_InspectionTrace.GetLastIndex();
        }
        results = {first, last, kSamplesPerTurn};
        return S_OK;
    }
    if (id == idGetTraceSamples)
        return GetTraceSamples(args, results, doc);
    if (doc == nullptr)
        return E_FAIL;
    switch (id)
    {
    case idSetComPort:
    {
        const LONG port = args[0].GetLong();
        if (port <= 0)
            return E_FAIL;
        CString name;
        name.Format("COM%d", port);
        doc->GetUnitLink().SetPortName(name);
        return S_OK;
    }
    case idGetStatus:
        results = {COleVariant::FromByte(static_cast<BYTE>(doc->m_nAutomationStatus))};
        return S_OK;
    case idNewInspection:
        return NewInspection(args, app, *doc);
    case idGetIndicationCount:
        results = {static_cast<LONG>(doc->m_InspectionTrace.GetIndications().GetSize())};
        return S_OK;
    case idGetIndication:
    {
        const CIndicationArray& indications = doc->m_InspectionTrace.GetIndications();
        const LONG index = args[0].GetLong();
        if (index < 0 || index >= indications.GetSize())
            return E_FAIL;
        const CIndication* indication = indications.GetAt(index);
        if (indication == nullptr)
            return E_FAIL;
        results = {indication->m_lowerBound, indication->m_upperBound, indication->m_peakIndex,
                   indication->m_height, indication->m_width};
        return S_OK;
    }
    case idOpenFile:
        return OpenFile(args[0].GetString(), app, *doc);
    case idOpenFromDatabase:
        return OpenFromDatabase(args[0].GetLong(), app, *doc);
    default:
        return GetHeaderField(id, *doc, results);
    }
}

HRESULT CCorvaneInterface::GetHeaderField(DISPID id, const CCorvaneDoc& doc, Results& results)
{
    switch (id)
    {
    case idGetSerialNumber:
        results = {doc.m_strSerialNumber};
        break;
    case idGetCustomer:
        results = {doc.m_strCustomerName};
        break;
    case idGetInspectionDate:
        results = {COleVariant::FromDate(doc.m_InspectionDate.m_dt)};
        break;
    case idGetSpecification:
        results = {doc.m_strSpecification};
        break;
    case idGetManufacturer:
        results = {doc.m_strManufacturer};
        break;
    case idGetAlloy:
        results = {CylinderRules::GetAlloyName(doc.m_nAlloyCode)};
        break;
    case idGetInspector:
        results = {doc.m_strInspectorName};
        break;
    case idGetManufacturingDate:
        results = {COleVariant::FromDate(doc.m_MfgDate.m_dt)};
        break;
    case idGetLastHydroDate:
        results = {COleVariant::FromDate(doc.m_LastHydroDate.m_dt)};
        break;
    case idGetLastInspectionDate:
        results = {COleVariant::FromDate(doc.m_LastCRDate.m_dt)};
        break;
    case idGetProbeSerialNumber:
        results = {doc.m_strProbeSerialNumber};
        break;
    case idGetProbeType:
    {
        CString name;
        if (!AfxLoadString(static_cast<UINT>(doc.m_nProbeID), name))
            name.Empty();
        results = {name};
        break;
    }
    case idGetInstrumentSerialNumber:
        results = {doc.m_strUnitSerialNumber};
        break;
    case idGetCalStandardSerialNumber:
        results = {doc.m_strCalStdSerialNumber};
        break;
    case idGetCalibrationResult:
        results = {doc.m_CalibrationResult.GetDescription(true)};
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

HRESULT CCorvaneInterface::RunCalibrationWizard(const Args& args, Results& results,
                                                CCorvaneApp& app, CMainFrame& frame,
                                                CCorvaneDoc& doc)
{
    // The wizard takes the header from the inspection-info pane first, the
    // inspector with it: the pane's edits go into the document, the call's
    // inspector and probe type over them, and the pane shows the result, so
    // that the wizard starts from the call's values and nothing typed is lost.
    doc.GetDataFromForm();
    doc.m_strInspectorName = args[0].GetString();
    doc.m_nProbeID = args[1].GetLong();
    doc.UpdateAllViews(nullptr);
    CString lastShown;
    {
        // A person works the wizard: its questions are shown even while
        // the main window is hidden.
        CCorvaneAutomationServer::InteractiveScope interactive;
        const ShownMessages shown;
        frame.OnCalibrationWizard();
        lastShown = shown.Last();
    }
    if (!UnitLinkQueries::IsAcquisitionEnabled(doc.GetUnitLink()))
    {
        // A wizard that ended on its own (the accelerometer check failed,
        // the probe could not be calibrated) told the person why: the
        // client hears the same. Otherwise the person cancelled it.
        SetErrorDescription(lastShown.IsEmpty() ? CString(kCalibrationCancelledMessage)
                                                : lastShown);
        return E_ABORT;
    }
    results = {static_cast<LONG>(app.m_nCalibrationRecordID)};
    return S_OK;
}

HRESULT CCorvaneInterface::NewInspection(const Args& args, CCorvaneApp& app, CCorvaneDoc& doc)
{
    // A call that cannot start recording changes nothing: no header, no
    // customer or inspector added by the pane, no customer folder. The new
    // inspection has no Specification (the method takes none).
    // A refused call leaves the status at 0: no recording runs.
    CMainFrame* frame = app.GetMainFrame();
    if (frame == nullptr)
    {
        doc.m_nAutomationStatus = CCorvaneDoc::kAutomationIdle;
        SetErrorDescription("The program has no main window to record in.");
        return E_ABORT;
    }
    if (const auto refusal = frame->CheckRecordingHeader(args[2].GetString(), args[0].GetString(),
                                                         args[1].GetString(), CString()))
    {
        doc.m_nAutomationStatus = CCorvaneDoc::kAutomationIdle;
        // An uncalibrated unit may be one nobody could reach: its port
        // held by another program is the reason to give first.
        CString reason = refusal->message;
        if (refusal->uncalibrated)
            if (const CString held = UnitLinkQueries::PortHeldElsewhere(doc.GetUnitLink());
                !held.IsEmpty())
                reason = held + "\n" + reason;
        SetErrorDescription(reason);
        return E_ABORT;
    }
    // The open inspection is emptied without a question: a client cannot
    // answer one, and a calibration just run leaves the document modified.
    doc.DeleteContents();
    // A new inspection has no file: one opened before is neither saved over
    // nor named when this one is printed or mailed.
    doc.ClearPathName();
    doc.SetTitle(CCorvaneDoc::kUntitledTitle);
    doc.m_InspectionTrace.Clear();
    doc.m_CalibrationTrace.Clear();
    doc.m_nInspectionRecordID = 0;
    doc.m_nDataFileID = 0;
    doc.m_nHydroRecordID = 0;
    doc.m_bLoaded = FALSE;
    doc.LoadShopInfo();
    doc.SetModifiedFlag(TRUE);
    doc.m_strSerialNumber = args[0].GetString();
    doc.m_strManufacturer = args[1].GetString();
    doc.m_strCustomerName = args[2].GetString();
    doc.m_strInspectorName = args[3].GetString();
    doc.m_MfgDate = COleDateTime(args[4].GetDouble());
    doc.m_LastHydroDate = COleDateTime(args[5].GetDouble());
    doc.m_LastCRDate = COleDateTime(args[6].GetDouble());
    // The inspection-info pane shows the new header, from which Start
    // Recording takes it.
    doc.UpdateAllViews(nullptr);
    frame->OnStartRecording();
    if (doc.IsAcquiring())
    {
        doc.m_nAutomationStatus = CCorvaneDoc::kAutomationRecording;
        return S_OK;
    }
    doc.m_nAutomationStatus = CCorvaneDoc::kAutomationIdle;
    return E_ABORT;
}

HRESULT CCorvaneInterface::GetTraceSamples(const Args& args, Results& results,
                                           const CCorvaneDoc* doc)
{
    if (doc == nullptr)
        return E_FAIL;
    const LONG length = args[0].GetLong();
    const LONG first = args[1].GetLong();
    const LONG last = args[2].GetLong();
    const CAngularTrace& trace = doc->m_InspectionTrace;
    std::lock_guard<std::recursive_mutex> lock(trace.GetLock());
    if (first > last || first < trace.GetFirstIndex() || last > trace.GetLastIndex())
        return E_FAIL;
    const long long count = static_cast<long long>(last) - first + 1;
    if (length < count)
        return E_FAIL;
    std::vector<LONG> samples;
    samples.reserve(static_cast<size_t>(count));
    for (LONG index = first; index <= last; ++index)
        samples.push_back(trace.GetValue(index));
    // Only the filled elements travel back: the caller's array beyond them
    // is left as it was, and a length a client makes up costs nothing.
    results = {COleVariant(std::move(samples))};
    return S_OK;
}

// A recording in progress is neither dropped nor written into: the
// acquisition would go on placing its samples in the trace of the inspection
// loaded over it. The window's Open is greyed while one runs for the same
// reason.
bool CCorvaneInterface::RefuseWhileRecording(const CCorvaneDoc& doc)
{
    if (!doc.IsAcquiring())
        return false;
    SetErrorDescription(kRecordingRunsMessage);
    return true;
}

// OpenFile asks the question File > Open asks before the file replaces the
// open inspection; it goes to the person at the machine, also while the
// window is hidden. Cancel keeps the inspection, and the call says so.
bool CCorvaneInterface::RefuseToDropUnsaved(CCorvaneApp& app)
{
    bool mayDrop = false;
    {
        CCorvaneAutomationServer::InteractiveScope interactive;
        mayDrop = app.SaveModifiedDocument();
    }
    if (mayDrop)
        return false;
    SetErrorDescription(kUnsavedInspectionKeptMessage);
    return true;
}

HRESULT CCorvaneInterface::OpenFile(const CString& path, CCorvaneApp& app, CCorvaneDoc& doc)
{
    if (RefuseWhileRecording(doc) || RefuseToDropUnsaved(app))
        return E_ABORT;
    // The framework's open after its save question.
    if (!doc.OnOpenDocument(path))
        return E_ABORT;
    doc.SetModifiedFlag(FALSE);
    SetStatusFromResult(doc);
    if (CMainFrame* frame = app.GetMainFrame(); frame != nullptr && frame->IsShown())
        app.InitialUpdateFrame(doc);
    return S_OK;
}

HRESULT CCorvaneInterface::OpenFromDatabase(LONG recordID, CCorvaneApp& app, CCorvaneDoc& doc)
{
    // The record is loaded without the save question, as NewInspection
    // starts afresh without one: only OpenFile asks, as the window's open.
    if (RefuseWhileRecording(doc))
        return E_ABORT;
    if (!doc.OpenFromDatabaseRecord(recordID))
        return E_ABORT;
    SetStatusFromResult(doc);
    if (CMainFrame* frame = app.GetMainFrame(); frame != nullptr)
        frame->RefreshDisplay();
    return S_OK;
}

HRESULT CCorvaneInterface::SaveGraphImage(const Args& args, CMainFrame* frame)
{
    CCorvaneView* view = frame != nullptr ? frame->GetMainView() : nullptr;
    auto* graph = view != nullptr ? dynamic_cast<CGraphView*>(view->GetGraphView()) : nullptr;
    if (graph == nullptr)
        return E_FAIL;
    CString format = args[3].GetString();
    format.MakeUpper();
    ImageFormat imageFormat = ImageFormat::Unknown;
    if (format == "PNG")
        imageFormat = ImageFormat::Png;
    else if (format == "BMP")
        imageFormat = ImageFormat::Bmp;
    else if (format == "JPEG")
        imageFormat = ImageFormat::Jpeg;
    else if (format == "GIF")
        imageFormat = ImageFormat::Gif;
    else
    {
        AfxMessageBox(kUnknownFormatMessage);
        return E_FAIL;
    }
    CString reason;
    if (!CGraphCapture::CaptureDisplay(*graph, args[0].GetString(), args[1].GetLong(),
                                       args[2].GetLong(), imageFormat, args[4].GetBool(), &reason))
    {
        SetErrorDescription(reason);
        return E_ABORT;
    }
    return S_OK;
}
