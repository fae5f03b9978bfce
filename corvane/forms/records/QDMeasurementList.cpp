/*
 * Owns pit-depth measurements that the base object list holds as untyped object pointers, and adds
 * deep copy, move, a grouped summary line and loading and storing. Pointers enter through
 * AddMeasurement or AddTail and are freed by DeleteAll, which the destructor, MoveFrom and loading
 * all call, so no pointer may sit in two lists at once.
 */
#include "forms/records/QDMeasurementList.h"

#include "base/ReadOwnedObject.h"

IMPLEMENT_SERIAL(CQDMeasurementList, CObList, 0)

namespace
{
constexpr const char* kItemSeparator = ", ";
} // namespace

CQDMeasurementList::~CQDMeasurementList()
{
    DeleteAll();
}

void CQDMeasurementList::DeleteAll()
{
    POSITION position = GetHeadPosition();
    while (position != nullptr)
        delete GetNext(position);
    RemoveAll();
}

void CQDMeasurementList::CopyFrom(const CQDMeasurementList& other)
{
    // Walking a list while appending to its own tail would reach the new copies too and never end,
    // so the copies go into a temporary list first: two measurements become four.
    if (&other == this)
    {
        // Appending a list to itself: copy what it holds now, then append.
        CQDMeasurementList copy;
        copy.CopyFrom(other);
        POSITION position = copy.GetHeadPosition();
        while (position != nullptr)
            AddTail(copy.GetNext(position));
        // The appended pointers now belong to this list; emptying the temporary without deleting
        // keeps its destructor from freeing them.
        copy.RemoveAll();
        return;
    }
    POSITION position = other.GetHeadPosition();
    while (position != nullptr)
    {
        // Empty slots are skipped, so a copy never holds nulls.
        if (const CQDMeasurement* measurement = other.GetNextMeasurement(position))
            AddMeasurement(std::make_unique<CQDMeasurement>(*measurement));
    }
}

void CQDMeasurementList::MoveFrom(CQDMeasurementList& other)
{
    if (&other == this)
        return;
    // Frees this list's own measurements before taking the other's pointers, so nothing leaks.
    DeleteAll();
    AddTail(&other);
    // The other list forgets the pointers without deleting them, leaving each measurement with one
    // owner.
    other.RemoveAll();
}

POSITION CQDMeasurementList::AddMeasurement(std::unique_ptr<CQDMeasurement> measurement)
{
    // Ownership is released only after AddTail has returned; if AddTail throws, the unique_ptr
    // still deletes the measurement.
    const POSITION position = AddTail(measurement.get());
    (void)measurement.release();
    return position;
}

CQDMeasurement* CQDMeasurementList::GetNextMeasurement(POSITION& position) const
{
    return static_cast<CQDMeasurement*>(GetNext(position));
}

CString CQDMeasurementList::GetSummaryText() const
{
    CString total;
    // Walks the whole list once per condition and location pair, fifteen passes in all, so the
    // text follows the order of the code tables, and within one pair the order of the list; codes
    // outside the tables never match.
    for (int condition = 0; condition < CQDMeasurement::kConditionCount; ++condition)
    {
        CString conditionPart;
        for (int location = 0; location < CQDMeasurement::kLocationCount; ++location)
        {
            CString locationPart;
            POSITION position = GetHeadPosition();
            while (position != nullptr)
            {
                const CQDMeasurement* measurement = GetNextMeasurement(position);
                if (measurement == nullptr || measurement->m_condition != condition ||
                    measurement->m_location != location)
                    continue;
                CString item = measurement->FormatDepth();
                if (!measurement->m_strDescription.IsEmpty())
                    item += " (" + measurement->m_strDescription + ")";
                if (!locationPart.IsEmpty())
                    locationPart += kItemSeparator;
                locationPart += item;
            }
            if (locationPart.IsEmpty())
                continue;
            if (!conditionPart.IsEmpty())
                conditionPart += kItemSeparator;
            conditionPart += CQDMeasurement::LocationText(location) + " [" + locationPart + "]";
        }
        if (conditionPart.IsEmpty())
            continue;
        if (!total.IsEmpty())
            total += kItemSeparator;
        total += CQDMeasurement::ConditionText(condition) + ": " + conditionPart;
    }
    return total;
}

void CQDMeasurementList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        // Stores the count, then each element as a tagged object record, then the trailer.
        ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        POSITION position = GetHeadPosition();
        while (position != nullptr)
            ar.WriteObject(GetNext(position));
        ar << kTrailer;
        return;
    }
    // Loading replaces the list rather than appending to it.
    DeleteAll();
    try
    {
        const DWORD_PTR count = ReadOwnedObjectCount(ar);
        for (DWORD_PTR i = 0; i < count; ++i)
            AddMeasurement(ReadOwnedObject<CQDMeasurement>(ar));
        int trailer = 0;
        ar >> trailer; // always 1; nothing reads it
    }
    catch (...)
    {
        // Frees the measurements read before the failure, so a failed load leaves the list empty,
        // then passes the exception on.
        DeleteAll();
        throw;
    }
}
