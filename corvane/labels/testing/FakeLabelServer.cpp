// A stand-in for the label server in the tests: "/Regserver" registers it
// under the contract's ProgID; started by a client it serves the seven
// methods the labels call, writes every call with its arguments as one
// line to $FAKE_LABEL_LOG, and copies each picture it is given to
// $FAKE_LABEL_KEEP/picture-<index>.bmp. The template's text fields are
// those of $FAKE_LABEL_FIELDS (comma-separated; the five calibration
// fields by default); $FAKE_LABEL_FAIL names methods that fail (SetText and
// Close answer FALSE, DoPrint and GetTextIndex an error). Its barcodes
// take ASCII only: other data is refused as the label server refuses it
// (FALSE, and DoPrint then fails with the contract's refusal code,
// naming the data). With $FAKE_LABEL_NO_PRINTER set
// it ends at start as the label server does without a printer: the
// contract's exit code, that text as its reason.

#include "com/AutomationServerHost.h"
#include "com/ComRegistration.h"
#include "contract/LabelServerContract.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using enum LabelServerContract::Method;

// An unset variable gives `fallback`, but a variable that is set and empty gives the empty string,
// so an empty FAKE_LABEL_FIELDS yields no fields at all rather than the defaults.
std::string Env(const char* name, const char* fallback = "")
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

// Serves the label document's dispatch methods. The field list and the set of failing methods are
// fixed at construction, while refused barcode data stays across calls until Close.
class CFakeLabelDocument : public CDispatchObject
{
public:
    CFakeLabelDocument()
    {
        // The names declared here are the ones the call log writes and the ones $FAKE_LABEL_FAIL
        // is matched against, so they must match it letter for letter.
        m_interface.AddMethod(idOpen, "Open", {{"path", VT_BSTR}}, {{"opened", VT_BOOL}})
            .AddMethod(idClose, "Close", {}, {{"closed", VT_BOOL}})
            .AddMethod(idSetText, "SetText", {{"index", VT_I4}, {"text", VT_BSTR}},
                       {{"done", VT_BOOL}})
            .AddMethod(idDoPrint, "DoPrint", {{"options", VT_I4}, {"job", VT_BSTR}})
            .AddMethod(idSetBarcodeData, "SetBarcodeData", {{"index", VT_I4}, {"data", VT_BSTR}},
                       {{"done", VT_BOOL}})
            .AddMethod(idReplaceImageFile, "ReplaceImageFile",
                       {{"index", VT_I4}, {"path", VT_BSTR}, {"mode", VT_I4}}, {{"done", VT_BOOL}})
            .AddMethod(idGetTextIndex, "GetTextIndex", {{"text", VT_BSTR}}, {{"index", VT_I4}});
        std::string fields =
            Env("FAKE_LABEL_FIELDS", "CalDate,CRSerNo,ProbeSerNo,CalStdSerNo,CalibrationData");
        size_t start = 0;
        // Splits on commas and drops empty pieces: "a,,b," gives a and b. After a trailing comma,
        // start equals the size, so the last piece is empty and dropped before npos ends the loop.
        while (start <= fields.size())
        {
            const size_t comma = fields.find(',', start);
            const std::string field = fields.substr(start, comma - start);
            if (!field.empty())
                m_fields.push_back(field);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        // Framing the list with commas makes the search in Invoke match whole names only. For
        // example, "SetText,Close" becomes ",SetText,Close,", where ",Close," is found but
        // ",Clos," is not.
        m_failing = "," + Env("FAKE_LABEL_FAIL") + ",";
    }

    const CDispatchInterface& GetDispatchInterface() const override { return m_interface; }

    HRESULT Invoke(DISPID id, const std::vector<COleVariant>& args,
                   std::vector<COleVariant>& results) override
    {
        const DispatchMember* member = m_interface.FindMethod(id);
        // Every call is logged before it is handled, whether it fails or not.
        Log(*member, args);
        const bool failing =
            m_failing.find("," + member->m_strName.ToUtf8() + ",") != std::string::npos;
        switch (id)
        {
        case idOpen:
            // Open succeeds only when the template file exists on disk.
            results = {COleVariant(std::filesystem::exists(args[0].GetString().ToUtf8()))};
            return S_OK;
        case idClose:
            // Closing forgets refused barcode data, so the next label starts with no pending
            // refusal.
            m_refused.clear();
            results = {COleVariant(!failing)};
            return S_OK;
        case idSetText:
            results = {COleVariant(!failing)};
            return S_OK;
        case idDoPrint:
            // A refusal makes DoPrint fail with the contract's refusal code whether or not DoPrint
            // is listed as failing. The map is ordered, so the lowest refused index is the one
            // named.
            if (!m_refused.empty())
            {
                SetErrorDescription("The label's barcode cannot hold \"" +
                                    m_refused.begin()->second + "\"");
                return LabelServerContract::kDataRefused;
            }
            return failing ? E_FAIL : S_OK;
        case idSetBarcodeData:
        {
            const LONG index = args[0].GetLong();
            const CString data = args[1].GetString();
            const bool ascii = std::all_of(data.GetString(), data.GetString() + data.GetLength(),
                                           [](char c) { return (c & 0x80) == 0; });
            // Only indices 0 to 2 exist. Any other index answers FALSE without recording a
            // refusal. Data with any byte that has the high bit set is kept as refused, and ASCII
            // data at the same index clears an earlier refusal.
            if (index < 0 || index > 2)
                results = {COleVariant(false)};
            else if (!ascii)
            {
                m_refused[index] = data;
                results = {COleVariant(false)};
            }
            else
            {
                m_refused.erase(index);
                results = {COleVariant(true)};
            }
            return S_OK;
        }
        case idReplaceImageFile:
        {
            const std::string path = args[1].GetString().ToUtf8();
            const std::string keep = Env("FAKE_LABEL_KEEP");
            // Copy errors go into `error` instead of throwing, so a missing source or an
            // unwritable keep folder makes the answer FALSE. With no keep folder set, the answer
            // depends only on whether the file exists.
            std::error_code error;
            if (!keep.empty())
                std::filesystem::copy_file(
                    path, keep + "/picture-" + std::to_string(args[0].GetLong()) + ".bmp",
                    std::filesystem::copy_options::overwrite_existing, error);
            results = {COleVariant(std::filesystem::exists(path) && !error)};
            return S_OK;
        }
        case idGetTextIndex:
        {
            // A failing GetTextIndex returns an error HRESULT instead of an index.
            if (failing)
                return E_FAIL;
            LONG index = -1;
            // A later match overwrites an earlier one, so a duplicated name resolves to its last
            // position. An unknown name answers -1.
            for (size_t i = 0; i < m_fields.size(); ++i)
                if (m_fields[i] == args[0].GetString().ToUtf8())
                    index = static_cast<LONG>(i);
            results = {index};
            return S_OK;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    void Log(const DispatchMember& member, const std::vector<COleVariant>& args)
    {
        const std::string path = Env("FAKE_LABEL_LOG");
        if (path.empty())
            return;
        std::ofstream log(path, std::ios::app);
        // Each line holds the DISPID and name, then each argument as " | " followed by its
        // description.
        log << member.m_id << ' ' << member.m_strName.ToUtf8();
        for (const COleVariant& arg : args)
            log << " | " << arg.Describe().ToUtf8();
        log << '\n';
    }

    CDispatchInterface m_interface{"com.corvane.test.FakeLabelDocument"};
    std::vector<std::string> m_fields;
    std::string m_failing;
    std::map<LONG, CString> m_refused;
};
} // namespace

int main(int argc, char** argv)
{
    // Registration exits straight away with 0 or 1 and serves nothing.
    if (argc > 1 && std::strcmp(argv[1], "/Regserver") == 0)
    {
        CComClassInfo info;
        info.m_strProgID = LabelServerContract::kProgID;
        info.m_strCLSID = "{5B7F3C20-6A43-4C55-9B9E-0E6C2D1A4F10}";
        info.m_strDescription = "Fake label server";
        info.m_strServerPath = ComRegistration::GetExecutablePath();
        return ComRegistration::RegisterClass(info) ? 0 : 1;
    }
    // The variable is checked before serving. Set to any value, even an empty one, it makes the
    // process report that value as its start failure and exit with the contract's no-printer code.
    if (const char* reason = std::getenv("FAKE_LABEL_NO_PRINTER"))
    {
        CAutomationServerHost::ReportStartFailure(argc, argv, reason);
        return LabelServerContract::kExitNoPrinter;
    }
    CFakeLabelDocument document;
    CAutomationServerHost host(document);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // The main loop ends when the client disconnects, so the process lives as long as its client.
    host.m_onClientGone = [loop] { g_main_loop_quit(loop); };
    CString error;
    // A failed Listen exits with 1 before the loop runs.
    if (!host.Listen(CAutomationServerHost::FindSocketArgument(argc, argv), error))
    {
        std::fprintf(stderr, "fake-label-server: %s\n", error.ToUtf8().c_str());
        return 1;
    }
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return 0;
}
