#pragma once
// The program's automation object ("Corvane.CorvaneInterface"): 32 methods
// on the application's one document and main frame, and three events (an
// inspection was saved, the program closes, the unit's connection was
// lost). Methods run on the user-interface thread, where the server host
// delivers them; the events are fired there too. While it lives it is the
// application's automation object, through which the rest of the program
// fires the events.

#include "com/DispatchObject.h"

class CCorvaneApp;
class CCorvaneDoc;
class CMainFrame;

class CCorvaneInterface : public CDispatchObject
{
public:
    // Dispatch ids: the methods in interface order.
    enum Method : DISPID
    {
        idShow = 1,
        idHide,
        idClose,
        idSetComPort,
        idGetStatus,
        idRunCalibrationWizard,
        idNewInspection,
        idIsCloseEnabled,
        idEnableClose,
        idGetTraceSamples,
        idGetTraceRange,
        idGetIndicationCount,
        idGetIndication,
        idOpenFile,
        idOpenFromDatabase,
        idGetSerialNumber,
        idGetCustomer,
        idGetInspectionDate,
        idGetSpecification,
        idGetManufacturer,
        idGetAlloy,
        idGetInspector,
        idGetManufacturingDate,
        idGetLastHydroDate,
        idGetLastInspectionDate,
        idGetProbeSerialNumber,
        idGetProbeType,
        idGetInstrumentSerialNumber,
        idGetCalStandardSerialNumber,
        idGetCalibrationResult,
        idSaveGraphImage,
        idSetDisplayType,
    };
    enum Event : DISPID
    {
        idInspectionSaved = 1,
        idClosing = 2,
        idConnectionLost = 3,
    };

    static constexpr const char* kInterfaceName = "com.corvane.CorvaneInterface";
    static constexpr int kSamplesPerTurn = 1440;
    static constexpr const char* kUnknownFormatMessage =
        "Unknown image format specified in SaveGraphImage method, please use PNG, BMP, JPEG, or "
        "GIF.";
    // Why OpenFile and OpenFromDatabase refuse while a recording runs.
    static constexpr const char* kRecordingRunsMessage =
        "A recording is running. It ends with Stop Recording (F7) at the machine; open the "
        "inspection after that.";
    // Why RunCalibrationWizard fails when the person at the machine
    // cancelled the wizard.
    static constexpr const char* kCalibrationCancelledMessage =
        "The calibration wizard was cancelled at the machine: the unit is not calibrated.";
    // Why OpenFile ended at its save question.
    static constexpr const char* kUnsavedInspectionKeptMessage =
        "The inspection open in Corvane has unsaved changes and was kept: the question to save "
        "them was cancelled.";

    // Becomes the application's automation object (when there is one).
    CCorvaneInterface();
    ~CCorvaneInterface() override;
    CCorvaneInterface(const CCorvaneInterface&) = delete;
    CCorvaneInterface& operator=(const CCorvaneInterface&) = delete;

    const CDispatchInterface& GetDispatchInterface() const override;
    HRESULT Invoke(DISPID id, const std::vector<COleVariant>& args,
                   std::vector<COleVariant>& results) override;

    // Event 1: the status computed at the save, the document's database
    // record ids (0 when not in the database) and the path it was saved to.
    void FireInspectionSaved(BYTE status, LONG inspectionRecordID, const CString& path,
                             LONG dataFileID);
    void FireClosing();
    void FireConnectionLost();
    // From the acquisition thread when the unit's connection was lost: on
    // the user-interface thread the status becomes 0, then event 3 fires.
    static void PostConnectionLost();

    // The interface description (also for tests and the README).
    static const CDispatchInterface& Describe();

private:
    using Results = std::vector<COleVariant>;
    using Args = std::vector<COleVariant>;

    // The message refusing the texts among `args` that the code page
    // cannot hold, naming their characters; empty when it holds them all.
    static CString UnheldTextRefusal(const Args& args);
    HRESULT InvokeWindowMethod(DISPID id, const Args& args, Results& results, CCorvaneApp& app);
    HRESULT InvokeDocumentMethod(DISPID id, const Args& args, Results& results, CCorvaneApp& app,
                                 CCorvaneDoc* doc);
    HRESULT GetHeaderField(DISPID id, const CCorvaneDoc& doc, Results& results);
    HRESULT RunCalibrationWizard(const Args& args, Results& results, CCorvaneApp& app,
                                 CMainFrame& frame, CCorvaneDoc& doc);
    HRESULT NewInspection(const Args& args, CCorvaneApp& app, CCorvaneDoc& doc);
    HRESULT GetTraceSamples(const Args& args, Results& results, const CCorvaneDoc* doc);
    HRESULT OpenFile(const CString& path, CCorvaneApp& app, CCorvaneDoc& doc);
    HRESULT OpenFromDatabase(LONG recordID, CCorvaneApp& app, CCorvaneDoc& doc);
    // True, with the reason given to the client, while a recording runs.
    bool RefuseWhileRecording(const CCorvaneDoc& doc);
    // Asks the save question before a file replaces the open inspection;
    // true, with the reason given to the client, when it was cancelled.
    bool RefuseToDropUnsaved(CCorvaneApp& app);
    HRESULT SaveGraphImage(const Args& args, CMainFrame* frame);
    // After a file or record was loaded: 2, 3 or 4 from its result.
    static void SetStatusFromResult(CCorvaneDoc& doc);
};
