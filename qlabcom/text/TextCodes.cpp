/*
 * Maps LOGFONT character sets to iconv code page names, recognises double-byte lead bytes, and
 * converts 16-bit codes to Unicode one at a time through iconv, caching every answer per page and
 * code.
 */
#include "text/TextCodes.h"

#include "base/AnsiCodePage.h"

#include <iconv.h>

#include <map>
#include <mutex>
#include <string>

namespace textcodes
{
namespace
{
constexpr BYTE kDefaultCharSet = 1;
} // namespace

const char* CodePageOf(BYTE charSet)
{
    // Any set not listed falls back to the Western page.
    switch (charSet)
    {
    case kDefaultCharSet:
        // The default character set writes in the system's code page.
        return AnsiCodePage::Get() == AnsiCodePage::kJapanese ? "CP932" : "CP1252";
    case 128:
        return "CP932";
    case 129:
        return "CP949";
    case 134:
        return "GBK";
    case 136:
        return "BIG5";
    case 161:
        return "CP1253";
    case 162:
        return "CP1254";
    case 177:
        return "CP1255";
    case 178:
        return "CP1256";
    case 186:
        return "CP1257";
    case 204:
        return "CP1251";
    case 222:
        return "TIS-620";
    case 238:
        return "CP1250";
    default:
        return "CP1252";
    }
}

bool IsLeadByte(BYTE charSet, BYTE c)
{
    switch (charSet)
    {
    case kDefaultCharSet:
        return AnsiCodePage::IsLeadByte(c);
    case 128:
        // Shift-JIS lead bytes lie in two ranges; the other double-byte pages take any byte from
        // 0x81 to 0xFE.
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 129:
    case 134:
    case 136:
        return c >= 0x81 && c <= 0xFE;
    default:
        return false;
    }
}

namespace
{

// Converting one character at a time is slow through iconv; a label holds
// few distinct characters, so each page's answers are kept.
char32_t Convert(WORD code, const char* page)
{
    // Cache and lock are shared by callers on every thread; failed conversions are cached too, as
    // U+FFFD.
    static std::mutex mutex;
    static std::map<std::pair<std::string, WORD>, char32_t> cache;
    std::lock_guard lock(mutex);
    const auto key = std::make_pair(std::string(page), code);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    char32_t result = 0xFFFD;
    char in[2];
    size_t inLength = 0;
    // A double-byte code goes in lead byte first: 0x82A0 becomes 0x82, then 0xA0.
    if (code > 0xFF)
    {
        in[0] = static_cast<char>(code >> 8);
        in[1] = static_cast<char>(code & 0xFF);
        inLength = 2;
    }
    else
    {
        in[0] = static_cast<char>(code);
        inLength = 1;
    }
    // ASCII maps to itself without opening iconv.
    if (code < 0x80)
        result = code;
    else if (iconv_t cd = iconv_open("UTF-32LE", page); cd != reinterpret_cast<iconv_t>(-1))
    {
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        size_t outLength = sizeof out;
        // Only exactly four output bytes, one UTF-32LE character, are accepted, read
        // little-endian; none or several leave U+FFFD.
        if (iconv(cd, &inPtr, &inLength, &outPtr, &outLength) != static_cast<size_t>(-1) &&
            outPtr - out == 4)
            result = static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                     static_cast<unsigned char>(out[2]) << 16 |
                     static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24;
        iconv_close(cd);
    }
    cache.emplace(key, result);
    return result;
}

} // namespace

std::u32string ToUnicode(const std::vector<WORD>& codes, BYTE charSet)
{
    const char* page = CodePageOf(charSet);
    std::u32string text;
    // One character per code, in order, so the result keeps the codes' length.
    text.reserve(codes.size());
    for (WORD code : codes)
        text.push_back(Convert(code, page));
    return text;
}

} // namespace textcodes
