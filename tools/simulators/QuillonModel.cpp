/*
 * Routes each byte to the firmware command parser or to the embedded BootLoaderModel, according to
 * m_mode. Single-letter commands answer at once, while D, E, H and K collect their argument bytes
 * in m_pending until they are complete. Depth is kept as a raw count of 1/720 inch, and
 * m_zeroOffset is subtracted when it is read, so "A" zeroes by copying the raw count. "E319" and
 * PowerCycle switch to the boot loader, and the mode returns to firmware as soon as the boot
 * loader is no longer active.
 */
#include "simulators/QuillonModel.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kErrorReply = "b\r\n";

std::string Hex4(const char* prefix, unsigned value)
{
    char text[16];
    // Masks to 16 bits; the prefix "h=" with 0xABC gives "h=0ABC\r\n".
    std::snprintf(text, sizeof(text), "%s%04X\r\n", prefix, value & 0xFFFFu);
    return text;
}

std::uint16_t WordOf(const std::string& bytes, std::size_t at)
{
    // High byte first: the bytes 0x01 0x2C give 0x012C, which is 300.
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(bytes[at]) << 8) |
                                      static_cast<std::uint8_t>(bytes[at + 1]));
}
} // namespace

QuillonModel::QuillonModel() = default;

void QuillonModel::SetDepthInches(double inches)
{
    // The depth is relative to the current zero: 0.25 inch with an offset of 100 gives 100 + 180 =
    // 280 raw counts.
    m_rawCount = m_zeroOffset + std::llround(inches * kCountsPerInch);
}

void QuillonModel::Capture(double inches)
{
    m_captured = true;
    // The captured count has no zero offset added, so "G" reports it exactly as set.
    m_capturedCount = std::llround(inches * kCountsPerInch);
}

std::string QuillonModel::PowerCycle()
{
    m_mode = Mode::BootLoader;
    m_pending.clear();
    // The greeting is returned rather than appended to a reply, so the caller must put it on the
    // line itself.
    return m_bootLoader.Start();
}

void QuillonModel::OnByte(std::uint8_t byte, std::string& reply)
{
    if (m_mode == Mode::Firmware)
    {
        FirmwareByte(byte, reply);
        return;
    }
    m_bootLoader.Receive(byte, reply);
    // Checked after each byte: the byte that ends the boot loader goes to the boot loader, and the
    // next byte goes to the firmware.
    if (!m_bootLoader.IsActive())
        m_mode = Mode::Firmware;
}

std::string QuillonModel::DepthRecord(char letter, std::int64_t count, bool withFlag) const
{
    char text[32];
    // The sign goes into its own character and the magnitude is cut to 32 bits: a count of -180
    // gives "c +000000B4".
    const unsigned long magnitude = static_cast<unsigned long>(std::llabs(count)) & 0xFFFFFFFFul;
    std::snprintf(text, sizeof(text), "%c %c%08lX", letter, count < 0 ? '+' : ' ', magnitude);
    std::string record = text;
    if (withFlag)
        record += m_captured ? 'Y' : 'N';
    return record + kLineEnd;
}

void QuillonModel::FirmwareByte(std::uint8_t byte, std::string& reply)
{
    if (m_pending.empty())
    {
        switch (byte)
        {
        case 'T':
            Answer("T", "t\r\n", reply);
            return;
        case 'V':
            Answer("V", m_firmware + kLineEnd, reply);
            return;
        case 'I':
            Answer("I", "Quillon v" + m_firmware + kLineEnd, reply);
            return;
        case 'P':
            Answer("P", Hex4("", m_serial), reply);
            return;
        case 'A':
            // After this, "C" reports 0 until the next SetDepthInches, which then counts from this
            // zero.
            m_zeroOffset = m_rawCount;
            ++m_zeroCount;
            Answer("A", "", reply);
            return;
        case 'J':
            m_storedLedDrive = m_ledDrive;
            ++m_storeCount;
            Answer("J", "j\r\n", reply);
            return;
        case 'C':
            Answer("C", DepthRecord('c', m_rawCount - m_zeroOffset, true), reply);
            return;
        case 'G':
            Answer("G", DepthRecord('g', m_capturedCount, false), reply);
            return;
        case 'D':
        case 'H':
        case 'K':
        case 'E':
            m_pending.push_back(static_cast<char>(byte));
            return;
        // CR, LF and NUL are ignored, so line endings sent by the program do not draw "b".
        case '\r':
        case '\n':
        case 0:
            return;
        default:
            reply += kErrorReply;
            return;
        }
    }
    m_pending.push_back(static_cast<char>(byte));
    const char command = m_pending[0];
    if (command == 'D')
    {
        // D takes exactly one argument byte; anything but '0' or '1' answers "b".
        const std::string name = m_pending;
        m_pending.clear();
        if (name == "D0" || name == "D1")
        {
            m_dataMode = name == "D1";
            Answer(name, name == "D1" ? "d1\r\n" : "d0\r\n", reply);
        }
        else
            reply += kErrorReply;
        return;
    }
    if (command == 'E')
    {
        // The prefix is checked on each byte: "E3" keeps waiting, "E4" answers "b" at once, and
        // "E319" enters the boot loader with its greeting as the reply.
        if (std::string("E319").compare(0, m_pending.size(), m_pending) != 0)
        {
            m_pending.clear();
            reply += kErrorReply;
        }
        else if (m_pending.size() == 4)
        {
            m_pending.clear();
            reply += PowerCycle();
        }
        return;
    }
    // H and K wait for the two value bytes after the letter.
    if (m_pending.size() < 3)
        return;
    const std::uint16_t value = WordOf(m_pending, 1);
    m_pending.clear();
    if (command == 'H')
    {
        m_ledDrive = value;
        ++m_levelCount;
        Answer("H", Hex4("h=", value), reply);
    }
    else
        Answer("K", Hex4("k=", m_ledDrive), reply);
}
