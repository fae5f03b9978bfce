#include "hydro/records/HydroSimulation.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
// Cells hold plain decimal numbers whatever the user's locale.
bool ParseNumber(const CString& text, double& value)
{
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && std::isfinite(value);
}
} // namespace

CHydroSimulation::CHydroSimulation() : m_pParser(std::make_unique<CCSVParser>()) {}

CHydroSimulation::~CHydroSimulation() = default;

bool CHydroSimulation::LoadFile(LPCTSTR path)
{
    // The parser tells of a file it cannot read and of a damaged row; a
    // file without data rows simply leaves the simulation off.
    m_pParser->RemoveAll();
    m_on = m_pParser->LoadFile(path) && m_pParser->GetRowCount() > 0;
    return m_on;
}

bool CHydroSimulation::ReadNumber(int row, int column, double& value) const
{
    CString cell;
    return column >= 0 && m_pParser->GetCell(row, column, cell) && ParseNumber(cell, value);
}

bool CHydroSimulation::ReadTime(int row, double& seconds) const
{
    return ReadNumber(row, m_pParser->FindColumn(kTimeColumn), seconds);
}

bool CHydroSimulation::ReadPressure(int row, double& psi) const
{
    return ReadNumber(row, m_pParser->FindColumn(kPressureColumn), psi);
}

int CHydroSimulation::JacketColumn(LPCTSTR name, int jacket) const
{
    const int first = m_pParser->FindColumn(name);
    if (first < 0 || jacket < 1)
        return -1;
    const long long column = first + static_cast<long long>(kJacketColumnStep) * (jacket - 1);
    return column <= std::numeric_limits<int>::max() ? static_cast<int>(column) : -1;
}

bool CHydroSimulation::ReadJacket(int row, int jacket, double& expansion, int& stable) const
{
    const int expansionColumn = JacketColumn(kExpansionColumn, jacket);
    const int stabilityColumn = JacketColumn(kStabilityColumn, jacket);
    double value = 0.0;
    double stability = 0.0;
    if (!ReadNumber(row, expansionColumn, value) || !ReadNumber(row, stabilityColumn, stability))
        return false;
    expansion = value;
    // The cell is taken as an integer: its whole part decides.
    stable = std::trunc(stability) == 0.0 ? 1 : 0;
    return true;
}
