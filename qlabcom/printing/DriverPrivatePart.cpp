#include "printing/DriverPrivatePart.h"

#include "printing/TlPrinterInfo.h"

#include "tldevcap/models/ModelTable.h"

#include <algorithm>

namespace DriverPrivatePart
{
std::vector<BYTE> ForModel(const CString& driverName)
{
    if (driverName.IsEmpty())
        return {};
    const bool model = std::any_of(std::begin(tldevcap::kModelRows), std::end(tldevcap::kModelRows),
                                   [&](const tldevcap::ModelRow& row)
                                   { return driverName.CompareNoCase(row.driverName) == 0; });
    if (!model)
        return {};
    constexpr size_t kMarkerSize = sizeof(CTlPrinterInfo::kDriverMarker) - 1;
    // The head's size word counts the head alone: no custom tapes yet. A
    // model without custom tapes reads nothing there; its marker lies
    // after the head all the same (never at the part's first byte, where
    // no marker is looked for).
    std::vector<BYTE> part(kHeadSize + kOptionsAfterMarker + sizeof(DWORD), 0);
    part[0] = static_cast<BYTE>(kHeadSize);
    std::copy_n(CTlPrinterInfo::kDriverMarker, kMarkerSize, part.begin() + kHeadSize);
    return part;
}
} // namespace DriverPrivatePart
