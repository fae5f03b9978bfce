/*
 * Keeps one selection box's values in memory as text and row ID, and mirrors each change to the
 * database through a CSelectionValues recordset opened for that step. Load fills the entries.
 * AddNew appends an unstored entry and sets m_bAdding; the next EndLabelEdit reads that flag to
 * choose between inserting and editing, and clears it on every path. Manufacturer values named in
 * kPredefinedManufacturers cannot be renamed or deleted, and no new or renamed manufacturer may
 * take one of those names. Database work runs inside ReportingDBErrors, so an error is shown and
 * the step gives its fallback result instead of throwing.
 */
#include "editors/SelectionValuesList.h"

#include "base/MessageBox.h"
#include "database/core/GetIdentityValue.h"
#include "database/core/IsRecordsetEmpty.h"
#include "database/core/SelectionValues.h"
#include "odbc/DBException.h"

#include <algorithm>

// The array is sized by kPredefinedCount, so the initializer cannot hold more names than that
// count without a compile error.
const char* const SelectionValuesList::kPredefinedManufacturers[kPredefinedCount] = {
    "Luxfer",  "Walter Kidde",      "Catalina", "Spare Air",
    "SCI",     "Cliff-Impact",      "Faber",    "Other",
    "PST",     "US Divers",         "Dacor",    "Scott",
    "Hy-Mark", "CIG Gas Cylinders",
};

SelectionValuesList::SelectionValuesList(CDatabaseConnection* connection, int valueType)
    : m_pConnection(connection), m_nValueType(valueType)
{
}

// Only the given text is trimmed; the predefined names are just lower-cased. For example "  OTHER
// " becomes "other" and matches "Other".
bool SelectionValuesList::IsPredefinedManufacturer(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    lower.Trim();
    for (const char* name : kPredefinedManufacturers)
    {
        CString predefined = name;
        predefined.MakeLower();
        if (lower == predefined)
            return true;
    }
    return false;
}

bool SelectionValuesList::IsConnectionOpen() const
{
    return m_pConnection != nullptr && m_pConnection->IsOpen();
}

// An out-of-range index is never protected, and outside the manufacturer type no entry is.
bool SelectionValuesList::IsProtected(int index) const
{
    return m_nValueType == kManufacturerType && index >= 0 &&
           index < static_cast<int>(m_entries.size()) &&
           IsPredefinedManufacturer(m_entries[index].m_strText);
}

// Clearing first means a closed connection or a failed read leaves an empty list, never the values
// of an earlier load.
void SelectionValuesList::Load()
{
    m_entries.clear();
    if (!IsConnectionOpen())
        return;
    ReportingDBErrors("The selection values could not be read from the database.", 0,
                      [this]
                      {
                          CSelectionValues values(m_pConnection);
                          // Rows are walked only when the open succeeded and the result has rows,
                          // so an empty table pushes nothing.
                          if (values.OpenByValueType(m_nValueType) && !IsRecordsetEmpty(values))
                              for (; !values.IsEOF(); values.MoveNext())
                                  m_entries.push_back({values.m_strVal, values.m_ID});
                          return 0;
                      });
}

// The new entry has ID 0, which marks it as not stored; it stays in the list until EndLabelEdit
// stores or removes it.
int SelectionValuesList::AddNew()
{
    m_bAdding = true;
    m_entries.push_back({kNewValueText, 0});
    return static_cast<int>(m_entries.size()) - 1;
}

bool SelectionValuesList::CanModify(int index) const
{
    if (IsProtected(index))
    {
        AfxMessageBox(kCannotModifyMessage);
        return false;
    }
    return true;
}

bool SelectionValuesList::CanBeginLabelEdit(int index) const
{
    return !IsProtected(index);
}

// Nothing is removed unless an add is in progress, so a refused rename of a stored value never
// drops that value from the list.
void SelectionValuesList::RemoveNewEntry(int index)
{
    if (m_bAdding && index >= 0 && index < static_cast<int>(m_entries.size()))
        m_entries.erase(m_entries.begin() + index);
}

// Every return clears m_bAdding, so the next label edit is a rename unless AddNew runs again
// first.
bool SelectionValuesList::EndLabelEdit(int index, const CString* newText)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
    {
        m_bAdding = false;
        return false;
    }
    // A cancelled edit drops a new entry but keeps a stored one with its old text.
    if (newText == nullptr)
    {
        RemoveNewEntry(index);
        m_bAdding = false;
        return false;
    }
    CString trimmed = *newText;
    trimmed.Trim();
    const char* refusal = nullptr;
    // The checks use the trimmed text, so "   " counts as blank and " Other " counts as
    // predefined.
    if (trimmed.IsEmpty())
        refusal = kBlankMessage;
    else if (m_nValueType == kManufacturerType && IsPredefinedManufacturer(trimmed))
        refusal = kPredefinedNameMessage;
    if (refusal != nullptr)
    {
        RemoveNewEntry(index);
        m_bAdding = false;
        AfxMessageBox(refusal);
        return false;
    }
    // When the connection is closed or Store fails, the result is false without removing the
    // entry; a new one then stays listed with ID 0 and "New Value".
    const bool stored =
        ReportingDBErrors("The selection value could not be stored in the database.", false,
                          [&] { return IsConnectionOpen() && Store(index, *newText); });
    m_bAdding = false;
    return stored;
}

// For a new entry m_nID is 0 and AddNew inserts the row; a stored entry's row must still be found,
// otherwise nothing is written and false comes back.
bool SelectionValuesList::Store(int index, const CString& text)
{
    Entry& entry = m_entries[index];
    CSelectionValues values(m_pConnection);
    if (!values.OpenByID(entry.m_nID) || !values.CanUpdate())
        return false;
    const bool found = !IsRecordsetEmpty(values);
    if (!found && !m_bAdding)
        return false;
    if (m_bAdding)
    {
        values.AddNew();
        values.m_ValueType = m_nValueType;
    }
    else
        values.Edit();
    // Stored as typed: the trimmed text only served the checks.
    values.m_strVal = text;
    if (!values.Update())
        return false;
    // The identity value read right after Update replaces the 0, so later renames and deletes open
    // the new row by its ID.
    if (m_bAdding)
        entry.m_nID = CGetIdentityValue::Read(m_pConnection);
    // The entry's text changes only after Update succeeded, so a failed write leaves the old text
    // shown.
    entry.m_strText = text;
    return true;
}

void SelectionValuesList::DeleteSelected(const std::vector<int>& selected)
{
    // Indexes collected during the walk and erased only afterwards, so that an erasure cannot
    // shift the indexes still to be visited.
    std::vector<int> removed;
    ReportingDBErrors("The selection values could not be deleted from the database.", 0,
                      [&]
                      {
                          for (int index : selected)
                          {
                              if (index < 0 || index >= static_cast<int>(m_entries.size()))
                                  continue;
                              if (IsProtected(index))
                              {
                                  AfxMessageBox(kCannotDeleteMessage);
                                  break;
                              }
                              const int id = m_entries[index].m_nID;
                              // An entry with ID 0 was never stored and simply leaves the list. A
                              // stored entry is skipped, and stays listed, when the connection is
                              // closed or its row cannot be opened for update.
                              if (id > 0)
                              {
                                  if (!IsConnectionOpen())
                                      continue;
                                  CSelectionValues values(m_pConnection);
                                  if (!values.OpenByID(id) || !values.CanUpdate())
                                      continue;
                                  // A row someone else deleted is gone as well.
                                  if (!IsRecordsetEmpty(values))
                                      values.Delete();
                              }
                              removed.push_back(index);
                          }
                          return 0;
                      });
    // A predefined name or a database error stops the walk: the entries
    // whose rows it deleted before (and those never stored) leave the list
    // all the same, so that the page never shows a value that is gone.
    std::sort(removed.begin(), removed.end());
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        m_entries.erase(m_entries.begin() + *it);
}
