#pragma once
// Addresses are code page 932 text; the tests write them readably in UTF-8
// and turn them into the bytes the barcode takes.

#include <iconv.h>

#include <string>

namespace postaltest
{
inline std::string Sjis(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string in = utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t left = in.size();
    size_t room = out.size();
    const size_t done = iconv(cd, &from, &left, &to, &room);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1))
        return {};
    out.resize(out.size() - room);
    return out;
}
} // namespace postaltest
