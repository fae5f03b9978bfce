#pragma once
// "Database Settings": where the database lives (the embedded file in the
// program's folder, or an ODBC data source picked from the user's and the
// system's data sources) and the three database-related options. The dialog touches neither the
// settings nor the connection: the caller fills it and takes the values after OK.

#include "base/String.h"
#include "ui/Dialog.h"

#include <functional>
#include <vector>

class CDatabaseSettings : public CDialog
{
public:
    static constexpr int IDC_ACCESS_FILE = 1119;
    static constexpr int IDC_DATA_SOURCE = 1120;
    static constexpr int IDC_DSN = 1121;
    static constexpr int IDC_BROWSE = 1122;
    static constexpr int IDC_DATABASE_PATH = 1123;
    static constexpr int IDC_STORE_FILES = 1124;
    static constexpr int IDC_SHOW_PREVIOUS = 1125;
    static constexpr int IDC_BACKUP_REMINDERS = 1258;
    static constexpr int IDC_REMINDER_FREQUENCY = 1282;
    static constexpr int IDC_TIMEOUT = 1284;
    // How long one database step may take before the program stops waiting
    // (a server that does not answer, another program's lock), in seconds.
    static constexpr int kDefaultTimeoutSeconds = 10;
    static constexpr int kMinTimeoutSeconds = 2;
    static constexpr int kMaxTimeoutSeconds = 300;
    static constexpr const char* kBadTimeoutMessage =
        "Please enter a database time-out between 2 and 300 seconds.";
    static constexpr const char* kDatabaseFileName = "corvane4.mdb";

    static constexpr const char* kBadDataSourceNameMessage =
        "A data source name cannot contain any of the characters []{}(),;?*=!@\\.";

    // `applicationFolder` ends in a separator; the embedded file lives there.
    CDatabaseSettings(wxWindow* parent, const CString& applicationFolder);

    int m_nConnectionType = 0; // a ConnectionType value
    CString m_strDSN;
    CString m_strDatabasePath;
    int m_nStoreFilesToDatabase = 0;
    int m_nShowPreviousInspections = 0;
    int m_nEnableBackupReminders = 1;
    CString m_strReminderFrequency = "30";
    int m_nBackupReminderFrequency = 0;
    int m_nTimeoutSeconds = kDefaultTimeoutSeconds;

    // The data source list Browse offers; its choice, or an empty name for
    // Cancel (tests replace it).
    std::function<bool(const std::vector<CString>& names, CString& chosen)> m_chooseDataSource;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    static bool IsValidDataSourceName(const CString& dsn);
    static bool IsValidTimeout(int seconds)
    {
        return seconds >= kMinTimeoutSeconds && seconds <= kMaxTimeoutSeconds;
    }
    // The leading decimal digits of the text; 0 when there are none, the
    // largest int for more.
    static int ParseFrequency(const CString& text);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void UpdateEnabling();

    CString m_strApplicationFolder;
};
