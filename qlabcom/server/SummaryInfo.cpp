#include "server/SummaryInfo.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr WORD VT_I2_ = 2, VT_I4_ = 3, VT_LPSTR_ = 30, VT_FILETIME_ = 64;
constexpr BYTE kFormatId[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr DWORD kPrivateId = 0x80000002;

struct Writer
{
    std::vector<BYTE> out;
    void W(WORD v)
    {
        out.push_back(static_cast<BYTE>(v));
        out.push_back(static_cast<BYTE>(v >> 8));
    }
    void D(DWORD v)
    {
        W(static_cast<WORD>(v));
        W(static_cast<WORD>(v >> 16));
    }
    void Q(std::uint64_t v)
    {
        D(static_cast<DWORD>(v));
        D(static_cast<DWORD>(v >> 32));
    }
    void Pad()
    {
        while (out.size() % 4)
            out.push_back(0);
    }
};

struct Reader
{
    const std::vector<BYTE>& bytes;
    bool Has(size_t at, size_t n) const { return at <= bytes.size() && bytes.size() - at >= n; }
    DWORD D(size_t at) const
    {
        return static_cast<DWORD>(bytes[at]) | (static_cast<DWORD>(bytes[at + 1]) << 8) |
               (static_cast<DWORD>(bytes[at + 2]) << 16) |
               (static_cast<DWORD>(bytes[at + 3]) << 24);
    }
    WORD W(size_t at) const { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); }
};
} // namespace

std::uint64_t CSummaryInfo::Now()
{
    using namespace std::chrono;
    const auto since1970 =
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return static_cast<std::uint64_t>(since1970) + 116444736000000000ULL;
}

void CSummaryInfo::StartNew(const CString& appName)
{
    m_clockStart = Now();
    m_created = m_clockStart;
    m_nPages = 1;
    m_strAppName = appName;
    m_strRevision = "0";
}

void CSummaryInfo::RecordSave()
{
    const std::uint64_t now = Now();
    m_lastSaved = now;
    m_strRevision.Format("%lu", std::strtoul(m_strRevision.GetString(), nullptr, 10) + 1);
    m_strLastAuthor = m_strAuthor;
    if (m_clockStart != 0 && now > m_clockStart)
        m_editTime += now - m_clockStart;
    m_clockStart = now;
}

std::vector<BYTE> CSummaryInfo::Write() const
{
    struct Property
    {
        DWORD id;
        std::vector<BYTE> value;
    };
    auto lpstr = [](const CString& text)
    {
        Writer v;
        v.D(VT_LPSTR_);
        v.D(static_cast<DWORD>(text.GetLength() + 1));
        v.out.insert(v.out.end(), text.GetString(), text.GetString() + text.GetLength() + 1);
        v.Pad();
        return v.out;
    };
    auto i4 = [](LONG value)
    {
        Writer v;
        v.D(VT_I4_);
        v.D(static_cast<DWORD>(value));
        return v.out;
    };
    auto filetime = [](std::uint64_t value)
    {
        Writer v;
        v.D(VT_FILETIME_);
        v.Q(value);
        return v.out;
    };
    Writer codePage;
    codePage.D(VT_I2_);
    codePage.W(1252);
    codePage.W(0);
    const std::vector<Property> properties = {
        {1, codePage.out},
        {2, lpstr(m_strTitle)},
        {3, lpstr(m_strSubject)},
        {4, lpstr(m_strAuthor)},
        {5, lpstr(m_strKeywords)},
        {6, lpstr(m_strComments)},
        {7, lpstr(m_strTemplate)},
        {8, lpstr(m_strLastAuthor)},
        {9, lpstr(m_strRevision)},
        {10, filetime(m_editTime)},
        {11, filetime(0)},
        {12, filetime(m_created)},
        {13, filetime(m_lastSaved)},
        {14, i4(m_nPages)},
        {15, i4(0)},
        {16, i4(0)},
        {18, lpstr(m_strAppName)},
        {kPrivateId, i4(0)},
    };
    Writer w;
    w.W(0xFFFE);
    w.W(0);
    w.D(0x00020006); // system version word with 2 in the high word
    for (int i = 0; i < 16; ++i)
        w.out.push_back(0);
    w.D(1);
    w.out.insert(w.out.end(), std::begin(kFormatId), std::end(kFormatId));
    w.D(48);
    DWORD offset = 8 + 8 * static_cast<DWORD>(properties.size());
    DWORD size = offset;
    for (const Property& p : properties)
        size += static_cast<DWORD>(p.value.size());
    w.D(size);
    w.D(static_cast<DWORD>(properties.size()));
    for (const Property& p : properties)
    {
        w.D(p.id);
        w.D(offset);
        offset += static_cast<DWORD>(p.value.size());
    }
    for (const Property& p : properties)
        w.out.insert(w.out.end(), p.value.begin(), p.value.end());
    return w.out;
}

bool CSummaryInfo::Read(const std::vector<BYTE>& bytes)
{
    const Reader r{bytes};
    if (!r.Has(0, 48) || r.W(0) != 0xFFFE || r.D(24) < 1 ||
        std::memcmp(bytes.data() + 28, kFormatId, 16) != 0)
        return false;
    const size_t section = r.D(44);
    if (!r.Has(section, 8))
        return false;
    const size_t sectionSize = r.D(section);
    const DWORD count = r.D(section + 4);
    if (!r.Has(section, sectionSize) || count > sectionSize / 8 ||
        !r.Has(section + 8, static_cast<size_t>(count) * 8))
        return false;
    const size_t end = section + sectionSize;
    for (DWORD i = 0; i < count; ++i)
    {
        const DWORD id = r.D(section + 8 + i * 8);
        const size_t at = section + r.D(section + 12 + i * 8);
        if (at < section || at > end || end - at < 8)
            continue;
        const DWORD type = r.D(at);
        if (type == VT_LPSTR_)
        {
            const DWORD length = r.D(at + 4);
            if (end - at - 8 < length)
                continue;
            CString text(reinterpret_cast<const char*>(bytes.data() + at + 8),
                         static_cast<int>(length));
            if (const int nul = text.Find('\0'); nul >= 0)
                text = text.Left(nul);
            switch (id)
            {
            case 2:
                m_strTitle = text;
                break;
            case 3:
                m_strSubject = text;
                break;
            case 4:
                m_strAuthor = text;
                break;
            case 5:
                m_strKeywords = text;
                break;
            case 6:
                m_strComments = text;
                break;
            case 7:
                m_strTemplate = text;
                break;
            case 8:
                m_strLastAuthor = text;
                break;
            case 9:
                m_strRevision = text;
                break;
            case 18:
                m_strAppName = text;
                break;
            default:
                break;
            }
        }
        else if (type == VT_I4_ && id == 14)
        {
            m_nPages = static_cast<LONG>(r.D(at + 4));
        }
        else if (type == VT_FILETIME_ && end - at >= 12)
        {
            const std::uint64_t value =
                r.D(at + 4) | (static_cast<std::uint64_t>(r.D(at + 8)) << 32);
            if (id == 10)
                m_editTime = value;
            else if (id == 12)
                m_created = value;
            else if (id == 13)
                m_lastSaved = value;
        }
    }
    return true;
}
