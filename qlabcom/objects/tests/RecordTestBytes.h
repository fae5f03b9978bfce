#pragma once
// Expected bytes of the records' shared parts, built by hand from the
// documented layouts.

#include "objects/tests/LabelBytes.h"

#include <string_view>

// A font in its 176-byte file form.
inline Bytes FontBytes(std::string_view face, int size, int weight, BYTE outPrecision,
                       DWORD effectIndex, DWORD flags)
{
    ByteBuilder b;
    b.i(-size).i(0).i(0).i(0).i(weight);
    b.raw({0, 0, 0, 0, outPrecision, 0, 0, 0});
    b.text(face);
    for (size_t i = face.size(); i < 32; ++i)
        b.b(0);
    for (int i = 0; i < 64 + 32; ++i)
        b.b(0);
    b.d(effectIndex).d(0).d(0).i(size).d(flags);
    return b;
}

// The font part of every text object as a new object writes it.
inline Bytes DefaultFontObjBytes()
{
    return ByteBuilder().append(FontBytes("Arial", 320, 400, 7, 0, 0x01000000)).d(0).d(0);
}
