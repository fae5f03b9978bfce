#pragma once
// The label server's application: its settings in the shared registry
// ("Software\Halden\Tagkit"), "Qlab.ini", the label printer chosen at
// start, registration of "QlabCom.Document", and serving the one document
// to the client that started it (the server ends when that client goes).

#include "base/String.h"
#include "com/ComTypes.h"
#include "registry/WinApp.h"
#include "server/AppSettings.h"

#include <memory>

class CTlDoc;
class CTlPanel;
struct CRuntimeClass;

// The document the server's window (or its client) works on; null when
// there is none.
CTlDoc* GetActiveQlabDoc();
void SetActiveQlabDoc(CTlDoc* document);

class CQlabApp : public CWinApp
{
public:
    // The application title: of the server's message boxes and About box,
    // and of its settings' key.
    static constexpr const char* kTitle = "Tagkit";

    CQlabApp();
    ~CQlabApp() override;

    // Start-up as far as serving: returns the process's exit code when it
    // ends at once, or -1 when the document is to be served.
    int Start(int argc, char** argv);
    // Serves the document until its client goes.
    int Serve(int argc, char** argv);

    HRESULT RegisterServer();
    // Deletes the property panels the objects registered; the process ends
    // with the code returned.
    int ExitInstance(int code);
    // The property panels, one per object kind, owned by the application.
    static CTlPanel* AddObject(std::unique_ptr<CTlPanel> panel);
    static CTlPanel* FindPanel(const CRuntimeClass* runtimeClass);
    // Reads "Qlab.ini" and gives the dialogs its colours.
    void LoadIniSettings();
    // The code page the server holds its texts in (Windows' ANSI code page
    // there): "Settings" "CodePage", 1252 by default, 932 for a shop that
    // prints Japanese addresses. Its clients speak UTF-8, converted once
    // on the way in and back on the way out.
    static constexpr const char* kCodePageKey = "CodePage";
    static void LoadCodePage();

    static CString GetProgramFolder();
    static CString GetShareFolder();
    static CString GetConfigFolder();
    static CString GetLibraryFolder();
    static CString GetDefaultFileFolder();

    CAppSettings m_settings;
    QlabIni m_ini;
    bool m_bPrinterReady = false;
    bool m_bEmbedded = false;
    // Started without a switch: registered, and the About box is due.
    bool m_bStartedByHand = false;
    // Where the file printer writes its jobs.
    const CString& GetFileFolder() const { return m_strFileFolder; }

private:
    std::unique_ptr<CTlDoc> m_pDocument;
    CString m_strFileFolder;
};
