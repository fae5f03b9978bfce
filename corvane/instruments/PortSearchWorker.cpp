/*
 * Searches a list of COM ports for one unit on a thread of its own: Start launches Run, which
 * announces each port, checks the stop flag, then has Identifies open the port on whichever link
 * the constructor received and ask for the identity. Progress reaches the dialog through
 * AddLogLine, which replaces the shared log and position under m_lock and then raises logChanged;
 * EndSearch clears the running flag and raises finished. The first port that answers ends the
 * search; the destructor requests a stop and joins, so the thread never outlives the object.
 */
#include "instruments/PortSearchWorker.h"

#include "base/MessageBox.h"
#include "instruments/CorvaneLink.h"
#include "instruments/QuillonLink.h"
#include "registry/Registry.h"

namespace
{

constexpr const char* kSerialPortListing = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr const char* kTesting = "Testing com port %s\r\n";
constexpr const char* kAborted = "Com port search aborted.\r\n";
constexpr const char* kNotFoundLine = "Could not find %s on any available com port.\r\n";
constexpr const char* kFound = "Found %s on com port %s.\r\n";
constexpr const char* kNotFoundMessage =
    "Could not find %s on any available com port. Please make sure that %s is connected and "
    "turned on before attempting auto detection again. The red LED on the front panel should be "
    "illuminated. If using a USB-Serial adapter please double check that the device is working "
    "properly by selecting Device Manager in Hardware tab of System item in the control panel. "
    "The USB-Serial adapter should be listed under Ports (COM & LPT) item and the device status "
    "should say that this device is working properly. There should not be any yellow or red "
    "icons on the device. If you have a yellow icon please reinstall the drivers or call for "
    "assistance.";
constexpr const char* kInstruction =
    "Please make sure that %s is connected to the computer. If the unit is currently on (red "
    "light illuminated on the front panel) please turn it off and then turn it back on. Please "
    "wait 3 seconds before proceeding.";

constexpr LONG kSearchBaudRate = 38400;
// Port names are short; longer registry data is no port name.
constexpr DWORD kMaxNameLength = 256;

} // namespace

bool CPortSearchWorker::ListSystemPorts(std::vector<CString>& ports)
{
    ports.clear();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kSerialPortListing, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    for (DWORD index = 0;; ++index)
    {
        char name[kMaxNameLength];
        BYTE data[kMaxNameLength];
        DWORD nameSize = sizeof(name);
        DWORD dataSize = sizeof(data);
        DWORD type = 0;
        const LONG result =
            RegEnumValue(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
        // A value name or data longer than 256 bytes gives ERROR_MORE_DATA; that entry is skipped
        // and enumeration moves to the next index.
        if (result == ERROR_MORE_DATA)
            continue;
        // Any other error, including the end of the list, stops the loop; the key is closed after
        // it, and true is returned even when no port was listed.
        if (result != ERROR_SUCCESS)
            break;
        if (type != REG_SZ || dataSize == 0)
            continue;
        // The data may come without its terminating zero.
        CString port(reinterpret_cast<const char*>(data), static_cast<int>(dataSize));
        // When the registry counted the terminating zero in dataSize the copy carries it; cutting
        // at the first zero leaves only the name.
        const int end = port.Find('\0');
        if (end >= 0)
            port = port.Left(end);
        if (!port.IsEmpty())
            ports.push_back(port);
    }
    RegCloseKey(key);
    return true;
}

CString CPortSearchWorker::InstructionText(Unit unit)
{
    CString text;
    text.Format(kInstruction, unit == Unit::Corvane ? "Corvane" : "Quillon");
    return text;
}

CPortSearchWorker::CPortSearchWorker(CCorvaneLink& link, std::vector<CString> ports,
                                     Listener listener)
    : m_unit(Unit::Corvane), m_corvane(&link), m_ports(std::move(ports)),
      m_listener(std::move(listener))
{
}

CPortSearchWorker::CPortSearchWorker(CQuillonLink& link, std::vector<CString> ports,
                                     Listener listener)
    : m_unit(Unit::Quillon), m_quillon(&link), m_ports(std::move(ports)),
      m_listener(std::move(listener))
{
}

CPortSearchWorker::~CPortSearchWorker()
{
    RequestStop();
    Wait();
}

void CPortSearchWorker::Start()
{
    // A second Start while the thread object is joinable (running, or ended but not yet waited
    // for) does nothing.
    if (m_thread.joinable())
        return;
    // Running from here on, so a cancel that polls the flag right after the
    // start waits for the thread.
    m_running = true;
    // The thread reaches this object through the captured pointer; the destructor's Wait keeps the
    // object alive until Run returns.
    m_thread = std::thread([this] { Run(); });
}

void CPortSearchWorker::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

CString CPortSearchWorker::GetLog() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_log;
}

int CPortSearchWorker::GetPosition() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_position;
}

CString CPortSearchWorker::GetFoundPort() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_foundPort;
}

CString CPortSearchWorker::UnitName() const
{
    return m_unit == Unit::Corvane ? "Corvane" : "Quillon";
}

void CPortSearchWorker::AddLogLine(const CString& log, int position)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The whole log text is replaced, not appended: Run keeps the growing text and passes all
        // of it each time.
        m_log = log;
        m_position = position;
    }
    // The listener is called after the lock is released, so a handler can call GetLog or
    // GetPosition without deadlocking on m_lock.
    if (m_listener.logChanged)
        m_listener.logChanged();
}

void CPortSearchWorker::EndSearch()
{
    // Cleared before finished fires, so a handler that checks IsRunning already sees the search
    // over.
    m_running = false;
    if (m_listener.finished)
        m_listener.finished();
}

bool CPortSearchWorker::Identifies(const CString& port)
{
    DWORD error = 0;
    CString reply;
    // Only one link pointer is set, by whichever constructor ran; the other branch uses m_quillon.
    if (m_corvane)
    {
        m_corvane->SetPortName(port);
        // The identify reply itself is discarded; only whether Identify accepted it decides the
        // port.
        return m_corvane->OpenPort(kSearchBaudRate, error, true, true) &&
               m_corvane->Identify(reply);
    }
    m_quillon->SetPortName(port);
    return m_quillon->OpenPort(kSearchBaudRate, error, true, true) && m_quillon->Identify(reply);
}

void CPortSearchWorker::Run()
{
    const int portCount = static_cast<int>(m_ports.size());
    CString log;
    CString line;
    bool aborted = false;
    for (int i = 0; i < portCount; ++i)
    {
        line.Format(kTesting, m_ports[i].GetString());
        log += line;
        // The position counts the port about to be tried, so with 4 ports the third attempt
        // reports 3.
        AddLogLine(log, i + 1);
        // The stop flag is read only between ports, after the "Testing" line, so the log names the
        // port left untried and a port already being identified finishes first.
        if (m_stopRequested)
        {
            log += kAborted;
            AddLogLine(log, i + 1);
            aborted = true;
            break;
        }
        if (Identifies(m_ports[i]))
        {
            // The link stays open on the unit found, so no later connection
            // reads the unit's serial number: read it now, as a connection
            // would, for the calibration and the inspection to take.
            if (m_corvane)
                m_corvane->ReadSerialNumber(true);
            else
                m_quillon->ReadSerialNumber(true);
            line.Format(kFound, UnitName().GetString(), m_ports[i].GetString());
            log += line;
            // The position jumps to the port count so the progress shows complete even when the
            // unit answered on an early port.
            AddLogLine(log, portCount);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // The port is stored under the lock before m_found is set, so a reader that sees
                // IsFound true also gets the port.
                m_foundPort = m_ports[i];
            }
            m_found = true;
            // The message box runs on the worker thread before EndSearch, so finished is raised
            // only after the user dismisses it.
            AfxMessageBox(line, MB_OK | MB_ICONINFORMATION);
            return EndSearch();
        }
    }
    // An aborted search neither closes the link nor adds the not-found line; the aborted line
    // already ends the log.
    if (!aborted)
    {
        // The link keeps the name of the last port tried, closed.
        if (m_corvane)
            m_corvane->ClosePort();
        else
            m_quillon->Close();
        line.Format(kNotFoundLine, UnitName().GetString());
        log += line;
        AddLogLine(log, portCount);
        // A stop requested while the last port was being tried still logs the not-found line but
        // shows no message box.
        if (!m_stopRequested)
        {
            CString message;
            message.Format(kNotFoundMessage, UnitName().GetString(), UnitName().GetString());
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    EndSearch();
}
