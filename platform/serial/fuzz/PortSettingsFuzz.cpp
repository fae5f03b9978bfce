// Arbitrary bytes as what the serial layer takes from outside: a port name
// (from the registry or a caller), a DCB (from a caller) and the port map
// and remembered numbers (from the per-user registry, which a user may
// edit). Names that parse must name themselves again; a DCB that is taken
// must come back from the terminal settings as it went in; the numbering
// must give every port one number from 1 to 255, each number once.

#include "serial/LineSettings.h"
#include "serial/SerialPortTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>

namespace
{

class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string Text(std::size_t most)
    {
        // The length byte is taken before what remains is measured: as two
        // arguments of one call their order would be unspecified.
        const std::size_t wanted = Next() % (most + 1);
        const std::size_t length = std::min<std::size_t>(wanted, m_size - std::min(m_at, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

bool Exists(const std::string& path)
{
    return !path.empty() && path[0] != 'x';
}

void CheckName(const std::string& name)
{
    const int number = SerialPortTable::ParseComName(name);
    if (number < 0 || number > SerialPortTable::kMaxPortNumber)
        std::abort();
    if (number > 0 &&
        SerialPortTable::ParseComName(SerialPortTable::ComName(number).view()) != number)
        std::abort();
}

void CheckDcb(Bytes& bytes)
{
    DCB dcb{};
    auto* raw = reinterpret_cast<std::uint8_t*>(&dcb);
    for (std::size_t i = 0; i < sizeof(dcb); ++i)
        raw[i] = bytes.Next();
    // Rates mostly from the table, so the other fields get their turn.
    static constexpr DWORD kRates[] = {CBR_110, CBR_9600, CBR_19200, CBR_38400, CBR_115200, 12345};
    if (dcb.BaudRate & 1)
        dcb.BaudRate = kRates[(dcb.BaudRate >> 1) % std::size(kRates)];
    termios settings{};
    cfmakeraw(&settings);
    const termios before = settings;
    const bool taken = LineSettings::ToTermios(dcb, settings);
    if (taken != LineSettings::IsValid(dcb))
        std::abort();
    if (!taken)
    {
        if (std::memcmp(&before, &settings, sizeof(settings)) != 0)
            std::abort();
        return;
    }
    const DCB back = LineSettings::FromTermios(settings);
    if (back.BaudRate != dcb.BaudRate || back.ByteSize != dcb.ByteSize ||
        back.Parity != dcb.Parity ||
        (back.StopBits != ONESTOPBIT) != (dcb.StopBits != ONESTOPBIT) || back.fOutX != dcb.fOutX ||
        back.fInX != dcb.fInX)
        std::abort();
}

void CheckNumbering(Bytes& bytes)
{
    std::map<int, std::string> userMap;
    std::map<std::string, int> remembered;
    std::vector<SerialPortTable::Device> present;
    const int entries = bytes.Next() % 8;
    for (int i = 0; i < entries; ++i)
        userMap[1 + bytes.Next() % SerialPortTable::kMaxPortNumber] = bytes.Text(6);
    const int known = bytes.Next() % 8;
    for (int i = 0; i < known; ++i)
        remembered[bytes.Text(6)] = 1 + bytes.Next() % SerialPortTable::kMaxPortNumber;
    while (!bytes.Empty() && present.size() < 300)
    {
        const std::string path = bytes.Text(6);
        present.push_back({path, path});
    }
    std::vector<std::pair<std::string, int>> added;
    const auto ports = SerialPortTable::Number(userMap, remembered, present, &added, Exists);
    std::set<int> numbers;
    for (const SerialPortTable::Port& port : ports)
    {
        if (port.number < 1 || port.number > SerialPortTable::kMaxPortNumber ||
            !numbers.insert(port.number).second)
            std::abort();
        if (port.mapped && userMap.at(port.number) != port.devicePath)
            std::abort();
    }
    for (const auto& [path, number] : added)
    {
        if (userMap.count(number))
            std::abort();
        for (const auto& entry : remembered)
        {
            if (entry.second == number)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes(data, size);
    CheckName(std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 16)));
    CheckName(bytes.Text(12));
    CheckDcb(bytes);
    CheckNumbering(bytes);
    return 0;
}
