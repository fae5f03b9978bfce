// Arbitrary text as a "*.hydrosim" file. Loading either switches the
// simulation on with its rows, silently, or leaves it off (the parser tells
// of a file it cannot read or a damaged row); no cell of any row, nor a
// column the file lacks, may crash a reader.

#include "hydro/records/HydroSimulation.h"

#include "base/File.h"
#include "base/MessageBox.h"
#include "signal/testing/FuzzTemporaryFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
int g_messages = 0;

const std::string& Path()
{
    static const FuzzTemporaryFile file("corvane-hydrosim-fuzz");
    return file.Path();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetMessageBoxHandler(
        [](const CString&, const CString&, UINT)
        {
            ++g_messages;
            return IDOK;
        });
    Path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int initialized = LLVMFuzzerInitialize(nullptr, nullptr);
    (void)initialized;
    {
        CFile file(Path().c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write(data, static_cast<UINT>(size));
    }
    g_messages = 0;
    CHydroSimulation simulation;
    const bool loaded = simulation.LoadFile(Path().c_str());
    if (!loaded)
    {
        if (simulation.IsOn() || simulation.IsChecked())
            std::abort();
        return 0;
    }
    if (!simulation.IsChecked() || g_messages != 0)
        std::abort();
    for (int row = -1; row <= simulation.GetRowCount(); ++row)
    {
        double value = 0.0;
        (void)simulation.ReadTime(row, value);
        const bool pressure = simulation.ReadPressure(row, value);
        if (pressure && (row < 0 || row >= simulation.GetRowCount()))
            std::abort();
        for (int jacket = 0; jacket <= 5; ++jacket)
        {
            int stable = -1;
            if (simulation.ReadJacket(row, jacket, value, stable) && stable != 0 && stable != 1)
                std::abort();
        }
    }
    return 0;
}
