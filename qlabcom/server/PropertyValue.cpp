/*
 * Holds one typed value in one of three forms: its little-endian bytes (a scalar, or a string or
 * blob without its count), a list of elements for a vector, or the raw bytes of something that
 * could not be read. The static builders make values, and the getters read them back only when
 * type and size agree. Write lays out the type word and the content padded to 4 bytes. Read hands
 * the content to ReadContent, which recurses once for vector elements and adds them to the set's
 * shared item count. Strings are converted between code page 1252 and the section's code page.
 */
#include "server/PropertyValue.h"

#include "base/Win1252.h"
#include "server/PropertyBytes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
// Past the padding of what was read since `start`; padding cut short by the
// end of the value's bytes is forgiven.
size_t SkipPadding(size_t at, size_t start, size_t end)
{
    // Example: with start 10 and at 15, the padding reaches 18, or stops at 17 when `end` is 17.
    const size_t padded = start + (at - start + 3) / 4 * 4;
    return std::min(padded, end);
}

bool IsSigned(DWORD type)
{
    // VT_BOOL counts as signed, so a stored true of 0xFFFF reads as -1.
    switch (type)
    {
    case VT_I1:
    case VT_I2:
    case VT_BOOL:
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
    case VT_I8:
    case VT_CY:
        return true;
    default:
        return false;
    }
}
} // namespace

// Zero for every counted, vector or unsized type; the reader and GetInteger use this to tell
// scalars apart.
size_t CPropertyValue::ScalarSize(DWORD type)
{
    switch (type)
    {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
    case VT_FILETIME:
        return 8;
    case VT_CLSID:
        return 16;
    default:
        return 0;
    }
}

// Bytes per counted unit: VT_LPWSTR counts 2-byte characters and the others count bytes; 0 for
// types without a count.
size_t CPropertyValue::CountUnit(DWORD type)
{
    switch (type)
    {
    case VT_LPSTR:
    case VT_BSTR:
    case VT_BLOB:
    case VT_BLOB_OBJECT:
    case VT_CF:
    case VT_STREAM:
    case VT_STORAGE:
    case VT_STREAMED_OBJECT:
    case VT_STORED_OBJECT:
        return 1;
    case VT_LPWSTR:
        return 2;
    default:
        return 0;
    }
}

CPropertyValue CPropertyValue::Integer(DWORD type, std::int64_t value)
{
    CPropertyValue result;
    result.m_type = type;
    // Only the low bytes are kept: VT_I2 with -535 stores E9 FD, and a type of no fixed size gets
    // no bytes.
    const size_t size = std::min<size_t>(ScalarSize(type), 8);
    for (size_t i = 0; i < size; ++i)
        result.m_bytes.push_back(static_cast<BYTE>(static_cast<std::uint64_t>(value) >> (8 * i)));
    return result;
}

CPropertyValue CPropertyValue::Real(DWORD type, double value)
{
    CPropertyValue result;
    result.m_type = type;
    std::uint64_t bits = 0;
    if (type == VT_R4)
    {
        // VT_R4 is narrowed to a float first; every other type takes the double's bits, cut to its
        // scalar size.
        const float single = static_cast<float>(value);
        std::uint32_t singleBits = 0;
        std::memcpy(&singleBits, &single, sizeof single);
        bits = singleBits;
    }
    else
    {
        std::memcpy(&bits, &value, sizeof value);
    }
    for (size_t i = 0; i < ScalarSize(type); ++i)
        result.m_bytes.push_back(static_cast<BYTE>(bits >> (8 * i)));
    return result;
}

CPropertyValue CPropertyValue::Text(DWORD type, const CString& text, WORD codePage)
{
    // VT_LPWSTR is always UTF-16, whatever the section's code page.
    return Bytes(type, EncodeText(text, type == VT_LPWSTR ? kCodePageUnicode : codePage));
}

CPropertyValue CPropertyValue::Bytes(DWORD type, std::vector<BYTE> bytes)
{
    CPropertyValue result;
    result.m_type = type;
    result.m_bytes = std::move(bytes);
    return result;
}

CPropertyValue CPropertyValue::Vector(DWORD elementType, std::vector<CPropertyValue> elements)
{
    CPropertyValue result;
    result.m_type = VT_VECTOR | elementType;
    result.m_elements = std::move(elements);
    return result;
}

CPropertyValue CPropertyValue::Raw(const BYTE* data, size_t at, size_t end)
{
    CPropertyValue result;
    result.m_bRaw = true;
    if (end > at)
        result.m_bytes.assign(data + at, data + end);
    if (result.m_bytes.size() >= 4)
        result.m_type = propertybytes::Le32(result.m_bytes.data());
    return result;
}

std::int64_t CPropertyValue::GetInteger() const
{
    const size_t size = std::min<size_t>(m_bytes.size(), 8);
    if (m_bRaw || IsVector() || size == 0 || ScalarSize(m_type) == 0)
        return 0;
    std::uint64_t bits = 0;
    for (size_t i = 0; i < size; ++i)
        bits |= static_cast<std::uint64_t>(m_bytes[i]) << (8 * i);
    // Sign extension: VT_I2 bytes E9 FD read as -535, while VT_UI2 reads the same bytes as 65001.
    if (IsSigned(m_type) && size < 8 && (bits >> (8 * size - 1)) != 0)
        bits |= ~std::uint64_t{0} << (8 * size);
    return static_cast<std::int64_t>(bits);
}

bool CPropertyValue::IsInteger() const
{
    switch (m_type)
    {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_FILETIME:
        // Counts only when the bytes are exactly the type's size; VT_CY and VT_ERROR are not
        // integers here, though GetInteger reads them.
        return !m_bRaw && m_bytes.size() == ScalarSize(m_type);
    default:
        return false;
    }
}

double CPropertyValue::GetReal() const
{
    if (m_bRaw || m_bytes.size() != ScalarSize(m_type))
        return 0;
    if (m_type == VT_R4)
    {
        float single = 0;
        std::memcpy(&single, m_bytes.data(), sizeof single);
        return single;
    }
    if (m_type == VT_R8 || m_type == VT_DATE)
    {
        double value = 0;
        std::memcpy(&value, m_bytes.data(), sizeof value);
        return value;
    }
    // Any other scalar of the right size, integers among them, reads through GetInteger.
    return static_cast<double>(GetInteger());
}

bool CPropertyValue::IsText() const
{
    return !m_bRaw && (m_type == VT_LPSTR || m_type == VT_BSTR || m_type == VT_LPWSTR);
}

CString CPropertyValue::GetText(WORD codePage) const
{
    if (!IsText())
        return CString();
    return DecodeText(m_bytes, m_type == VT_LPWSTR ? kCodePageUnicode : codePage);
}

std::vector<BYTE> CPropertyValue::EncodeText(const CString& text, WORD codePage)
{
    const std::string_view bytes(text.GetString(), static_cast<size_t>(text.GetLength()));
    std::vector<BYTE> out;
    // Each program byte becomes one UTF-16 unit through code page 1252, followed by a two-byte
    // terminator; other code pages end with one zero byte.
    if (codePage == kCodePageUnicode)
    {
        // Every character of the program's code page lies in the first plane.
        for (const char c : bytes)
        {
            const char32_t point = Win1252ToCodePoint(static_cast<unsigned char>(c));
            out.push_back(static_cast<BYTE>(point));
            out.push_back(static_cast<BYTE>(point >> 8));
        }
        out.push_back(0);
        out.push_back(0);
        return out;
    }
    // Only UTF-8 is converted; every other code page takes the program's bytes as they are.
    const std::string encoded =
        codePage == kCodePageUtf8 ? Win1252ToUtf8(bytes) : std::string(bytes);
    out.assign(encoded.begin(), encoded.end());
    out.push_back(0);
    return out;
}

CString CPropertyValue::DecodeText(const std::vector<BYTE>& bytes, WORD codePage)
{
    if (codePage == kCodePageUnicode)
    {
        std::string text;
        // Reads whole units up to the first zero; an odd last byte is dropped.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            const char32_t unit = static_cast<char32_t>(bytes[i] | (bytes[i + 1] << 8));
            if (unit == 0)
                break;
            const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
            // A high surrogate with a unit after it takes that unit along, so the pair gives one
            // '?'; any other surrogate gives one '?' on its own.
            if (surrogate && unit <= 0xDBFF && i + 3 < bytes.size())
                i += 2; // a pair: one character outside the code page
            text.push_back(surrogate ? '?' : CodePointToWin1252(unit));
        }
        return CString(text.c_str(), static_cast<int>(text.size()));
    }
    // 8-bit text ends at the first zero byte, or at the end of the bytes when there is none.
    const auto nul = std::find(bytes.begin(), bytes.end(), BYTE{0});
    std::string text(bytes.begin(), nul);
    if (codePage == kCodePageUtf8)
        text = Utf8ToWin1252(text);
    return CString(text.c_str(), static_cast<int>(text.size()));
}

void CPropertyValue::WriteContent(std::vector<BYTE>& out) const
{
    if (IsVector())
    {
        propertybytes::Put32(out, static_cast<DWORD>(m_elements.size()));
        // Variant elements carry their own type word and padding; other elements are written as
        // their content only.
        const bool variants = (m_type & ~DWORD{VT_VECTOR}) == VT_VARIANT;
        for (const CPropertyValue& element : m_elements)
        {
            if (variants)
                element.Write(out);
            else
                element.WriteContent(out);
        }
        return;
    }
    if (const size_t unit = CountUnit(m_type); unit != 0)
    {
        // Padding is counted from after the count: "ab" with its terminator writes count 3, then
        // three bytes and one zero.
        const size_t start = out.size() + 4;
        propertybytes::Put32(out, static_cast<DWORD>(m_bytes.size() / unit));
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
        propertybytes::Pad(out, start);
        return;
    }
    // Scalars, and types with no content, write only their bytes; Write pads after them.
    out.insert(out.end(), m_bytes.begin(), m_bytes.end());
}

void CPropertyValue::Write(std::vector<BYTE>& out) const
{
    const size_t start = out.size();
    if (m_bRaw)
    {
        // Raw bytes go back exactly as read, then are padded.
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
    }
    else
    {
        propertybytes::Put32(out, m_type);
        WriteContent(out);
    }
    propertybytes::Pad(out, start);
}

bool CPropertyValue::ReadContent(const BYTE* data, size_t& at, size_t end, DWORD type,
                                 CPropertyValue& value, bool inVector, size_t& items)
{
    value = CPropertyValue();
    value.m_type = type;
    if (type == VT_EMPTY || type == VT_NULL)
        return true;
    if ((type & VT_VECTOR) != 0)
    {
        const DWORD element = type & ~DWORD{VT_VECTOR};
        const bool variants = element == VT_VARIANT;
        // The least number of bytes one element takes: its scalar size, or 4 for a count or for a
        // variant's type word; a type with neither is refused.
        const size_t least = variants ? 4
                                      : (ScalarSize(element) != 0 ? ScalarSize(element)
                                         : CountUnit(element)     ? 4
                                                                  : 0);
        // `inVector` refuses a vector inside a vector, and so also a vector inside a variant
        // element.
        if (inVector || least == 0 || end - at < 4)
            return false;
        const DWORD count = propertybytes::Le32(data + at);
        at += 4;
        // Each element takes at least `least` bytes: a count the bytes
        // cannot hold is damage, refused before anything is allocated, as
        // is one past what a set may hold in all.
        if (count > (end - at) / least || count > propertybytes::kMaxItems - items)
            return false;
        items += count;
        value.m_elements.resize(count);
        for (CPropertyValue& item : value.m_elements)
        {
            if (!variants)
            {
                if (!ReadContent(data, at, end, element, item, true, items))
                    return false;
                continue;
            }
            const size_t start = at;
            if (end - at < 4)
                return false;
            const DWORD itemType = propertybytes::Le32(data + at);
            at += 4;
            // A variant element may not be a variant itself, nor may its high word be set.
            if (itemType == VT_VARIANT || (itemType & 0xFFFF0000) != 0 ||
                !ReadContent(data, at, end, itemType, item, true, items))
                return false;
            // Each variant element is padded to 4 bytes, counted from where its type word began.
            at = SkipPadding(at, start, end);
        }
        return true;
    }
    if (const size_t size = ScalarSize(type); size != 0)
    {
        if (end - at < size)
            return false;
        value.m_bytes.assign(data + at, data + at + size);
        at += size;
        return true;
    }
    const size_t unit = CountUnit(type);
    if (unit == 0 || end - at < 4)
        return false;
    const DWORD count = propertybytes::Le32(data + at);
    at += 4;
    // The check uses division, so a huge count cannot overflow: VT_LPWSTR with count 5 needs 10
    // bytes.
    if (count > (end - at) / unit)
        return false;
    const size_t start = at;
    value.m_bytes.assign(data + at, data + at + count * unit);
    at = SkipPadding(at + count * unit, start, end);
    return true;
}

bool CPropertyValue::Read(const BYTE* data, size_t at, size_t end, CPropertyValue& value,
                          size_t& items)
{
    // `end < at` is refused first, because `end - at` would otherwise wrap.
    if (end < at || end - at < 4)
        return false;
    const DWORD type = propertybytes::Le32(data + at);
    // The type is a word; the word after it is padding, and a value whose
    // padding holds anything is kept as it is.
    if ((type & 0xFFFF0000) != 0 || type == VT_VARIANT)
        return false;
    size_t pos = at + 4;
    // The content is read into a temporary, so `value` is left as it was when the read fails.
    CPropertyValue read;
    if (!ReadContent(data, pos, end, type, read, false, items))
        return false;
    value = std::move(read);
    return true;
}
