#pragma once
// Hand-built older flat label files: the file header, page records of the
// size each version stores, and object records with their members.

#include "base/testing/ArchiveBytes.h"
#include "objects/FlatLabelImport.h"

#include <string_view>
#include <utility>
#include <vector>

struct FlatObject
{
    FlatObject() = default;
    FlatObject(WORD k, Bytes b, std::vector<FlatObject> m = {})
        : kind(k), body(std::move(b)), members(std::move(m))
    {
    }

    WORD kind = 0;
    Bytes body;
    std::vector<FlatObject> members;
};

// The common 24-byte part of a shape record (kind word, flag word, colour
// index, then left, top, right, bottom in file units).
inline Bytes FlatCommon(WORD kind, WORD flags, WORD colorIndex, RECT r)
{
    return ByteBuilder()
        .w(kind)
        .w(flags)
        .w(colorIndex)
        .w(0)
        .w(static_cast<WORD>(r.left))
        .w(static_cast<WORD>(r.top))
        .w(static_cast<WORD>(r.right))
        .w(static_cast<WORD>(r.bottom))
        .d(0)
        .d(0);
}

inline Bytes FlatObjects(const std::vector<FlatObject>& objects)
{
    ByteBuilder out;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const FlatObject& o = objects[i];
        WORD flags = 0;
        if (i + 1 < objects.size())
            flags |= 2;
        if (!o.members.empty())
            flags |= 4;
        out.d(static_cast<DWORD>(o.body.size() + 10)).w(o.kind).w(0).w(flags).append(o.body);
        if (!o.members.empty())
        {
            const Bytes members = FlatObjects(o.members);
            out.d(static_cast<DWORD>(members.size())).append(members);
        }
    }
    return out;
}

struct FlatPageSpec
{
    WORD type = 1;
    WORD number = 1;
    DWORD height = 360;
    DWORD width = 720;
    DWORD marginTopBottom = 18;
    DWORD marginLeftRight = 36;
    DWORD paper = 0x00C0C0C0;
    std::vector<DWORD> colors{0x000000FF, 0x0000FF00, 0x00FF0000, 0x00111111, 0x00222222};
    Bytes objects;
};

inline Bytes FlatPage(int version, const FlatPageSpec& spec)
{
    const int fixed = CFlatLabelImport::PageRecordSize(version);
    Bytes record(static_cast<size_t>(fixed), 0);
    auto put = [&](int at, DWORD value, int bytes)
    {
        for (int i = 0; i < bytes && at + i < fixed; ++i)
            record[static_cast<size_t>(at + i)] = static_cast<BYTE>(value >> (8 * i));
    };
    put(0, static_cast<DWORD>(fixed + spec.objects.size()), 4);
    put(4, spec.type, 2);
    put(6, spec.number, 2);
    put(58, spec.height, 4);
    put(62, spec.width, 4);
    put(66, spec.marginTopBottom, 4);
    put(70, spec.marginLeftRight, 4);
    put(78, spec.paper, 4);
    for (size_t i = 0; i < spec.colors.size(); ++i)
        put(82 + 4 * static_cast<int>(i), spec.colors[i], 4);
    record.insert(record.end(), spec.objects.begin(), spec.objects.end());
    return record;
}

struct FlatFileSpec
{
    int version = 49;
    DWORD resolution = 180;
    WORD wantedPage = 0;
    WORD onlyOnePage = 0;
    std::vector<Bytes> pages;
    int pageCount = -1; // the number of pages given when negative
};

inline Bytes FlatFile(const FlatFileSpec& spec)
{
    Bytes header(CFlatLabelImport::kHeaderSize, 0);
    auto put = [&](int at, DWORD value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            header[static_cast<size_t>(at + i)] = static_cast<BYTE>(value >> (8 * i));
    };
    put(0, CFlatLabelImport::kHeaderSize, 4);
    put(4, CFlatLabelImport::kMagic, 2);
    put(6, static_cast<DWORD>(spec.version), 2);
    put(58, static_cast<DWORD>(spec.pageCount < 0 ? spec.pages.size() : spec.pageCount), 2);
    put(60, spec.wantedPage, 2);
    put(62, spec.onlyOnePage, 2);
    put(66, spec.resolution, 4);
    for (const Bytes& page : spec.pages)
        header.insert(header.end(), page.begin(), page.end());
    return header;
}

// A file of one page holding the objects.
inline Bytes FlatFileWith(int version, const std::vector<FlatObject>& objects)
{
    FlatPageSpec page;
    page.objects = FlatObjects(objects);
    FlatFileSpec file;
    file.version = version;
    file.pages = {FlatPage(version, page)};
    return FlatFile(file);
}

// A packed 154-byte font description naming a face.
inline Bytes PackedFont(std::string_view face, SHORT size)
{
    Bytes packed(154, 0);
    packed[0] = static_cast<BYTE>(-20 & 0xFF);
    packed[1] = 0xFF;
    packed[8] = 144; // weight 400
    packed[9] = 1;
    std::copy(face.begin(), face.end(), packed.begin() + 18);
    packed[146] = static_cast<BYTE>(size);
    packed[147] = static_cast<BYTE>(size >> 8);
    return packed;
}
