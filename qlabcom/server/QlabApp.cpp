#include "server/QlabApp.h"

#include "base/AnsiCodePage.h"
#include "base/MessageBox.h"
#include "objects/BcdPanel.h"
#include "objects/TlPanel.h"
#include "server/FaceFonts.h"

#include "com/AutomationServerHost.h"
#include "com/ComRegistration.h"
#include "contract/LabelServerContract.h"
#include "contract/LabelServerRegistration.h"
#include "image/BecBitmap.h"
#include "objects/PictureResolution.h"
#include "objects/TextObj.h"
#include "printing/PrinterDiscovery.h"
#include "printing/TlPrinterList.h"
#include "server/HiddenMessageBoxes.h"
#include "server/ProfileHelpers.h"
#include "server/TlDoc.h"
#include "server/TlDocDispatch.h"

#include <glib.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#ifndef QLABCOM_INSTALLED_LIBRARIES
#define QLABCOM_INSTALLED_LIBRARIES "../lib/corvane"
#endif

namespace
{
constexpr const char* kBuildLibraries = "../tldevcap";
constexpr const char* kBuildShare = "../share/corvane";
constexpr const char* kInstalledShare = "../share/corvane";

CString Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? CString(value) : CString();
}

CString Existing(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? CString(path.lexically_normal().string().c_str())
                                             : CString();
}

void Log(const CString& message)
{
    LogToStandardError(message);
}
} // namespace

CQlabApp::CQlabApp() : CWinApp(kTitle)
{
    // The application title names the settings' key (shared with the label
    // editor), the application of saved labels, message boxes and the
    // About box.
    SetRegistryKey("Halden");
}

CQlabApp::~CQlabApp() = default;

CString CQlabApp::GetProgramFolder()
{
    return std::filesystem::path(ComRegistration::GetExecutablePath().GetString())
        .parent_path()
        .string()
        .c_str();
}

CString CQlabApp::GetShareFolder()
{
    if (CString share = Env("CORVANE_SHARE_DIR"); !share.IsEmpty())
        return share;
    const std::filesystem::path program = GetProgramFolder().GetString();
    if (CString built = Existing(program / kBuildShare); !built.IsEmpty())
        return built;
    return Existing(program / kInstalledShare);
}

CString CQlabApp::GetConfigFolder()
{
    CString base = Env("XDG_CONFIG_HOME");
    if (base.IsEmpty())
        base = Env("HOME") + "/.config";
    return base + "/corvane";
}

CString CQlabApp::GetLibraryFolder()
{
    if (CString folder = Env("CORVANE_LIBRARY_DIR"); !folder.IsEmpty())
        return folder;
    const std::filesystem::path program = GetProgramFolder().GetString();
    if (CString built = Existing(program / kBuildLibraries / PrinterDiscovery::kLibraryName);
        !built.IsEmpty())
        return Existing(program / kBuildLibraries);
    return Existing(program / QLABCOM_INSTALLED_LIBRARIES);
}

CString CQlabApp::GetDefaultFileFolder()
{
    CString base = Env("XDG_DATA_HOME");
    if (base.IsEmpty())
        base = Env("HOME") + "/.local/share";
    return base + "/corvane/Labels";
}

namespace
{
// The "CodePage" value of one key, as a number (a string of digits or a
// dword; -1 for anything else) and as the log shows it. False when the key
// holds no such value or an empty string.
bool ReadCodePageValue(HKEY key, int& codePage, CString& shown)
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (key == nullptr || RegQueryValueEx(key, CQlabApp::kCodePageKey, nullptr, &type, nullptr,
                                          &size) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> data(std::max<DWORD>(size, 1) + 1, 0);
    DWORD read = size;
    if (RegQueryValueEx(key, CQlabApp::kCodePageKey, nullptr, &type, data.data(), &read) !=
        ERROR_SUCCESS)
        return false;
    codePage = -1;
    if (type == REG_DWORD && read == sizeof(DWORD))
    {
        const DWORD value = static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
                            (static_cast<DWORD>(data[2]) << 16) |
                            (static_cast<DWORD>(data[3]) << 24);
        shown.Format("dword:%08lx", static_cast<unsigned long>(value));
        if (value <= 65535)
            codePage = static_cast<int>(value);
        return true;
    }
    if (type == REG_SZ)
    {
        CString text(reinterpret_cast<const char*>(data.data()));
        text.Trim();
        if (text.IsEmpty())
            return false;
        shown = "\"" + text + "\"";
        if (text.GetLength() <= 5 && text.SpanIncluding("0123456789") == text)
            codePage = std::atoi(text.GetString());
        return true;
    }
    // Any other type as a registry file writes it: "hex:a4,03,00,00".
    shown = type == REG_BINARY ? "hex:" : "hex(" + CString(std::to_string(type).c_str()) + "):";
    // Its first bytes: a long value would fill the log line.
    constexpr DWORD kShownBytes = 16;
    for (DWORD i = 0; i < std::min(read, kShownBytes); ++i)
    {
        CString byte;
        byte.Format(i == 0 ? "%02x" : ",%02x", static_cast<unsigned>(data[i]));
        shown += byte;
    }
    if (read > kShownBytes)
        shown += ",...";
    return true;
}
} // namespace

void CQlabApp::LoadCodePage()
{
    // The user's value, else the machine's; a string ("932") or a dword
    // (dword:000003a4), the usual type of such a value.
    int codePage = AnsiCodePage::kWestern;
    CString shown;
    bool found = false;
    if (CWinApp* app = AfxGetApp())
    {
        HKEY user = app->GetSectionKey("Settings");
        found = ReadCodePageValue(user, codePage, shown);
        if (user != nullptr)
            RegCloseKey(user);
        if (!found && app->m_pszRegistryKey != nullptr && app->m_pszRegistryKey[0] != 0)
        {
            CString path;
            path.Format("Software\\%s\\%s\\Settings", app->m_pszRegistryKey, app->m_pszProfileName);
            HKEY machine = nullptr;
            if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.GetString(), 0, KEY_READ, &machine) ==
                ERROR_SUCCESS)
            {
                found = ReadCodePageValue(machine, codePage, shown);
                RegCloseKey(machine);
            }
        }
    }
    if (!found)
        codePage = AnsiCodePage::kWestern;
    if (!AnsiCodePage::Set(codePage))
    {
        Log("the code page " + shown + " (Settings \"" + kCodePageKey +
            "\") cannot be used; the label server works in code page 1252");
        AnsiCodePage::Set(AnsiCodePage::kWestern);
    }
}

void CQlabApp::LoadIniSettings()
{
    m_ini.Load(GetConfigFolder(), GetShareFolder());
    GetDialogColours() = {true, m_ini.baseColor, m_ini.textColor};
}

namespace
{
CTlDoc* g_activeDocument = nullptr;
} // namespace

CTlDoc* GetActiveQlabDoc()
{
    return g_activeDocument;
}

void SetActiveQlabDoc(CTlDoc* document)
{
    g_activeDocument = document;
}

CTlPanel* CQlabApp::AddObject(std::unique_ptr<CTlPanel> panel)
{
    return CTlPanel::AddApplicationPanel(std::move(panel));
}

CTlPanel* CQlabApp::FindPanel(const CRuntimeClass* runtimeClass)
{
    return CTlPanel::FindPanel(runtimeClass);
}

int CQlabApp::ExitInstance(int code)
{
    CTlPanel::ResetPanels();
    SetActiveQlabDoc(nullptr);
    return code;
}

HRESULT CQlabApp::RegisterServer()
{
    return LabelServerContract::Register(ComRegistration::GetExecutablePath())
               ? S_OK
               : static_cast<HRESULT>(0x80040201);
}

int CQlabApp::Start(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if ((arg[0] == '/' || arg[0] == '-') && (g_ascii_strcasecmp(arg + 1, "Embedding") == 0 ||
                                                 g_ascii_strcasecmp(arg + 1, "Automation") == 0))
            m_bEmbedded = true;
    }
    m_settings.Load();
    LoadCodePage();
    pictureresolution::Setting() = m_settings.m_nImageSize;
    LoadIniSettings();
    PrinterDiscovery::RegisterDriverKeys();
    PrinterDiscovery::SetLibraryFolder(GetLibraryFolder());
    CBcdPanel::SetProgramFolders(GetLibraryFolder(), GetShareFolder());
    // The shape library's bitmaps, where an installation brings them.
    becbitmap::LibraryFolder() = GetShareFolder() + "/BECdata";
    CString fileFolder = GetProfileString("Settings\\Print", "FileFolder", "");
    if (fileFolder.IsEmpty())
        fileFolder = GetDefaultFileFolder();
    std::error_code ec;
    std::filesystem::create_directories(fileFolder.GetString(), ec);
    CTlPrinterList::SetFileFolder(fileFolder);
    m_strFileFolder = fileFolder;
    m_bPrinterReady = GetPrinterList().GetDefaultPrinter(m_ini.printer) != FALSE;
    // Nobody sees a box at this point: the log keeps why the label printer
    // will print nothing (the client learns it when it prints).
    if (m_bPrinterReady)
        if (const CTlPrinterInfo* printer = GetPrinterList().GetCurrentPrinter();
            printer != nullptr && !printer->GetLibraryProblem().IsEmpty())
            Log(printer->GetLibraryProblem());
    // The symbol fonts beside the program are this process's own; no font
    // resource file is made for them, and no other program is affected.
    FaceFonts::RegisterFaceFonts({GetProgramFolder(), GetShareFolder()});
    // Dates take the user's locale where the code page is single-byte; a
    // double-byte one keeps the C library's own names.
    if (AnsiCodePage::Get() == AnsiCodePage::kWestern)
        std::setlocale(LC_TIME, "");
    if (m_bEmbedded)
    {
        if (!m_bPrinterReady)
        {
            // Without a printer the client's creation fails: the client is
            // told why, and the exit code lets it offer a printer choice.
            Log("no usable printer (Qlab.ini \"Printer\", Settings \"DefPrn\" or \"DefTlPrn\")");
            CAutomationServerHost::ReportStartFailure(argc, argv,
                                                      LabelServerContract::kNoPrinterReason);
            return LabelServerContract::kExitNoPrinter;
        }
        return -1;
    }
    // Any other start ("/Regserver" too) is one by hand: with a usable
    // printer the server registers itself and shows its About box.
    if (!m_bPrinterReady)
        return 1;
    RegisterServer();
    m_bStartedByHand = true;
    return 0;
}

int CQlabApp::Serve(int argc, char** argv)
{
    m_pDocument = std::make_unique<CTlDoc>();
    m_pDocument->SetUndoMax(m_settings.m_nUndoMax);
    SetActiveQlabDoc(m_pDocument.get());
    // A hidden server shows no message: reasons go to the log, and the
    // method's result says it failed.
    m_pDocument->SetMessageSink(Log);
    CTlDocDispatch dispatch(*m_pDocument);
    // Nobody sees a box of a hidden server: it is answered, logged and
    // turned into the failure of the call that raised it.
    CHiddenMessageBoxes boxes(Log);
    dispatch.SetHiddenMessageBoxes(&boxes);
    CAutomationServerHost host(dispatch);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    host.m_onClientGone = [loop] { g_main_loop_quit(loop); };
    const CString socket = CAutomationServerHost::FindSocketArgument(argc, argv);
    CString error;
    if (!host.Listen(socket, error))
    {
        Log(error);
        g_main_loop_unref(loop);
        return 1;
    }
    if (socket.IsEmpty())
    {
        std::printf("%s\n", host.GetAddress().ToUtf8().c_str());
        std::fflush(stdout);
    }
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    m_pDocument->GetPrintJob().EndDoc();
    SetActiveQlabDoc(nullptr);
    return 0;
}
