/*
 * Runs the boot-loader protocol over the unit's link. Each step writes a short command and checks
 * the reply, which comes as a raw reply, a line or single bytes, and a step returns false at the
 * first check that fails. EnterBootloader must succeed before the other steps. Programming loads
 * each page word by word and commits it with "m"; verifying compares the byte sum the loader
 * returns for each page. The abort flag is read between pages and inside the untimed waits.
 */
#include "instruments/UnitBootLoader.h"

#include "base/MessageBox.h"
#include "base/SteadyClock.h"
#include "instruments/UnitLink.h"

#include <algorithm>

namespace
{

constexpr const char* kChipMismatch =
    "The contents of the chip do not match the contents of the file.";
constexpr const char* kGreeting = "BOOT\r\n";

constexpr DWORD kRawReplyCapacity = 20;
constexpr DWORD kPollMs = 10;

// Sums the page's 64 bytes modulo 256 by wrapping in a BYTE: bytes 0xF0 and 0x20 give 0x10.
BYTE PageSum(std::span<const BYTE> image, int page)
{
    BYTE sum = 0;
    for (std::size_t i = 0; i < CUnitBootLoader::kPageBytes; ++i)
        sum = static_cast<BYTE>(sum + image[page * CUnitBootLoader::kPageBytes + i]);
    return sum;
}

} // namespace

// Widens the unit's own time-out to the shortest wait set for tests. With 0 set, 200 stays 200;
// with 1000 set, it becomes 1000.
DWORD CUnitBootLoader::ReplyWait(DWORD unitMs)
{
    return std::max(unitMs, s_shortestReplyWaitMs.load());
}

CUnitBootLoader::CUnitBootLoader(CUnitLink& link, const char* identity)
    : m_unitLink(link), m_identity(identity)
{
}

bool CUnitBootLoader::OpenPort()
{
    DWORD error = 0;
    return m_unitLink.IsOpen() || m_unitLink.OpenPort(CUnitLink::kBaudRate, error, true, false);
}

bool CUnitBootLoader::Send(const char* command)
{
    return m_unitLink.IsOpen() && m_unitLink.SendCommand(command);
}

bool CUnitBootLoader::SendWithWord(const char* command, WORD value)
{
    return m_unitLink.IsOpen() && m_unitLink.SendCommandWithWord(command, value);
}

bool CUnitBootLoader::WriteByte(BYTE byte)
{
    const char out = static_cast<char>(byte);
    return m_unitLink.WriteBytes(&out, 1);
}

bool CUnitBootLoader::RawReplyStartsWith(char first)
{
    BYTE reply[kRawReplyCapacity] = {};
    DWORD count = 0;
    return m_unitLink.ReadRawReply(reply, sizeof(reply), ReplyWait(kRawReplyTimeoutMs), count) &&
           count >= 1 && reply[0] == static_cast<BYTE>(first);
}

// Polls in 10 ms reads with no overall deadline, so only SetAbort or the port closing ends an
// unanswered wait.
bool CUnitBootLoader::WaitForByte(char& byte)
{
    while (!IsAbortSet() && m_unitLink.IsOpen())
    {
        BYTE got = 0;
        if (m_unitLink.ReadExactly(&got, 1, kPollMs))
        {
            byte = static_cast<char>(got);
            return true;
        }
    }
    return false;
}

bool CUnitBootLoader::WaitForGreeting()
{
    m_waitingForGreeting = true;
    const CString expected = kGreeting;
    CString greeting;
    bool greeted = true;
    // Once a 'B' starts the greeting, the next five bytes are taken as they come and compared. A
    // 'B' followed by anything but "OOT\r\n" fails rather than being searched for again.
    while (greeting.GetLength() < expected.GetLength())
    {
        char byte = 0;
        if (!WaitForByte(byte))
        {
            greeted = false;
            break;
        }
        // Whatever the unit sent before its greeting is skipped.
        if (greeting.IsEmpty() && byte != 'B')
            continue;
        greeting += byte;
    }
    m_waitingForGreeting = false;
    return greeted && greeting == expected;
}

bool CUnitBootLoader::RunsFirmware()
{
    return m_unitLink.Ping() && m_unitLink.GetFirmwareVersion();
}

bool CUnitBootLoader::EnterBootloader()
{
    if (!OpenPort())
        return false;
    m_unitLink.Purge();
    // A unit running its firmware is sent into its boot loader; one that is
    // off or already in the boot loader greets when it is switched on.
    if (RunsFirmware())
    {
        m_unitLink.ClosePort();
        if (!OpenPort() || !Send("E319"))
            return false;
    }
    // A failed ping may have closed the port.
    if (!OpenPort())
        return false;
    if (!WaitForGreeting())
        return false;
    char reply = 0;
    // The log-in handshake: "^" must be answered by 'O', then "*" by 'K'. Each is waited for
    // without a time limit.
    if (!Send("^") || !WaitForByte(reply) || reply != 'O')
        return false;
    return Send("*") && WaitForByte(reply) && reply == 'K';
}

bool CUnitBootLoader::QueryBootLoader()
{
    return Send("S") && m_unitLink.ReadLine(ReplyWait(kLineTimeoutMs)) == m_identity;
}

bool CUnitBootLoader::EraseFlash()
{
    return Send("e") && m_unitLink.ReadLine(ReplyWait(kLineTimeoutMs)) == "e";
}

bool CUnitBootLoader::StartPage(int page, const Progress& progress)
{
    // Integer percent is page*100/112: page 0 gives 0, page 56 gives 50 and the last page, 111,
    // gives 99.
    if (progress)
        progress(page * 100 / kPageCount);
    return !IsAbortSet();
}

bool CUnitBootLoader::ProgramPages(std::span<const BYTE> image, const Progress& progress)
{
    if (image.size() < kProgrammedBytes)
        return false;
    for (int page = 0; page < kPageCount; ++page)
    {
        if (!StartPage(page, progress))
            return false;
        // Address 0 is set before the page's words are loaded. The page's own address comes only
        // after them, just before "m".
        if (!SendWithWord("A", 0) || !RawReplyStartsWith('A'))
            return false;
        Sleep(1);
        for (int word = 0; word < kWordsPerPage; ++word)
        {
            const std::size_t offset = (static_cast<std::size_t>(page) * kWordsPerPage + word) * 2;
            if (!Send("C"))
                return false;
            Sleep(0);
            // Each word goes after a "C", high byte first. Image bytes 0x34, 0x12 at offset and
            // offset+1 are sent as 0x12, then 0x34.
            if (!WriteByte(image[offset + 1]))
                return false;
            Sleep(0);
            if (!WriteByte(image[offset]))
                return false;
            Sleep(0);
        }
        // The address is page*64 as a 16-bit word: page 3 gives 192, sent as 0x00 then 0xC0, and
        // page 111 gives 7104.
        if (!SendWithWord("A", static_cast<WORD>(page * kPageBytes)) || !RawReplyStartsWith('A'))
            return false;
        Sleep(0);
        if (!Send("m") || m_unitLink.ReadLine(ReplyWait(kPageWriteTimeoutMs)) != "m")
            return false;
    }
    return true;
}

bool CUnitBootLoader::VerifyPages(std::span<const BYTE> image, const Progress& progress)
{
    if (image.size() < kProgrammedBytes)
        return false;
    // The address is set to 0 once, before the loop. Each "g" reply that follows is compared with
    // the next page's sum in turn, and only its first byte counts.
    if (!SendWithWord("A", 0) || !RawReplyStartsWith('A'))
        return false;
    for (int page = 0; page < kPageCount; ++page)
    {
        if (!StartPage(page, progress))
            return false;
        BYTE reply[kRawReplyCapacity] = {};
        DWORD count = 0;
        if (!Send("g") ||
            !m_unitLink.ReadRawReply(reply, sizeof(reply), ReplyWait(kRawReplyTimeoutMs), count) ||
            count < 1)
            return false;
        if (reply[0] != PageSum(image, page))
        {
            AfxMessageBox(kChipMismatch, MB_OK | MB_ICONERROR);
            return false;
        }
    }
    return true;
}

bool CUnitBootLoader::RestartFirmware()
{
    return Send("@");
}
