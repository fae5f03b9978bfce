#pragma once
// The values of one selection box (one ValueType) as its editor page lists
// them, with the page's rules: adding, renaming and deleting values, and
// on the manufacturer page the protected list of predefined manufacturer
// names. Every change goes to the database at once; the entries always show
// what the database holds (an entry of ID 0 is not stored yet), but for a
// delete that a predefined manufacturer stopped.
//
// Database errors are shown and end the step; nothing throws out of here.

#include "base/String.h"

#include <vector>

class CDatabaseConnection;

class SelectionValuesList
{
public:
    static constexpr int kManufacturerType = 1;
    static constexpr int kPredefinedCount = 14;
    static const char* const kPredefinedManufacturers[kPredefinedCount];
    static constexpr const char* kNewValueText = "New Value";
    static constexpr const char* kBlankMessage = "The value cannot be blank.";
    static constexpr const char* kPredefinedNameMessage =
        "This is a predefined manufacturer name which should have been defined already.";
    static constexpr const char* kCannotModifyMessage =
        "Cannot modify a pre-defined manufacturer name.";
    static constexpr const char* kCannotDeleteMessage =
        "Cannot delete a pre-defined manufacturer name.";

    struct Entry
    {
        CString m_strText;
        int m_nID = 0;
    };

    SelectionValuesList(CDatabaseConnection* connection, int valueType);

    // The text, lower-cased and trimmed, is one of the predefined names.
    static bool IsPredefinedManufacturer(const CString& text);

    int GetValueType() const { return m_nValueType; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    bool IsAdding() const { return m_bAdding; }

    // The stored values of the type, in the database's order.
    void Load();
    // "Add New": a "New Value" entry at the end, to be named; its index.
    int AddNew();
    // "Modify Selected" and the start of a label edit: false (with the
    // message for "Modify") for a predefined manufacturer.
    bool CanModify(int index) const;
    bool CanBeginLabelEdit(int index) const;
    // The end of a label edit; `newText` null when it was cancelled. True
    // when the entry now shows the new text as stored. A refused new entry
    // is removed, unless the database refused it.
    bool EndLabelEdit(int index, const CString* newText);
    // "Delete Selected" with the selected indexes in ascending order. A
    // predefined manufacturer among them stops the walk with its message;
    // the values deleted before it stay deleted and leave the list.
    void DeleteSelected(const std::vector<int>& selected);

private:
    bool IsProtected(int index) const;
    bool IsConnectionOpen() const;
    bool Store(int index, const CString& text);
    void RemoveNewEntry(int index);

    CDatabaseConnection* m_pConnection;
    int m_nValueType;
    bool m_bAdding = false;
    std::vector<Entry> m_entries;
};
