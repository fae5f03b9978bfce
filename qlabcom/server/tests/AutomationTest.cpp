// The real qlabcom program driven from a separate client as the main
// program drives it: created by its ProgID, one server process for this
// client, every method of the interface called by dispatch id.

#include "base/CommandOutput.h"
#include "com/ComRegistration.h"
#include "com/OleDispatchDriver.h"
#include "com/OleDispatchException.h"
#include "contract/LabelServerRegistration.h"
#include "registry/WinApp.h"
#include "registry/testing/TempConfigHome.h"
#include "server/CompoundFile.h"
#include "server/testing/ForeignSummaryKept.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The dispatch ids as a client outside the tree knows them, written out
// here rather than taken from the server's contract header: a change of
// the contract's numbers would break such clients, and must fail here.
enum : DISPID
{
    idOpen = 1,
    idClose,
    idExport,
    idGetTextCount,
    idGetText,
    idSetText,
    idGetFontInfo,
    idSetFontInfo,
    idGetSheetSize,
    idDoPrint,
    idSave,
    idSetBarcodeData,
    idReplaceImageFile,
    idGetTextIndex,
};
// The code of a print refused because the label holds data it refused.
constexpr HRESULT kDataRefused = static_cast<HRESULT>(0x80040210);

int PdfPages(const std::string& path, std::string* size = nullptr)
{
    std::string out;
    if (FILE* pipe = popen(("pdfinfo '" + path + "' 2>&1").c_str(), "r"))
    {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    if (size != nullptr)
    {
        const size_t at = out.find("Page size:");
        *size = at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    }
    const size_t at = out.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

// The text of a printed page, as a reader that is not ours finds it; with
// CORVANE_KEEP_LABEL_PDF set the file is copied into that folder to be
// looked at.
std::string PdfText(const std::string& path)
{
    if (const char* keep = std::getenv("CORVANE_KEEP_LABEL_PDF"))
        std::filesystem::copy_file(
            path, std::string(keep) + "/" + std::filesystem::path(path).filename().string(),
            std::filesystem::copy_options::overwrite_existing);
    return CommandOutput("pdftotext -layout '" + path + "' - 2>&1");
}

class LabelServerAutomation : public ::testing::Test
{
protected:
    LabelServerAutomation()
    {
        m_folder = m_config.Root() + "/labels";
        std::filesystem::create_directories(m_folder);
        // No CUPS server for this test: the file printer is the printer.
        ::setenv("CUPS_SERVER", (m_config.Root() + "/no-cups.sock").c_str(), 1);
        const std::string share = SHARE_FOLDER;
        for (const char* name : {"CalibrationLabel.lbl", "CorvaneHydroLabel.lbl"})
            std::filesystem::copy_file(share + name, m_folder + "/" + name);
        WritePicture(m_folder + "/trace.bmp");
    }
    ~LabelServerAutomation() override { ::unsetenv("CUPS_SERVER"); }

    void Configure(const char* printer)
    {
        CWinApp app("Tagkit");
        app.SetRegistryKey("Halden");
        app.WriteProfileString("Settings", "DefPrn", printer);
        app.WriteProfileString("Settings\\Print", "FileFolder", m_folder.c_str());
    }
    static bool Register() { return LabelServerContract::Register(QLABCOM_PROGRAM); }
    static void WritePicture(const std::string& path)
    {
        // a 1 x 1 black and white BMP
        std::vector<unsigned char> bmp(66, 0);
        bmp[0] = 'B';
        bmp[1] = 'M';
        bmp[2] = 66;
        bmp[10] = 62;
        bmp[14] = 40;
        bmp[18] = 1;
        bmp[22] = 1;
        bmp[26] = 1;
        bmp[28] = 1;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()),
                   static_cast<std::streamsize>(bmp.size()));
    }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    TempConfigHome m_config;
    std::string m_folder;
};

// Data the calibration label's first barcode does not take.
constexpr const char* kRefusedBarcode = "ab~";

bool Bool(const std::vector<COleVariant>& results)
{
    return !results.empty() && results[0].GetBool();
}
} // namespace

TEST_F(LabelServerAutomation, TheCalibrationLabelRunsThroughEveryMethod)
{
    Configure("Save as PDF");
    ASSERT_TRUE(Register());
    COleDispatchDriver label;
    CString error;
    ASSERT_TRUE(label.CreateDispatch("QlabCom.Document", &error)) << error.GetString();
    EXPECT_GT(label.GetServerProcessId(), 0);

    ASSERT_TRUE(Bool(label.Invoke(idOpen, {COleVariant(Path("CalibrationLabel.lbl").c_str())})));
    EXPECT_EQ(label.Invoke(idGetTextCount)[0].GetLong(), 5);
    const char* fields[] = {"CalDate", "CRSerNo", "ProbeSerNo", "CalStdSerNo", "CalibrationData"};
    for (const char* field : fields)
    {
        const LONG index = label.Invoke(idGetTextIndex, {COleVariant(field)})[0].GetLong();
        ASSERT_GE(index, 0) << field;
        EXPECT_TRUE(Bool(label.Invoke(idSetText, {COleVariant(index), COleVariant("12/13/2026")})));
    }
    EXPECT_EQ(label.Invoke(idGetTextIndex, {COleVariant("NoSuchField")})[0].GetLong(), -1);
    EXPECT_FALSE(Bool(label.Invoke(idSetText, {COleVariant(LONG{9}), COleVariant("x")})));
    const auto text = label.Invoke(idGetText, {COleVariant(LONG{0})});
    ASSERT_EQ(text.size(), 2u);
    EXPECT_TRUE(text[0].GetBool());
    EXPECT_EQ(text[1].GetString(), CString("12/13/2026"));
    EXPECT_FALSE(Bool(label.Invoke(idGetText, {COleVariant(LONG{7})})));

    EXPECT_TRUE(Bool(label.Invoke(idSetFontInfo, {COleVariant(LONG{0}), COleVariant(",,1")})));
    const auto font = label.Invoke(idGetFontInfo, {COleVariant(LONG{0})});
    ASSERT_EQ(font.size(), 2u);
    EXPECT_NE(std::string(font[1].GetString().GetString()).find(",1,"), std::string::npos);

    const COleVariant version = label.Invoke(idGetSheetSize, {COleVariant(LONG{10000})})[0];
    EXPECT_EQ(version.vt, VT_I4);
    EXPECT_EQ(version.GetLong(), 0x420);
    const COleVariant printer = label.Invoke(idGetSheetSize, {COleVariant(LONG{10002})})[0];
    EXPECT_EQ(printer.vt, VT_BSTR);
    EXPECT_EQ(printer.GetString(), CString("Save as PDF"));

    for (LONG barcode = 0; barcode < 3; ++barcode)
        EXPECT_TRUE(
            Bool(label.Invoke(idSetBarcodeData, {COleVariant(barcode), COleVariant("1234567")})));
    EXPECT_FALSE(Bool(label.Invoke(idSetBarcodeData, {COleVariant(LONG{3}), COleVariant("1")})));
    for (LONG picture = 1; picture <= 3; ++picture)
        EXPECT_TRUE(Bool(label.Invoke(
            idReplaceImageFile,
            {COleVariant(picture), COleVariant(Path("trace.bmp").c_str()), COleVariant(LONG{0})})));
    EXPECT_FALSE(Bool(label.Invoke(
        idReplaceImageFile,
        {COleVariant(LONG{1}), COleVariant(Path("none.bmp").c_str()), COleVariant(LONG{0})})));

    label.Invoke(idDoPrint, {COleVariant(LONG{0x10000000}), COleVariant("Corvane,1")});
    std::string size;
    EXPECT_EQ(PdfPages(Path("Corvane 1234567.pdf"), &size), 1);
    EXPECT_NE(size.find("288 x 216 pts"), std::string::npos) << size; // 4 x 3 inches
    // Every text line prints its new text.
    const std::string calibration = PdfText(Path("Corvane 1234567.pdf"));
    size_t lines = 0;
    for (size_t at = calibration.find("12/13/2026"); at != std::string::npos;
         at = calibration.find("12/13/2026", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u) << calibration;

    EXPECT_TRUE(
        Bool(label.Invoke(idExport, {COleVariant(LONG{0}), COleVariant(Path("filled.lbl").c_str()),
                                     COleVariant(LONG{0})})));
    EXPECT_TRUE(Bool(label.Invoke(idSave)));
    EXPECT_TRUE(std::filesystem::exists(Path("filled.lbl")));
    EXPECT_TRUE(Bool(label.Invoke(idClose)));
    // An empty label prints nothing, and the call fails.
    try
    {
        label.Invoke(idDoPrint, {COleVariant(LONG{0}), COleVariant("Empty,1")});
        ADD_FAILURE() << "printing an empty label succeeded";
    }
    catch (const COleDispatchException& e)
    {
        EXPECT_EQ(e.m_scError, E_FAIL);
    }

    // The hydro label in the same server.
    ASSERT_TRUE(Bool(label.Invoke(idOpen, {COleVariant(Path("CorvaneHydroLabel.lbl").c_str())})));
    EXPECT_EQ(label.Invoke(idGetTextIndex, {COleVariant("TextLine3")})[0].GetLong(), 2);
    label.Invoke(idDoPrint, {COleVariant(LONG{0x10010000}), COleVariant("Corvane Hydro Label,1")});
    EXPECT_EQ(PdfPages(Path("Corvane Hydro Label 0000000.pdf"), &size), 1);
    EXPECT_NE(size.find("288 x 72 pts"), std::string::npos) << size;
    const std::string hydro = PdfText(Path("Corvane Hydro Label 0000000.pdf"));
    const size_t one = hydro.find("TextLine1");
    const size_t two = hydro.find("TextLine2");
    const size_t three = hydro.find("TextLine3");
    EXPECT_NE(one, std::string::npos) << hydro;
    EXPECT_LT(one, two) << hydro; // top to bottom
    EXPECT_LT(two, three) << hydro;
    EXPECT_NE(three, std::string::npos) << hydro;
}

// Started by hand, plainly or with "/Regserver", the server registers
// itself when a printer is usable (and would show its About box, which
// needs a display this test does not give it); without one it ends and
// registers nothing.
TEST_F(LabelServerAutomation, AStartByHandRegistersOnlyWithAUsablePrinter)
{
    const CString program = QLABCOM_PROGRAM;
    for (const char* arguments : {"", " /Regserver"})
        for (const bool printer : {false, true})
        {
            SCOPED_TRACE(std::string(arguments) + (printer ? " with a printer" : " without"));
            ComRegistration::UnregisterClass(LabelServerContract::ClassInfo(program));
            Configure(printer ? "Save as PDF" : "");
            const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " +
                                        std::string(QLABCOM_PROGRAM) + arguments + " 2>/dev/null";
            const int status = std::system(command.c_str());
            EXPECT_EQ(status == 0, printer);
            const CString registered =
                ComRegistration::FindLocalServer(LabelServerContract::kProgID);
            std::error_code ec;
            EXPECT_EQ(!registered.IsEmpty() &&
                          std::filesystem::equivalent(registered.GetString(), QLABCOM_PROGRAM, ec),
                      printer)
                << registered.GetString();
        }
}

TEST_F(LabelServerAutomation, WithoutAPrinterTheCreationFails)
{
    Configure("");
    ASSERT_TRUE(Register());
    COleDispatchDriver label;
    CString error;
    EXPECT_FALSE(label.CreateDispatch("QlabCom.Document", &error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST_F(LabelServerAutomation, APrintFailureComesBackInsteadOfABox)
{
    Configure("Save as PDF");
    // The file printer's folder is a file: the job cannot be delivered, and
    // the box that says so must not keep the call waiting.
    const std::string blocked = Path("blocked");
    std::ofstream(blocked) << "not a folder";
    CWinApp app("Tagkit");
    app.SetRegistryKey("Halden");
    app.WriteProfileString("Settings\\Print", "FileFolder", blocked.c_str());
    ASSERT_TRUE(Register());
    COleDispatchDriver label;
    CString error;
    ASSERT_TRUE(label.CreateDispatch("QlabCom.Document", &error)) << error.GetString();
    ASSERT_TRUE(Bool(label.Invoke(idOpen, {COleVariant(Path("CalibrationLabel.lbl").c_str())})));
    try
    {
        label.Invoke(idDoPrint, {COleVariant(LONG{0x10000000}), COleVariant("Corvane,1")});
        ADD_FAILURE() << "an undelivered job was reported as printed";
    }
    catch (const COleDispatchException& e)
    {
        EXPECT_EQ(e.m_scError, E_FAIL);
        // The caller learns the server's reason, not only a code.
        EXPECT_NE(e.m_strDescription.Find("cannot be made: Not a directory"), -1)
            << e.m_strDescription.GetString();
        EXPECT_EQ(e.m_strDescription.Find("0x80004005"), -1) << e.m_strDescription.GetString();
        // The reason alone, for the caller's message to give as its detail:
        // neither the method's name nor the server box's step and number.
        EXPECT_EQ(e.m_strDescription.Find("The file "), 0) << e.m_strDescription.GetString();
        EXPECT_EQ(e.m_strDescription.Find("EndDoc"), -1) << e.m_strDescription.GetString();
    }

    // The server still answers.
    EXPECT_EQ(label.Invoke(idGetTextCount)[0].GetLong(), 5);
    EXPECT_TRUE(Bool(label.Invoke(idClose)));
}

// A job name with letters outside ASCII names one file, the one the job
// announces, in the file system's own encoding.
TEST_F(LabelServerAutomation, AJobNameOutsideASCIINamesOneFileAsAnnounced)
{
    Configure("Save as PDF");
    ASSERT_TRUE(Register());
    COleDispatchDriver label;
    CString error;
    ASSERT_TRUE(label.CreateDispatch("QlabCom.Document", &error)) << error.GetString();
    ASSERT_TRUE(Bool(label.Invoke(idOpen, {COleVariant(Path("CorvaneHydroLabel.lbl").c_str())})));
    EXPECT_TRUE(Bool(label.Invoke(idSetBarcodeData, {COleVariant(LONG{0}), COleVariant("TS-1")})));
    label.Invoke(idDoPrint,
                 {COleVariant(LONG{0x10010000}), COleVariant(CString::FromUtf8("Étiquette Ü,1"))});
    EXPECT_TRUE(Bool(label.Invoke(idClose)));
    std::vector<std::string> pdfs;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        if (entry.path().extension() == ".pdf")
            pdfs.push_back(entry.path().filename().string());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pdfs[0], "Étiquette Ü TS-1.pdf");
    EXPECT_GT(std::filesystem::file_size(Path(pdfs[0])), 0u);
}

// A label another program saved last, with summary properties this server
// does not keep and a second section, keeps them all when the server saves
// it again, and still prints.
TEST_F(LabelServerAutomation, ALabelWithForeignSummaryPropertiesKeepsThemThroughSave)
{
    Configure("Save as PDF");
    ASSERT_TRUE(Register());
    const std::string path = Path("CalibrationLabel.lbl");
    LabelStreams streams;
    CString error;
    ASSERT_TRUE(CompoundFile::Read(path.c_str(), streams, error)) << error.GetString();
    streams.summary = foreignsummary::Stream();
    ASSERT_TRUE(CompoundFile::Write(path.c_str(), streams, error)) << error.GetString();

    COleDispatchDriver label;
    ASSERT_TRUE(label.CreateDispatch("QlabCom.Document", &error)) << error.GetString();
    ASSERT_TRUE(Bool(label.Invoke(idOpen, {COleVariant(path.c_str())})));
    EXPECT_TRUE(Bool(label.Invoke(idSave)));
    label.Invoke(idDoPrint, {COleVariant(LONG{0x10000000}), COleVariant("Foreign,1")});
    EXPECT_TRUE(Bool(label.Invoke(idClose)));

    LabelStreams saved;
    ASSERT_TRUE(CompoundFile::Read(path.c_str(), saved, error)) << error.GetString();
    foreignsummary::ExpectKeptBySave(saved.summary);
    std::vector<std::string> pdfs;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        if (entry.path().filename().string().rfind("Foreign", 0) == 0)
            pdfs.push_back(entry.path().string());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(PdfPages(pdfs[0]), 1);
    EXPECT_NE(PdfText(pdfs[0]).find("CalDate"), std::string::npos);
}

// Data the barcode cannot encode is refused where it is given, and the
// label is not printed while the barcode holds it: DoPrint fails with its
// own code and says what was refused, so that no client reports a label
// without its barcode as printed. Data the barcode takes, or the label
// opened again, lifts the refusal.
TEST_F(LabelServerAutomation, ALabelIsNotPrintedWithoutTheBarcodeItRefused)
{
    Configure("Save as PDF");
    ASSERT_TRUE(Register());
    COleDispatchDriver label;
    CString error;
    ASSERT_TRUE(label.CreateDispatch("QlabCom.Document", &error)) << error.GetString();
    const COleVariant hydro(Path("CorvaneHydroLabel.lbl").c_str());
    const COleVariant job("Corvane Hydro Label,1");
    const CString refused = CString::FromUtf8("ÅS-Ø123É");
    const auto pdfs = [this]
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            count += entry.path().extension() == ".pdf" ? 1 : 0;
        return count;
    };
    const auto printRefused = [&]
    {
        try
        {
            label.Invoke(idDoPrint, {COleVariant(LONG{0x10010000}), job});
            ADD_FAILURE() << "a label without its barcode was printed";
        }
        catch (const COleDispatchException& e)
        {
            EXPECT_EQ(e.m_scError, kDataRefused);
            EXPECT_NE(e.m_strDescription.Find(refused), -1) << e.m_strDescription.ToUtf8();
            EXPECT_NE(e.m_strDescription.Find("refuses the data"), -1)
                << e.m_strDescription.ToUtf8();
        }
    };
    ASSERT_TRUE(Bool(label.Invoke(idOpen, {hydro})));
    EXPECT_FALSE(
        Bool(label.Invoke(idSetBarcodeData, {COleVariant(LONG{0}), COleVariant(refused)})));
    printRefused();
    // Opening the same label again reloads nothing: the refusal stands.
    ASSERT_TRUE(Bool(label.Invoke(idOpen, {hydro})));
    printRefused();
    EXPECT_EQ(pdfs(), 0u);

    EXPECT_TRUE(
        Bool(label.Invoke(idSetBarcodeData, {COleVariant(LONG{0}), COleVariant("AS-0123E")})));
    label.Invoke(idDoPrint, {COleVariant(LONG{0x10010000}), job});
    EXPECT_TRUE(std::filesystem::exists(Path("Corvane Hydro Label AS-0123E.pdf")));

    EXPECT_FALSE(
        Bool(label.Invoke(idSetBarcodeData, {COleVariant(LONG{0}), COleVariant(refused)})));
    EXPECT_TRUE(Bool(label.Invoke(idClose)));
    ASSERT_TRUE(Bool(label.Invoke(idOpen, {hydro})));
    label.Invoke(idDoPrint, {COleVariant(LONG{0x10010000}), job});
    EXPECT_EQ(pdfs(), 2u) << "the label opened afresh prints with its own barcode";
}

// scripts/print-label prints nothing and exits non-zero when the label
// server refuses what it was asked to put on the label, saying what; a
// label it fills whole prints and the script says so.
TEST_F(LabelServerAutomation, ThePrintLabelScriptFailsOnWhatTheServerRefuses)
{
    Configure("Save as PDF");
    struct Case
    {
        const char* name;
        std::string arguments;
        bool printed;
        const char* said; // in the script's output
    };
    const std::string hydro = "'" + Path("CorvaneHydroLabel.lbl") + "' ";
    const std::string calibration = "'" + Path("CalibrationLabel.lbl") + "' ";
    const Case cases[] = {
        {"refused data", calibration + "--barcode '0=" + std::string(kRefusedBarcode) + "'", false,
         "barcode 0 refused"},
        {"no such barcode", hydro + "--barcode 5=AB12345", false, "barcode 5 refused"},
        {"no picture file", calibration + "--picture '1=" + Path("none.bmp") + "'", false,
         "none.bmp does not exist"},
        {"no such line", hydro + "TextLine9=x", false, "no line TextLine9"},
        {"whole",
         hydro + "'TextLine1=Owner: A' 'TextLine2=Mfg: B' 'TextLine3=Service: C' "
                 "--barcode 0=AB12345 --job 'Corvane Hydro Label,1'",
         true, "Printed"},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(Path("Corvane Hydro Label AB12345.pdf"));
        const std::string command = "QLABCOM='" + std::string(QLABCOM_PROGRAM) + "' '" +
                                    PRINT_LABEL_SCRIPT + "' " + c.arguments +
                                    " 2>&1; echo \"exit=$?\"";
        const std::string out = CommandOutput(command);
        EXPECT_EQ(out.find("exit=0") != std::string::npos, c.printed) << c.name << "\n" << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.name << "\n" << out;
        std::size_t pdfs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            pdfs += entry.path().extension() == ".pdf" ? 1 : 0;
        EXPECT_EQ(pdfs, c.printed ? 1u : 0u) << c.name;
        if (c.printed)
        {
            EXPECT_NE(PdfText(Path("Corvane Hydro Label AB12345.pdf")).find("Service: C"),
                      std::string::npos);
        }
    }
}

// A print that fails: the script says the server's reason as it stands,
// without the bus's error name or the result code before it.
TEST_F(LabelServerAutomation, ThePrintLabelScriptGivesTheServersReasonForAFailedPrint)
{
    Configure("Save as PDF");
    // The file printer's folder lies under a plain file: no PDF can be made.
    std::ofstream(Path("plain")) << "x";
    {
        CWinApp app("Tagkit");
        app.SetRegistryKey("Halden");
        app.WriteProfileString("Settings\\Print", "FileFolder", Path("plain/labels").c_str());
    }
    const std::string command = "QLABCOM='" + std::string(QLABCOM_PROGRAM) + "' '" +
                                PRINT_LABEL_SCRIPT + "' '" + Path("CorvaneHydroLabel.lbl") +
                                "' --barcode 0=AB12345 2>&1; echo \"exit=$?\"";
    const std::string out = CommandOutput(command);
    EXPECT_EQ(out.find("exit=0"), std::string::npos) << out;
    EXPECT_NE(out.find("The label was not printed: The file "), std::string::npos) << out;
    EXPECT_EQ(out.find("GDBus.Error"), std::string::npos) << out;
    EXPECT_EQ(out.find("not printed: 0x"), std::string::npos) << out;
}
