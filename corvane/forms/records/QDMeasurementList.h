#pragma once
// The pit-depth measurements of one inspection, in the order they were
// taken. The list owns its measurements; an element may be null (an empty
// slot of a stored list), and every reader of the list skips it.
//
// Stored as the object list of the class library (count, then each
// measurement as a tagged object record, whose class tag refers back to the
// class when the archive has already written a measurement) and a trailing
// int32 1. The document stores its two lists one after the other through the
// same archive.

#include "forms/records/QDMeasurement.h"

#include "base/Archive.h"
#include "base/ObList.h"

class CQDMeasurementList : public CObList
{
    DECLARE_SERIAL(CQDMeasurementList)

public:
    static constexpr int kTrailer = 1;

    CQDMeasurementList() = default;
    ~CQDMeasurementList() override;
    CQDMeasurementList(const CQDMeasurementList&) = delete;
    CQDMeasurementList& operator=(const CQDMeasurementList&) = delete;

    // Deletes every measurement and empties the list.
    void DeleteAll();
    // Appends a copy of each measurement of `other` in its order, skipping
    // empty entries. The list is not emptied first: to replace it, call
    // DeleteAll before.
    void CopyFrom(const CQDMeasurementList& other);
    // Replaces this list's measurements with those of `other`, which is left
    // empty (nothing is copied).
    void MoveFrom(CQDMeasurementList& other);

    // Takes ownership of `measurement` and appends it.
    POSITION AddMeasurement(std::unique_ptr<CQDMeasurement> measurement);
    // The measurement at `position` (null for an empty slot); moves
    // `position` on.
    CQDMeasurement* GetNextMeasurement(POSITION& position) const;

    // One line grouping the measurements by condition, then location:
    // "Isolated Pits: Sidewall [0.050in, 0.031in (near neck)], Dents: Crown
    // [0.010in]". Codes outside the tables and empty slots are left out; an
    // empty list gives an empty text.
    CString GetSummaryText() const;

    // Loading replaces the list. It fails with CArchiveException when the
    // stream ends early, holds a count larger than its bytes can hold, an
    // element of another class, or a reference to an object read before
    // (which would give one measurement two owners); the list is then empty.
    void Serialize(CArchive& ar) override;
};
