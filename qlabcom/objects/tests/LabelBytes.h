#pragma once
// Archives over memory in the label server's string rule, for the record
// tests. Unlike the base layer's helpers, a failed load deletes nothing: the
// objects read belong to the list or object that read them.

#include "base/testing/ArchiveBytes.h"
#include "objects/TlObj.h"
#include "objects/TlObjList.h"

#include <functional>
#include <memory>

inline Bytes StoreLabel(const std::function<void(CArchive&)>& write)
{
    return StoreBytes(
        [&](CArchive& ar)
        {
            ar.SetStringRule(CArchive::StringRule::older);
            write(ar);
        });
}

inline void LoadLabel(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    Bytes copy(bytes);
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetStringRule(CArchive::StringRule::older);
    read(ar);
}

// The cause of the archive error an object list meets reading the bytes,
// or -1 when it reads them.
inline int ObjectListLoadCause(const Bytes& bytes)
{
    int cause = -1;
    LoadLabel(bytes,
              [&](CArchive& ar)
              {
                  cause = ArchiveCause(
                      [&]
                      {
                          CTlObjList list;
                          list.Serialize(ar);
                      });
              });
    return cause;
}

// The bytes of one object written with its class tag.
inline Bytes ObjectBytes(const CTlObj& object)
{
    return StoreLabel([&](CArchive& ar) { ar.WriteObject(&object); });
}

// Reads one tagged label object from the bytes; the whole input must be
// consumed.
inline std::unique_ptr<CTlObj> ReadObjectBytes(const Bytes& bytes)
{
    std::unique_ptr<CTlObj> object;
    Bytes copy(bytes);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    {
        CArchive ar(&file, CArchive::load);
        ar.SetStringRule(CArchive::StringRule::older);
        object.reset(ReadLabelObject(ar));
        ar.Flush();
    }
    EXPECT_EQ(file.GetPosition(), copy.size());
    return object;
}

// The common record of an object with every field at its initial value,
// as a table of the fields that differ can change them.
struct BaseRecord
{
    RECT rect{0, 0, 0, 0};
    WORD kind = 0;
    DWORD penStyle = 6;
    LONG penWidth = 5;
    DWORD penColor = 0;
    DWORD brushStyle = 1;
    DWORD brushColor = 0;
    DWORD hatch = 0;
    DWORD back = 0xFFFFFF | 0x80000000u;
    WORD rop = 13;
    WORD rotation = 0;
    DWORD merge = 0;
    BYTE flags = 2;
    BYTE anchor = 1;
    DWORD extra = 0;

    Bytes bytes() const
    {
        return ByteBuilder()
            .ints({rect.left, rect.top, rect.right, rect.bottom})
            .w(kind)
            .d(penStyle)
            .i(penWidth)
            .i(penWidth)
            .d(penColor)
            .d(brushStyle)
            .d(brushColor)
            .d(hatch)
            .d(back)
            .w(rop)
            .w(rotation)
            .d(merge)
            .w(6)
            .b(flags)
            .b(anchor)
            .d(extra)
            .b(0)  // name
            .b(0); // reserved string
    }
};
