#pragma once
// The driver's private bytes of a new device mode for a queue whose driver
// is one of the family's label printer models: what such a driver puts
// there before anyone changes it. The 30-byte head of the custom-tape
// layout (its own size, no special tape, no cut bits, no custom tapes),
// then the driver marker with the options word (none set) after it, where
// the label server reads and writes the print options.

#include "base/String.h"
#include "base/WinTypes.h"

#include <vector>

namespace DriverPrivatePart
{
// Where the head's fields lie.
constexpr size_t kHeadSize = 30;
// The options word follows the marker's ten bytes and two reserved ones.
constexpr size_t kOptionsAfterMarker = 12;

// The private bytes for `driverName` (a model's name, matched ignoring
// case); empty for a driver that is no family model.
std::vector<BYTE> ForModel(const CString& driverName);
} // namespace DriverPrivatePart
