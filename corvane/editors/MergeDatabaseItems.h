#pragma once
// Folds duplicate customers or inspectors into one target row: every
// record that refers to a merged row is pointed at the target and the
// merged rows are hidden (IsDeleted 1). There is no transaction: a database
// error is reported as the database gave it, the statements after it are
// skipped and those before it stay applied.

#include "base/String.h"

#include <vector>

class CDatabaseConnection;

class MergeDatabaseItems
{
public:
    static constexpr int kCustomers = 0;
    static constexpr int kInspectors = 1;
    static constexpr const char* kNoTargetMessage =
        "Please select one target item to merge items into.";
    static constexpr const char* kNoSourceMessage =
        "Please select at least one item to merge into the target item.";
    static constexpr const char* kSameItemMessage =
        "The source and the target item cannot be the same.";
    static constexpr const char* kInstructions =
        "Select items to be merged into a single target item. Use Ctrl or Shift keys while "
        "clicking to select multiple items. Select a single target item in the right column. All "
        "selected items in the left column will be come the item selected in the right column "
        "after clicking OK.";

    struct Item
    {
        int m_nID = 0;
        CString m_strName;
    };

    MergeDatabaseItems(CDatabaseConnection* connection, int kind);

    bool IsConnectionOpen() const;
    // "Merge Customer Entries" or "Merge Inspector Entries".
    const char* WindowTitle() const;
    // The active rows of the kind by name; none when the connection is
    // closed or a database error was shown.
    std::vector<Item> ActiveItems();
    // The message that keeps the dialog open for this choice, or empty.
    // `targetID` is null when no target is chosen.
    static CString CheckSelection(const int* targetID, const std::vector<int>& sourceIDs);
    // Merges every source but the target itself into the target; false
    // when a database error was shown (the statements before it stay
    // applied).
    bool Merge(int targetID, const std::vector<int>& sourceIDs);

private:
    std::vector<Item> ReadActiveItems();
    void MergeOne(int targetID, int sourceID);

    CDatabaseConnection* m_pConnection;
    int m_nKind;
};
