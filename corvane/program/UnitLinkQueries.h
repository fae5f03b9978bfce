#pragma once
// What the inspection commands ask of the Corvane unit beyond the
// document's link interface: whether a completed calibration has enabled
// acquisition, the unit's instrument number, on-time, stored calibration
// date and firmware version. The unit link of the instruments layer answers
// them; any other link (no instruments, tests) has no calibrated unit.

#include "document/ICorvaneUnitLink.h"
#include "base/OleDateTime.h"
#include "base/OleDateTimeSpan.h"
#include "base/String.h"

namespace UnitLinkQueries
{
bool IsAcquisitionEnabled(ICorvaneUnitLink& link);
// "A%06d" of the unit's serial number.
CString InstrumentNumber(ICorvaneUnitLink& link);
// Seconds the unit has been on, as days; invalid beyond what a span holds.
COleDateTimeSpan OnTime(ICorvaneUnitLink& link);
// The unit's stored calibration date, or 1 January 2004 when it cannot be
// read.
COleDateTime CalibrationDate(ICorvaneUnitLink& link);
int FirmwareVersion(ICorvaneUnitLink& link);
// When the unit's port is closed and cannot be opened because another
// program holds it, the message saying so; otherwise empty. A port it could
// open is closed again as it was.
CString PortHeldElsewhere(ICorvaneUnitLink& link);
} // namespace UnitLinkQueries
