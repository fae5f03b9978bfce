#pragma once
// The 68 report columns the inspection list can show: for each catalogue
// index the SQL expression of the list's SELECT, the caption of the list's
// heading and the shorter caption of the printed hydro test log (empty for
// most). Indexes are what the settings and report files store, so their
// order never changes.

#include "base/String.h"

namespace ReportCatalogue
{
constexpr int kColumnCount = 68;

// Catalogue indexes with a role in the list's formatting.
constexpr int kInspectionDate = 0;
constexpr int kCustomer = 1;
constexpr int kSerialNumber = 2;
constexpr int kInspectionResult = 8;
constexpr int kCustomerState = 29;
constexpr int kCustomerZip = 30;
constexpr int kVisualInspectionResult = 44;
constexpr int kHydroTestDate = 45;
constexpr int kHydroTestedBy = 46;
constexpr int kActualPressure = 49;
constexpr int kREE = 51;
constexpr int kTotalExpansion = 55;
constexpr int kPermanentExpansion = 56;
constexpr int kFailureRejectDate = 59;
constexpr int kElasticExpansion = 60;
constexpr int kPercentPermanentExpansion = 61;
constexpr int kDispositionCode = 62;
constexpr int kPlusCode = 65;
constexpr int kStarCode = 66;

inline bool IsValid(long long index)
{
    return index >= 0 && index < kColumnCount;
}
// The SQL expression of a valid index.
const char* SqlExpression(int index);
// The list caption; columns 29 and 30 name province and postal code when
// the preference for them is on.
CString ListCaption(int index, bool provincePostal);
// The print caption (may be empty).
const char* PrintCaption(int index);
} // namespace ReportCatalogue
