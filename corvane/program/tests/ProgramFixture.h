#pragma once
// The real program in a window test: the application object started with a
// command line, its main frame at a fixed size on the virtual display,
// message boxes recorded and answered from a script, and every setting and
// data file in a folder of the test's own.

#include "base/ScriptedMessageBoxes.h"
#include "document/CorvaneDoc.h"
#include "program/CorvaneApp.h"
#include "program/MainFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHydroAcqDataEntryDlg;

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with the command line.
    void Start(const std::vector<CString>& arguments = {});
    // Starts the program with a command line that ends it before it runs
    // (InitInstance answers false), then ends it as the program does; false
    // when it ran after all.
    bool StartEndsAtOnce(const std::vector<CString>& arguments);
    // Closes the program as a user would (unsaved changes are dropped);
    // settings and files stay for the next Start.
    void Stop();
    // Writes a setting before the program starts.
    void WriteSetting(const char* section, const char* entry, int value);
    void WriteSetting(const char* section, const char* entry, const char* value);

    // The folder of this test's data files, ending in '/'.
    CString DataDirectory() const { return m_strDataDirectory; }
    // Fills the header Start Recording and saving ask for.
    void FillHeader();
    // The inspection-info pane shows the document's header (after a test
    // changed it there).
    void ShowInPane();
    // Saves the current inspection to `path` the way Ctrl+S does (the save
    // dialog answered with the path) and returns whether the file exists.
    bool SaveAs(const CString& path);
    // Types `folder` as the data folder in File > Preferences (Data
    // Management) and presses OK; false when the sheet refused it (its
    // message is in Boxes()) and was cancelled.
    bool ChangeDataFolder(const CString& folder);
    // Pass (F10) on an inspection a test made without recording or
    // analysing it: the question such a pass asks is answered Yes, every
    // other box goes to Boxes().
    void PassAnyway();
    // Data Entry and Visual Inspection ended with "Inspect with Corvane" on
    // cylinder `kHeldIntakeSerial`: the intake is held. Returns `question`
    // (a text with the cylinder's serial number as %s) as the program asks
    // it about this intake.
    static constexpr const char* kHeldIntakeSerial = "HELD-1";
    CString HoldHydroIntake(const char* question = nullptr);
    // A PNG of the main window in the build folder.
    void Screenshot(const std::string& name);
    // Database > Settings > OK as a user switches the database: to the
    // embedded file for an empty `dsn`, else to the data source `dsn`. The
    // boxes it brings go to Boxes(). The program exits for the change, and
    // is started again when it did.
    void SwitchDatabase(const std::string& dsn);
    // After a command that may have ended the program (another database in
    // Database > Settings): starts it again, as the user would, if it did.
    void StartAgainIfClosed();
    // Runs the Hydro menu's data entry `command` for the operator "Ida
    // Intake": `work` is done in the open dialog, which is then cancelled
    // unless `closeAfter` is false (`work` ends it itself). The operator
    // window's own prompt goes to `prompt` when given.
    void RunHydroIntake(int command, const std::function<void(CHydroAcqDataEntryDlg&)>& work,
                        bool closeAfter = true, CString* prompt = nullptr);

    CCorvaneApp& App() { return *m_pApp; }
    CMainFrame& Frame() { return *m_pApp->GetMainFrame(); }
    CCorvaneDoc& Doc() { return *m_pApp->GetDocument(); }
    ScriptedMessageBoxes& Boxes() { return *m_pBoxes; }

    // The first Start of a test finds its embedded database already made by
    // a first start of its own, whose notices are not the test's; true
    // leaves the first start to the program.
    bool m_bFirstStartByTheProgram = false;
    // Save paths the frame asked for, newest last.
    std::vector<CString> m_savePathsOffered;
    int m_nSavedConfirmations = 0;
    // The serial numbers whose earlier inspections Start Recording listed.
    std::vector<CString> m_previousInspectionsShown;

private:
    void MakeTheDatabaseOfAFirstStart();

    std::unique_ptr<ScriptedMessageBoxes> m_pBoxes;
    // Pass was the fixture's answer to a save's status question: the pass's
    // own question, if it comes, is answered Yes (once).
    bool m_bPassedAtSave = false;
    std::unique_ptr<CCorvaneApp> m_pApp;
    CString m_strDataDirectory;
    std::string m_testFolder;
};

// No CUPS server is reachable: the file printer is the only printer, and it
// writes into a folder of the test's own.
class FilePrintingTest : public ProgramTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The frame started last prints on the file printer into m_folder.
    void UseFilePrinter();
    // The files printed so far.
    std::vector<std::filesystem::path> Printed() const;

    std::filesystem::path m_folder;
};
