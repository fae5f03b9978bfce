#pragma once
// Shipment entry without its window: serial numbers of equipment are looked
// up among the inspections whose calibration names them as unit, probe or
// calibration standard, the newest of them listed in the shipment grid;
// "Set Shipment Info" then marks the listed inspections in list order with
// the ship date (as the last CR date) and the shipment comment, which
// replaces what Comments held. A listed record no longer found stops the
// marking there: the records marked before it stay marked. A database
// error leaves none of them marked.

#include "base/String.h"

class CDatabaseConnection;
class CShipmentGrid;
class COleDateTime;

class ShipmentEntry
{
public:
    static constexpr const char* kClosedForAddMessage =
        "Database is not accessable, could not add serial number.";
    static constexpr const char* kClosedForUpdateMessage =
        "Database is not accessable, could not update shipment records.";
    static constexpr const char* kOpenFailedMessage = "Could not open InspectionRecord table.";
    static constexpr const char* kNotFoundMessage =
        "Could not find a record for this serial number. Please make sure that the serial number "
        "type is set correctly and that this item has been tested.";
    static constexpr const char* kNothingListedMessage =
        "No shipment records entered to be updated.";
    static constexpr const char* kNotUpdatableMessage = "Recordset is not updateable.";
    static constexpr const char* kInitialQC = "Initial QC";
    static constexpr const char* kRepairQC = "Repair QC";

    ShipmentEntry(CDatabaseConnection* connection, CShipmentGrid& grid);

    // Looks the serial number up for the kind (0 main unit, 1 probe, 2
    // calibration standard) and lists its newest inspection; true when a
    // row was added. Every failure is shown.
    bool AddSerialNumber(const CString& serial, int kind);
    // Marks every listed inspection; true when all were written. Every
    // failure is shown.
    bool SetShipmentInfo(const COleDateTime& shipDate, const CString& comment);
    void RemoveAllRecords();
    void DeleteCurrentRecord();
    // "Records Currently Selected: %d" with the grid's row count.
    CString CountText() const;

private:
    bool IsConnectionOpen() const;
    bool WriteShipmentInfo(const COleDateTime& shipDate, const CString& comment);

    CDatabaseConnection* m_pConnection;
    CShipmentGrid& m_grid;
};
