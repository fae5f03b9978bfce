/*
 * Implements the boot loader's byte-driven state machine. OnByte first offers a byte to the
 * log-in, then either starts a command or feeds the argument bytes of a pending "A" or "C". The
 * flash is an array reset to 0xFF on erase. Every path that writes flash reapplies the stuck byte
 * last, so that byte survives any write. Start and Leave reset only the session flags; flash, the
 * counters and the page buffer persist across sessions.
 */
#include "simulators/BootLoaderModel.h"

namespace
{
constexpr const char* kLineEnd = "\r\n";
// 64-byte pages hold 32 two-byte words.
constexpr std::size_t kWordsPerPage = BootLoaderModel::kPageSize / 2;
// A command byte and its two argument bytes.
constexpr std::size_t kCommandWithWord = 3;
} // namespace

BootLoaderModel::BootLoaderModel(const char* identity, bool requiresLogIn)
    : m_identity(identity), m_requiresLogIn(requiresLogIn)
{
    // A fresh model starts with erased flash.
    m_flash.fill(0xFF);
}

std::string BootLoaderModel::Start()
{
    m_active = true;
    m_greeted = false;
    m_loggedIn = false;
    m_pending.clear();
    m_address = 0;
    m_wordIndex = 0;
    return kGreeting;
}

void BootLoaderModel::Leave()
{
    m_active = false;
    m_greeted = false;
    m_loggedIn = false;
    m_pending.clear();
}

void BootLoaderModel::LoadFlash(std::size_t address, std::span<const std::uint8_t> bytes)
{
    // Bytes that would fall past the end of the flash are dropped.
    for (std::size_t i = 0; i < bytes.size() && address + i < m_flash.size(); ++i)
        m_flash[address + i] = bytes[i];
    ApplyStuckByte();
}

void BootLoaderModel::SetFlashByte(std::size_t address, std::uint8_t value)
{
    if (address < m_flash.size())
        m_flash[address] = value;
}

void BootLoaderModel::SetStuckByte(std::size_t address, std::uint8_t value)
{
    // An out-of-range address turns the stuck byte off, and any earlier stuck byte is replaced.
    m_hasStuckByte = address < m_flash.size();
    m_stuckAddress = address;
    m_stuckValue = value;
    ApplyStuckByte();
}

void BootLoaderModel::ApplyStuckByte()
{
    if (m_hasStuckByte)
        m_flash[m_stuckAddress] = m_stuckValue;
}

void BootLoaderModel::OnByte(std::uint8_t byte, std::string& reply)
{
    if (!m_active)
        return;
    // The log-in is only tried when no command is waiting for arguments, so "^" or "*" arriving as
    // an argument byte is taken as data.
    if (m_pending.empty() && LogInByte(byte, reply))
        return;
    // A loader that requires the log-in drops every other byte until it has been logged in.
    if (!m_loggedIn && m_requiresLogIn)
        return;
    if (m_pending.empty())
        CommandByte(byte, reply);
    else
        ArgumentByte(byte, reply);
}

bool BootLoaderModel::LogInByte(std::uint8_t byte, std::string& reply)
{
    // Once logged in, a boot loader that asks for the log-in takes "^" and
    // "*" as (unknown) commands.
    if (m_loggedIn && m_requiresLogIn)
        return false;
    if (byte == '^')
    {
        m_greeted = true;
        Answer("^", "O", reply);
        return true;
    }
    // A loader that requires the log-in ignores "*" until "^" has been answered; the other kind
    // logs in on "*" alone.
    if (byte == '*' && (m_greeted || !m_requiresLogIn))
    {
        m_loggedIn = true;
        Answer("*", "K", reply);
        return true;
    }
    return false;
}

void BootLoaderModel::CommandByte(std::uint8_t byte, std::string& reply)
{
    switch (byte)
    {
    case 'S':
        Answer("S", m_identity + kLineEnd, reply);
        return;
    case 'e':
        m_flash.fill(0xFF);
        ApplyStuckByte();
        ++m_erases;
        m_firmwareErased = true;
        Answer("e", std::string("e") + kLineEnd, reply);
        return;
    case 'm':
        WritePage();
        Answer("m", std::string("m") + kLineEnd, reply);
        return;
    case 'g':
    {
        std::uint8_t sum = 0;
        // The sum wraps modulo 256 and skips bytes past the flash end; for example 64 bytes of
        // 0xFF give 16320 mod 256 = 0xC0.
        for (std::size_t i = 0; i < kPageSize && m_address + i < m_flash.size(); ++i)
            sum = static_cast<std::uint8_t>(sum + m_flash[m_address + i]);
        // The address moves on a page even past the end of the flash, so successive "g" commands
        // read consecutive pages.
        m_address += kPageSize;
        Answer("g", std::string(1, static_cast<char>(sum)) + kLineEnd, reply);
        return;
    }
    case '@':
        // "@" sends no reply, and clearing the erased flag means a later power-up counts as having
        // firmware.
        m_active = false;
        m_loggedIn = false;
        m_firmwareErased = false;
        ++m_restarts;
        return;
    case 'A':
    case 'C':
        // "A" and "C" wait in m_pending for their two argument bytes.
        m_pending.push_back(static_cast<char>(byte));
        return;
    default:
        return;
    }
}

void BootLoaderModel::ArgumentByte(std::uint8_t byte, std::string& reply)
{
    m_pending.push_back(static_cast<char>(byte));
    if (m_pending.size() < kCommandWithWord)
        return;
    const char command = m_pending[0];
    const std::uint8_t high = static_cast<std::uint8_t>(m_pending[1]);
    const std::uint8_t low = static_cast<std::uint8_t>(m_pending[2]);
    m_pending.clear();
    if (command == 'A')
    {
        // The high byte comes first, so 0x01 then 0x40 gives address 0x140 (320), and the page
        // buffer refills from word 0.
        m_address = static_cast<std::size_t>(high) << 8 | low;
        m_wordIndex = 0;
        Answer("A", std::string("A") + kLineEnd, reply);
        return;
    }
    // The word index wraps modulo 32, so a 33rd "C" overwrites word 0; the low byte goes to the
    // even offset.
    const std::size_t at = (m_wordIndex % kWordsPerPage) * 2;
    m_pageBuffer[at] = low;
    m_pageBuffer[at + 1] = high;
    ++m_wordIndex;
}

void BootLoaderModel::WritePage()
{
    // The current address is used unchanged, and the page buffer is not cleared, so words not
    // reloaded keep the previous page's bytes.
    for (std::size_t i = 0; i < kPageSize && m_address + i < m_flash.size(); ++i)
        m_flash[m_address + i] = m_pageBuffer[i];
    ApplyStuckByte();
    m_wordIndex = 0;
    ++m_pagesWritten;
}
