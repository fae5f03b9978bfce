/*
 * Each query casts the link to the instruments layer's CCorvaneLink. When the cast fails, the
 * query gives a neutral answer instead of using the link: false, an empty text, a zero span, the
 * fallback date or version 0.
 */
#include "program/UnitLinkQueries.h"

#include "instruments/CorvaneLink.h"
#include "serial/SystemError.h"

namespace UnitLinkQueries
{
namespace
{
const COleDateTime kNoCalibrationDate(2004, 1, 1, 0, 0, 0);
constexpr double kSecondsPerDay = 86400.0;
constexpr double kMaxSpanDays = 3615897.0;

CCorvaneLink* UnitOf(ICorvaneUnitLink& link)
{
    return dynamic_cast<CCorvaneLink*>(&link);
}
} // namespace

bool IsAcquisitionEnabled(ICorvaneUnitLink& link)
{
    CCorvaneLink* unit = UnitOf(link);
    return unit != nullptr && unit->IsAcquisitionEnabled();
}

CString InstrumentNumber(ICorvaneUnitLink& link)
{
    CCorvaneLink* unit = UnitOf(link);
    return unit != nullptr ? unit->GetInstrumentNumber() : CString();
}

COleDateTimeSpan OnTime(ICorvaneUnitLink& link)
{
    CCorvaneLink* unit = UnitOf(link);
    DWORD seconds = 0;
    // A failed O command reads as zero on-time, the same answer a link that is not a unit gets.
    if (unit == nullptr || !unit->SendOCommand(seconds))
        return COleDateTimeSpan(0.0);
    // Seconds become days, the span's unit: 172800 seconds is 2.0 days.
    const double days = seconds / kSecondsPerDay;
    COleDateTimeSpan span(days);
    // At or beyond kMaxSpanDays in either direction, the span keeps its value but is marked
    // invalid.
    if (days >= kMaxSpanDays || days <= -kMaxSpanDays)
        span.SetStatus(COleDateTimeSpan::invalid);
    return span;
}

COleDateTime CalibrationDate(ICorvaneUnitLink& link)
{
    CCorvaneLink* unit = UnitOf(link);
    COleDateTime date;
    if (unit == nullptr || !unit->ReadStoredRecord(date))
        return kNoCalibrationDate;
    return date;
}

int FirmwareVersion(ICorvaneUnitLink& link)
{
    CCorvaneLink* unit = UnitOf(link);
    return unit != nullptr ? static_cast<int>(unit->GetFirmwareVersionNumber()) : 0;
}
CString PortHeldElsewhere(ICorvaneUnitLink& link)
{
    CCorvaneLink* unit = UnitOf(link);
    // A port the unit already has open is not probed.
    if (unit == nullptr || unit->IsOpen())
        return CString();
    DWORD error = 0;
    // Probes the port by opening it: success means no other program holds it, and the port is
    // closed again at once.
    if (unit->OpenPort(CUnitLink::kBaudRate, error, true, true))
    {
        unit->ClosePort();
        return CString();
    }
    // Any failure other than a sharing violation gives no message.
    if (error != static_cast<DWORD>(ERROR_SHARING_VIOLATION))
        return CString();
    CString message;
    message.Format("The unit's port %s is held by another program: %s",
                   unit->GetPortName().GetString(), GetSystemErrorText(error).GetString());
    return message;
}
} // namespace UnitLinkQueries
