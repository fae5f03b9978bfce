#pragma once
// The samples of one jacket's hydro test, in time order. The document owns
// one list, writes it into its data file and clears it with the rest of the
// inspection; the hydro station and the form's Hydro page refill it, the
// hydro view draws it. The list owns its nodes; a slot may be empty (null).
//
// Stored record: version (1), the count (WORD, or 0xFFFF and a DWORD from
// 0xFFFF up), then each node as a tagged object (the first one of the
// archive with a new-class tag, later ones referring back to the class).

#include "hydro/records/HydroAcqSingleDataNode.h"

#include "base/Archive.h"
#include "base/ObArray.h"

#include <memory>

class CHydroAcqSingleData : public CObArray
{
    DECLARE_SERIAL(CHydroAcqSingleData)

public:
    static constexpr int kVersion = 1;

    CHydroAcqSingleData() = default;
    ~CHydroAcqSingleData() override;
    CHydroAcqSingleData(const CHydroAcqSingleData&) = delete;
    CHydroAcqSingleData& operator=(const CHydroAcqSingleData&) = delete;

    // Takes ownership of `node` and stores it at `index`, growing the array
    // with empty slots as needed; a node it replaces is deleted. A negative
    // index does nothing (and deletes `node`).
    void SetAtGrow(INT_PTR index, CHydroAcqSingleDataNode* node);
    void SetAtGrow(INT_PTR index, std::unique_ptr<CHydroAcqSingleDataNode> node);
    // Appends, taking ownership; returns the new index.
    INT_PTR Add(std::unique_ptr<CHydroAcqSingleDataNode> node);
    // The node at `index`, or null outside the array or for an empty slot.
    CHydroAcqSingleDataNode* GetAt(INT_PTR index) const;
    // Deletes every node and empties the array.
    void RemoveAll();

    // Replaces the nodes with copies of those of `other` (empty slots stay
    // empty).
    void Copy(const CHydroAcqSingleData& other);
    // Replaces the nodes with those of `other`, which is left empty.
    void MoveFrom(CHydroAcqSingleData& other);

    // Loading replaces the list. It fails with CArchiveException when the
    // stream ends early, holds a count larger than its bytes can hold, a node
    // of another class, or a reference to an object read before; the list is
    // then empty.
    void Serialize(CArchive& ar) override;

    // The samples as the "Dump Hydro Data" command writes them: the header
    // "Time,Pressure,Expansion,Stability\n", then "%.1f,%.0f,%.1f,%d\n" per
    // node with a point for the decimals whatever the locale. Stability is
    // written the way the simulation input reads it, 0 for a stable sample
    // and 1 for any other, so the file replays the test as it ran. Empty
    // slots are left out.
    CString FormatDataDump() const;
    // Writes FormatDataDump into a file, created or emptied, opened for this
    // writer alone. False when the file cannot be opened or written (no
    // message: the command shows none).
    bool WriteDataDump(LPCTSTR path) const;

private:
    static std::unique_ptr<CHydroAcqSingleDataNode> ReadNode(CArchive& ar);
};
