#pragma once
// The probe types the inspector chooses from, in the order of the list.
// Each is known by the number of the string that holds its name; that
// number is stored in the document, the data file and the calibration rows.

#include <array>

struct CProbeTypeName
{
    int m_nStringId;
    const char* m_pszName;
};

namespace ProbeTypes
{
constexpr int kNotSelected = 10000;
constexpr const char* kNotSelectedName = "Not Selected";
// The taper thread: its ring gives no full signal while the probe is in.
constexpr int kTaper = 10007;

constexpr std::array<CProbeTypeName, 9> kList = {{
    {10001, "SCUBA #1 (0.75\"-14NPSM)"},
    {10002, "SCBA #2 (0.75\"-16UNF)"},
    {10003, "SCBA #3 (1.125\"-12UNF)"},
    {10004, "SCBA #4 (0.875\"-14UNF)"},
    {10006, "SpareAir/Paintball #5 (0.625\"-18UNF)"},
    {10009, "#6 (0.75-14NGT)"},
    {10008, "M18 (M18 x 1.5)"},
    {10005, "M25 (M25 x 2.0)"},
    {10007, "25E Taper"},
}};

// Makes the names known to AfxLoadString under their numbers.
void RegisterNames();
} // namespace ProbeTypes
