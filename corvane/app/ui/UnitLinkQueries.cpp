/*
 * Answers the unit-link queries with fixed values that ignore the link: acquisition off, no
 * instrument number, zero on-time, a fixed calibration date and firmware version 0.
 */
#include "ui/UnitLinkQueries.h"

namespace UnitLinkQueries
{
namespace
{
const COleDateTime kNoCalibrationDate(2004, 1, 1, 0, 0, 0);
} // namespace

bool IsAcquisitionEnabled(ICorvaneUnitLink&)
{
    return false;
}

CString InstrumentNumber(ICorvaneUnitLink&)
{
    return CString();
}

COleDateTimeSpan OnTime(ICorvaneUnitLink&)
{
    return COleDateTimeSpan(0.0);
}

COleDateTime CalibrationDate(ICorvaneUnitLink&)
{
    return kNoCalibrationDate;
}

int FirmwareVersion(ICorvaneUnitLink&)
{
    return 0;
}
} // namespace UnitLinkQueries
