#pragma once
// The ordered object list of a page, a group or a table (first drawn
// first). The list owns its objects. Its record is the count of the objects
// worth writing, then each object with its class tag.

#include "base/Object.h"
#include "objects/TlObj.h"

#include <vector>

class CArchive;

class CTlObjList
{
public:
    CTlObjList() = default;
    ~CTlObjList();
    CTlObjList(const CTlObjList&) = delete;
    CTlObjList& operator=(const CTlObjList&) = delete;

    void Serialize(CArchive& ar);

    int GetCount() const { return static_cast<int>(m_objects.size()); }
    bool IsEmpty() const { return m_objects.empty(); }
    CTlObj* GetAt(int index) const { return m_objects[static_cast<size_t>(index)]; }
    // Takes ownership.
    void AddTail(CTlObj* object);
    // Takes ownership; just after `after`, or at the end when the list
    // doesn't hold it.
    void InsertAfter(const CTlObj* after, CTlObj* object);
    // Takes ownership; `index` is clamped to the list.
    void InsertAt(int index, CTlObj* object);
    // The object's position; -1 when the list does not hold it.
    int Find(const CTlObj* object) const;
    void DeleteAll();
    // Gives every object up without deleting it.
    std::vector<CTlObj*> ReleaseAll();

    auto begin() const { return m_objects.begin(); }
    auto end() const { return m_objects.end(); }

    // Sets every object's owner (members of groups and tables).
    void SetOwner(CTlObj* owner);

private:
    std::vector<CTlObj*> m_objects;
};

// The object at `index` of a page's, group's or table's list (null past
// its end), and the index of `object` in it (-1 when it is not there).
CTlObj* GetListObjectAt(const CTlObjList& list, int index);
int FindListObjectIndex(const CTlObjList& list, const CTlObj* object);
// Writes `objects` as a list's record (count, then each object with its
// class tag), leaving out those that ask not to be stored.
void WriteLabelObjects(CArchive& ar, const std::vector<CTlObj*>& objects);
// Reads one object with its class tag; it must be a label object. Null for
// the null tag. Throws CArchiveException (badClass) for an unknown class or
// one that is not a label object.
CTlObj* ReadLabelObject(CArchive& ar);
// ReadLabelObject for an object that stands alone (a cell's content, a
// run's embedded object, a shape): an object read in an older form is
// replaced at once by the object that stands in for it.
CTlObj* ReadStandAloneObject(CArchive& ar);
// Makes sure every label object class can be created by name.
void EnsureLabelObjectClasses();
