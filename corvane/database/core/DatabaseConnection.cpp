/*
 * Sets up the connection around its dialect. The constructor applies the embedded engine settings
 * and installs the reader of the shop registry settings. OnConnected detects the dialect again
 * after every connect. DetectDBMSFromName maps the driver's DBMS name onto a SqlDialect value. The
 * file also splits the registry's city, state and zip line.
 */
#include "database/core/DatabaseConnection.h"

#include "database/core/EmbeddedEngineSettings.h"
#include "registry/WinApp.h"

CDatabaseConnection::CDatabaseConnection()
{
    ApplyEmbeddedEngineSettings();
    m_readShopSetting = [](LPCTSTR entry)
    {
        CWinApp* app = AfxGetApp();
        // Without an application object, every shop setting reads as an empty string.
        return app ? app->GetProfileString("Shop Information", entry, "") : CString();
    };
}

CDatabaseConnection::~CDatabaseConnection()
{
    Close();
}

void CDatabaseConnection::SetStepTimeout(int seconds)
{
    // An out-of-range value falls back to the default, not to the nearest bound: both 1 and 500
    // give 10 seconds.
    if (seconds < kMinTimeoutSeconds || seconds > kMaxTimeoutSeconds)
        seconds = kDefaultTimeoutSeconds;
    SetTimeout(seconds);
    m_nBusyTimeoutMs = seconds * 1000;
}

void CDatabaseConnection::OnConnected()
{
    // Again after a lost connection is opened anew: the session settings
    // went with the old one.
    DetectDBMS();
    if (IsPostgreSQL())
        ExecuteSQL("SET client_encoding TO 'UTF8'");
}

bool CDatabaseConnection::DetectDBMS()
{
    if (!IsOpen())
        return false;
    const CString name = GetDBMSName();
    // An empty name leaves the dialect unchanged, as an unknown name does.
    if (name.IsEmpty())
        return false;
    return DetectDBMSFromName(name);
}

bool CDatabaseConnection::DetectDBMSFromName(CString name)
{
    name.TrimLeft();
    name.TrimRight();
    name.MakeUpper();
    if (name == "ACCESS")
        m_nDialect = SqlDialect::kAccess;
    else if (name == "MICROSOFT SQL SERVER")
        m_nDialect = SqlDialect::kSqlServer;
    else if (name == "SQLITE")
        m_nDialect = SqlDialect::kSQLite;
    else if (name == "POSTGRESQL")
        m_nDialect = SqlDialect::kPostgreSQL;
    else
        return false;
    return true;
}

void SplitCityStateZip(const CString& line, CString& city, CString& state, CString& zip)
{
    city.Empty();
    state.Empty();
    zip.Empty();
    CString rest = line;
    const int first = rest.FindOneOf(";,");
    if (first >= 0)
    {
        city = rest.Left(first);
        city.Trim();
        rest = rest.Mid(first + 1);
    }
    // This searches only what follows the first separator. For example, "Austin, TX; 78701" gives
    // the city "Austin", the state "TX" and the zip "78701". With no separator at all, "TX 78701"
    // leaves the city and zip empty and the whole line becomes the state.
    const int second = rest.FindOneOf(";,");
    if (second >= 0)
    {
        state = rest.Left(second);
        zip = rest.Mid(second + 1);
    }
    else
        state = rest;
    state.Trim();
    zip.Trim();
}
