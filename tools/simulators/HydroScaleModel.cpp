/*
 * Parses the two-byte "P\r" and "T\r" commands, holding the letter in m_pending until the next
 * byte, and answers "I" at once.
 */
#include "simulators/HydroScaleModel.h"

#include <cmath>
#include <cstdio>

std::string HydroScaleModel::WeightLine(double net, bool stable)
{
    char text[64];
    // A net of -12.5 while stable gives "GROSS -    12.50 STB\r\n".
    std::snprintf(text, sizeof(text), "GROSS %c %8.2f %s\r\n", net < 0 ? '-' : ' ', std::fabs(net),
                  stable ? "STB" : "   ");
    return text;
}

void HydroScaleModel::OnByte(std::uint8_t byte, std::string& reply)
{
    if (m_pending != 0)
    {
        const char command = m_pending;
        m_pending = 0;
        // The byte after P or T is consumed even when it is not CR: "PP\r" answers nothing, since
        // the second P is dropped.
        if (byte != '\r')
            return;
        if (command == 'P')
            Answer("P", WeightLine(m_gross - m_tare, m_stable), reply);
        else
        {
            m_tare = m_gross;
            ++m_tares;
            Answer("T", "", reply);
        }
        return;
    }
    if (byte == 'P' || byte == 'T')
        m_pending = static_cast<char>(byte);
    else if (byte == 'I')
        Answer("I", m_identification + "\r\n", reply);
}
