/*
 * Watches for "TA*" in the last three bytes received, counts each match, and answers with the
 * formatted pressure line or its override.
 */
#include "simulators/HydroGaugeModel.h"

#include <cstdio>

namespace
{
constexpr const char* kReadCommand = "TA*";
}

std::string HydroGaugeModel::ReadingLine(double psi)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%12.2f\r\n", psi);
    return text;
}

void HydroGaugeModel::OnByte(std::uint8_t byte, std::string& reply)
{
    m_recent.push_back(static_cast<char>(byte));
    // Only the last three bytes are kept, so "xxTA*" matches as well; clearing after a match needs
    // three new bytes.
    if (m_recent.size() > 3)
        m_recent.erase(0, m_recent.size() - 3);
    if (m_recent != kReadCommand)
        return;
    m_recent.clear();
    ++m_readings;
    Answer(kReadCommand, ReadingLine(m_pressure), reply);
}
