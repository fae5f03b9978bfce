#include "hydro/records/HydroSimulation.h"

#include "base/File.h"
#include "base/MessageBox.h"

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

void ReportUnusable(LPCTSTR path, const CString& reason)
{
    CString message;
    message.Format("The hydro simulation file \"%s\" cannot be used: %s", path, reason.GetString());
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

bool CanOpen(LPCTSTR path)
{
    CFile file;
    return file.Open(path, CFile::modeRead | CFile::shareDenyNone);
}
} // namespace

CHydroSimulation::CHydroSimulation() : m_pParser(std::make_unique<CCSVParser>()) {}

CHydroSimulation::~CHydroSimulation() = default;

bool CHydroSimulation::LoadFile(LPCTSTR path)
{
    auto parser = std::make_unique<CCSVParser>();
    if (!parser->LoadFile(path))
    {
        // The parser has reported an unreadable file and a damaged row; a
        // file that ends before its header it passes over in silence.
        if (parser->GetHeader().IsEmpty() && CanOpen(path))
            ReportUnusable(path, "it holds no header line.");
        return false;
    }
    if (parser->GetRowCount() == 0)
    {
        ReportUnusable(path, "it holds no data rows.");
        return false;
    }
    m_pParser = std::move(parser);
    m_on = true;
    return true;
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
