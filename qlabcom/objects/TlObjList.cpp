/*
 * Keeps a page's, group's or table's objects in drawing order as owned raw pointers, and reads and
 * writes them as a counted record. Each insertion takes ownership through a unique_ptr guard, so
 * the object is deleted if the vector cannot grow. Loading clears the list, reads the stored count
 * of objects through ReadLabelObject, then asks each object (query 37) for the object that should
 * take its slot. DeleteAll frees the objects and ReleaseAll hands them out.
 */
#include "objects/TlObjList.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"

#include <algorithm>
#include <memory>

CTlObjList::~CTlObjList()
{
    DeleteAll();
}

void CTlObjList::AddTail(CTlObj* object)
{
    // The guard deletes the object if push_back throws; it lets go only once the vector holds the
    // pointer.
    std::unique_ptr<CTlObj> owned(object);
    m_objects.push_back(object);
    owned.release();
}

void CTlObjList::InsertAfter(const CTlObj* after, CTlObj* object)
{
    const int at = Find(after);
    // Find gives -1 for an absent `after`, which appends at the end; found at index 2, the object
    // goes in at 3.
    InsertAt(at < 0 ? GetCount() : at + 1, object);
}

void CTlObjList::InsertAt(int index, CTlObj* object)
{
    std::unique_ptr<CTlObj> owned(object);
    // Out-of-range indices are pulled into the list: -5 becomes 0, and 99 on a list of 4 becomes
    // 4, an append.
    index = std::clamp(index, 0, GetCount());
    m_objects.insert(m_objects.begin() + index, object);
    owned.release();
}

int CTlObjList::Find(const CTlObj* object) const
{
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? -1 : static_cast<int>(it - m_objects.begin());
}

void CTlObjList::DeleteAll()
{
    for (CTlObj* object : m_objects)
        delete object;
    m_objects.clear();
}

std::vector<CTlObj*> CTlObjList::ReleaseAll()
{
    std::vector<CTlObj*> objects;
    // The swap leaves the list empty, so the destructor's DeleteAll cannot free objects that were
    // handed out.
    objects.swap(m_objects);
    return objects;
}

void CTlObjList::SetOwner(CTlObj* owner)
{
    for (CTlObj* object : m_objects)
        object->m_pOwner = owner;
}

CTlObj* GetListObjectAt(const CTlObjList& list, int index)
{
    return index >= 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

int FindListObjectIndex(const CTlObjList& list, const CTlObj* object)
{
    return list.Find(object);
}

void WriteLabelObjects(CArchive& ar, const std::vector<CTlObj*>& objects)
{
    std::vector<CTlObj*> written;
    // An object whose query 36 answers 0 is left out, and the count written is the filtered one,
    // so a reader finds exactly that many objects.
    for (CTlObj* object : objects)
        if (object->QueryState(36) != 0)
            written.push_back(object);
    ar.WriteCount(written.size());
    for (CTlObj* object : written)
        ar.WriteObject(object);
}

CTlObj* ReadLabelObject(CArchive& ar)
{
    // The classes must be creatable by name before the archive reads a class tag.
    EnsureLabelObjectClasses();
    CTlObj* object = ar.ReadObjectAs<CTlObj>();
    // Every object of a label has one owner: a reference to an object read
    // before would make a second one.
    if (object != nullptr && ar.LastReadWasReference())
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName.GetString());
    return object;
}

CTlObj* ReadStandAloneObject(CArchive& ar)
{
    CTlObj* object = ReadLabelObject(ar);
    if (object != nullptr)
    {
        CTlObj* slot = object;
        object->QueryState(37, 0, &slot);
        object = slot;
    }
    return object;
}

void CTlObjList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        WriteLabelObjects(ar, m_objects);
        return;
    }

    // Old contents are freed first, so loading into a used list neither leaks nor appends.
    DeleteAll();
    // Each object takes at least its class tag and the common record.
    const DWORD_PTR count = ar.ReadCheckedCount(2);
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        CTlObj* object = ReadLabelObject(ar);
        // A null tag adds nothing, so the list may end up shorter than the stored count.
        if (object != nullptr)
            AddTail(object);
    }
    // Objects read in an older form may stand in another object's place.
    for (CTlObj*& slot : m_objects)
    {
        CTlObj* before = slot;
        before->QueryState(37, 0, &slot);
        // A query that clears the slot keeps the object that was read.
        if (slot == nullptr)
            slot = before;
    }
}
