#pragma once
// Simulated instrument input for the hydro station: a "*.hydrosim" file of
// comma-separated text whose header names the columns and whose rows are the
// ticks of a test, row 0 first. "Time" (seconds) and "Pressure" (psi) are
// found by name, ignoring case; jacket 1 reads "Expansion" (cc) and
// "Stability" (0 stable, any other integer unstable), and jacket j the
// columns 2 * (j - 1) places to the right of those.
//
// The application object holds one simulation, switched by the "Enable Hydro
// Simulation" command and read by the test sequence each tick.

#include "signal/CSVParser.h"

#include <memory>

class CHydroSimulation
{
public:
    // The file dialogs of the simulation and dump commands.
    static constexpr const char* kFileFilter =
        "Hydro Simulation Data (*.hydrosim)|*.hydrosim|CSV Files (*.csv)|*.csv|"
        "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    static constexpr const char* kDefaultExtension = "hydrosim";
    static constexpr const char* kTimeColumn = "Time";
    static constexpr const char* kPressureColumn = "Pressure";
    static constexpr const char* kExpansionColumn = "Expansion";
    static constexpr const char* kStabilityColumn = "Stability";
    // Columns between one jacket's expansion and the next one's.
    static constexpr int kJacketColumnStep = 2;

    CHydroSimulation();
    ~CHydroSimulation();
    CHydroSimulation(const CHydroSimulation&) = delete;
    CHydroSimulation& operator=(const CHydroSimulation&) = delete;

    // Empties the rows, reads the file and switches the simulation on when
    // it has data rows. False, with the simulation off, when the file cannot
    // be read, is damaged (a row with fewer cells than the header; the
    // parser tells of both) or has no data rows. A file without a
    // "Pressure", "Expansion" or "Stability" column loads: the test that
    // reads it stops at its first tick with the gauge's or the scale's
    // failure.
    bool LoadFile(LPCTSTR path);
    void SwitchOff() { m_on = false; }
    bool IsOn() const { return m_on; }
    // The menu item's check mark: on, with rows loaded.
    bool IsChecked() const { return m_on && GetRowCount() > 0; }

    int GetRowCount() const { return m_pParser->GetRowCount(); }
    const CCSVParser& GetParser() const { return *m_pParser; }

    // The cells of one row, each false when the cell cannot be read (the row
    // or column is not there, or the cell is not a number). The test keeps
    // its clock time without a time cell, and stops with the gauge failure
    // without a pressure cell and with a scale failure without a jacket cell.
    bool ReadTime(int row, double& seconds) const;
    bool ReadPressure(int row, double& psi) const;
    // Jacket counted from 1. `stable` is the sample's flag: 1 when the cell's
    // integer value is 0, else 0.
    bool ReadJacket(int row, int jacket, double& expansion, int& stable) const;

private:
    bool ReadNumber(int row, int column, double& value) const;
    // The column of jacket `jacket` (from 1) for a jacket-1 column name; -1
    // when there is none.
    int JacketColumn(LPCTSTR name, int jacket) const;

    std::unique_ptr<CCSVParser> m_pParser;
    bool m_on = false;
};
