/*
 * Gathers services the rest of the program asks of the application object: hydro test pressure
 * conversion, the hydro report file, combo filling, the Service menu's check items and the
 * inspection list's settings. The pressure conversion takes the specification's target ratio from
 * the database and the country from the preferences. EnsureHydroReportFile probes the report in
 * the application folder and, only when it is missing, copies the shipped default there without
 * ever replacing an existing file. The Service menu is routed through OnServiceCommand and
 * IsServiceCommandChecked, and TestingModeOf is the one map from menu id to mode that both use.
 */
#include "program/CorvaneApp.h"

#include "document/ApplicationPaths.h"
#include "base/File.h"
#include "base/MessageBox.h"
#include "program/rules/PressureUnits.h"
#include "program/ProgramDatabase.h"
#include "program/panes/SelectionCombo.h"
#include "program/SpecificationQueries.h"

#include <wx/ctrlsub.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kPreferencesSection = "Preferences";
constexpr const char* kPrintLoggingEntry = "EnablePrintLogging";

enum class FileState
{
    Present,
    Missing,
    Unreadable,
};

// Whether a regular file can be opened for reading at `path`.
FileState ProbeFile(const std::string& path)
{
    // Only ENOENT counts as Missing; any other open error, such as a permission failure, is
    // Unreadable, so the caller reports it instead of copying a default over a file it cannot
    // read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    struct stat status = {};
    // A directory or device opens read-only as well, so fstat must confirm a regular file before
    // the path counts as Present.
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    return regular ? FileState::Present : FileState::Unreadable;
}

// Copies `source` to `target` without ever replacing a file at `target`,
// and without leaving half a copy there: the bytes go to a temporary name
// beside it first. A file that appeared at `target` meanwhile counts as
// made.
bool CopyWithoutOverwriting(const std::string& source, const std::string& target)
{
    namespace fs = std::filesystem;
    // The process id keeps two running instances from sharing one temporary name, and the remove
    // clears a leftover from an earlier run with the same id.
    const fs::path temporary = target + ".part-" + std::to_string(::getpid());
    std::error_code error;
    fs::remove(temporary, error);
    // With copy_options::none, copy_file fails if the temporary still exists, for instance because
    // the remove before it failed.
    if (!fs::copy_file(source, temporary, fs::copy_options::none, error))
        return false;
    // The copy takes the shipped file's mode; the user's umask decides.
    fs::permissions(temporary, static_cast<fs::perms>(CFile::NewFileMode()),
                    fs::perm_options::replace, error);
    // link never replaces: an existing target makes it fail with EEXIST, which still counts as
    // made because a file is there.
    bool made = ::link(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST;
    // When link failed for another reason, a target that exists anyway still counts as made.
    if (!made)
        made = fs::exists(target, error);
    if (!made)
    {
        // A file system without hard links: rename, which has nothing to
        // replace.
        fs::rename(temporary, target, error);
        made = !error;
    }
    // After a link, target and temporary name the same file, so this removes only the extra name;
    // after a rename the temporary is already gone and the error is ignored.
    fs::remove(temporary, error);
    return made;
}
} // namespace

double CCorvaneApp::ConvertPressureUnits(int servicePressure, const CString& givenUnit,
                                         const CString& wantedUnit,
                                         const COleDateTime& manufactureDate,
                                         const CString& specification)
{
    // The ratio depends only on the specification text; the units, date and country are left to
    // PressureUnits.
    const auto ratio =
        SpecificationQueries::FindHydroTargetRatio(m_pDatabase->GetConnection(), specification);
    return PressureUnits::HydroTestPressure(servicePressure, givenUnit, wantedUnit, manufactureDate,
                                            ratio, m_preferences.m_nHydroRegulationsCountry);
}

bool CCorvaneApp::EnsureHydroReportFile()
{
    // Without the application folder (its failure has been shown) the
    // names would fall into whatever folder the program was started from.
    if (GetApplicationPath().IsEmpty())
        return false;
    const CString reportPath = GetApplicationPath() + kHydroReportName;
    const std::string report = CFile::ToSystemPath(reportPath);
    // Present returns at once, Unreadable fails with a message, and only Missing falls through to
    // the copy below.
    switch (ProbeFile(report))
    {
    case FileState::Present:
        return true;
    case FileState::Unreadable:
        AfxMessageBox("Could not open hydro report file '" + reportPath + "'.");
        return false;
    case FileState::Missing:
        break;
    }

    const CString defaultPath = ApplicationPaths::FindApplicationFile(kDefaultHydroReportName);
    const std::string source = CFile::ToSystemPath(defaultPath);
    // A default that is absent or unreadable gets the same message as a failed copy.
    if (ProbeFile(source) != FileState::Present || !CopyWithoutOverwriting(source, report))
    {
        AfxMessageBox("The hydro report file '" + reportPath +
                      "' does not exist and default hydro report file '" + defaultPath +
                      "' could not be copied.");
        return false;
    }
    return true;
}

int CCorvaneApp::FillThreeItemCombo(wxItemContainer* combo, int unitCode)
{
    // A null combo is not filled and counts as 0.
    return combo != nullptr ? SelectionCombo::FillThreeItemCombo(*combo, unitCode) : 0;
}

void CCorvaneApp::FillSelectionCombo(wxItemContainer* combo, int valueType, const CString& current,
                                     bool reset)
{
    if (combo != nullptr)
        SelectionCombo::FillSelectionCombo(*combo, GetInspectionInfoDatabase(), valueType, current,
                                           reset);
}

// ---- Service menu

namespace
{
// Ids outside the four testing-mode commands map to -1, which every caller treats as "not a
// testing-mode command".
int TestingModeOf(int id)
{
    switch (id)
    {
    case CCorvaneApp::ID_TEST_MODE_NORMAL:
        return 0;
    case CCorvaneApp::ID_TEST_MODE_PROBES:
        return 1;
    case CCorvaneApp::ID_TEST_MODE_MAIN_UNITS:
        return 2;
    case CCorvaneApp::ID_TEST_MODE_CAL_STANDARDS:
        return 3;
    default:
        return -1;
    }
}
} // namespace

void CCorvaneApp::OnTestingMode(int id)
{
    const int mode = TestingModeOf(id);
    if (mode >= 0)
        m_nTestingMode = mode;
}

bool CCorvaneApp::IsTestingModeChecked(int id) const
{
    const int mode = TestingModeOf(id);
    // The mode >= 0 test keeps an unknown id from ever showing as checked.
    return mode >= 0 && mode == m_nTestingMode;
}

void CCorvaneApp::OnEnablePrintLogging()
{
    bool& logging = m_preferences.m_bEnablePrintLogging;
    logging = !logging;
    // The toggled value is written to the profile at once, as 1 or 0, so it persists without a
    // separate save.
    WriteProfileInt(kPreferencesSection, kPrintLoggingEntry, logging ? 1 : 0);
}

bool CCorvaneApp::IsPrintLoggingChecked() const
{
    return m_preferences.m_bEnablePrintLogging;
}

bool CCorvaneApp::IsServiceCheckCommand(int id)
{
    return TestingModeOf(id) >= 0 || id == ID_ENABLE_PRINT_LOGGING;
}

bool CCorvaneApp::OnServiceCommand(int id)
{
    if (id == ID_ENABLE_PRINT_LOGGING)
        OnEnablePrintLogging();
    else if (TestingModeOf(id) >= 0)
        OnTestingMode(id);
    else
        return false;
    return true;
}

bool CCorvaneApp::IsServiceCommandChecked(int id) const
{
    // Every other id goes to IsTestingModeChecked, which answers false for ids that are not
    // testing modes.
    return id == ID_ENABLE_PRINT_LOGGING ? IsPrintLoggingChecked() : IsTestingModeChecked(id);
}

void CCorvaneApp::WarnIfHydroNeedsStoredFiles()
{
    // Nobody would see the box of a hidden program, and it would hold the
    // automation client until the program is killed.
    if (m_bAutomationStarted)
        return;
    // The warning appears only with more than one hydro scale while storing files to the database
    // is off (0).
    if (GetHydroScaleCount() > 1 && m_nStoreFilesToDatabase == 0)
        AfxMessageBox(kHydroNeedsStoredFilesMessage, MB_ICONEXCLAMATION);
}

InspectionListContext CCorvaneApp::GetInspectionListContext()
{
    InspectionListContext context;
    // Without a database the context carries a null connection, and without a document dataFolder
    // keeps its default value.
    context.database = m_pDatabase ? m_pDatabase->GetConnection() : nullptr;
    context.query = &m_InspectionQuery;
    context.settings = this;
    context.printScale = m_preferences.m_nInspectionListPrintScale;
    context.provincePostal = m_preferences.m_nPrintProvincePostalInsteadOfStateZip != 0;
    context.shopID = m_nShopID;
    context.applicationPath = GetApplicationPath();
    if (m_pDocument)
        context.dataFolder = m_pDocument->GetDataFolder();
    return context;
}
