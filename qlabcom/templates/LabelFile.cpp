/*
 * Saves and loads a label as a compound file through libgsf. Save serializes the pages with
 * WriteContents into a "Contents" stream and adds a summary-information stream built by
 * SummaryInformation. Load opens the compound file, reads the Contents stream into memory whole
 * and hands it to ReadContents, which rebuilds m_pages. WriteContents and ReadContents must agree
 * on the archive layout: magic, version, merge-field names, a zero bindings word, the current
 * page, the page count, four zero dwords, then each page's number as text followed by the page's
 * own record. Failures return false with text in error.
 */
#include "templates/LabelFile.h"

#include "base/Archive.h"
#include "base/ArchiveException.h"
#include "base/FileException.h"
#include "base/MemFile.h"
#include "objects/RecordIo.h"

#include <gsf/gsf.h>

#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* kContents = "Contents";
constexpr const char* kSummary = "\005SummaryInformation";

// The summary information property set: byte order, format, system, no
// class, one section of the summary format id with the code page, the
// revision, the page count and the application's name.
std::vector<BYTE> SummaryInformation()
{
    std::vector<BYTE> out;
    // Writes a WORD little-endian, so 0x1068 becomes the bytes 0x68, 0x10.
    auto w = [&](WORD v)
    {
        out.push_back(static_cast<BYTE>(v));
        out.push_back(static_cast<BYTE>(v >> 8));
    };
    // Writes a DWORD as two little-endian words, low word first, giving its four bytes from lowest
    // to highest.
    auto d = [&](DWORD v)
    {
        w(static_cast<WORD>(v));
        w(static_cast<WORD>(v >> 16));
    };
    w(0xFFFE);
    w(0);
    d(0x00020005);
    for (int i = 0; i < 16; ++i)
        out.push_back(0);
    d(1);
    d(0xF29F85E0);
    w(0x4FF9);
    w(0x1068);
    for (BYTE b : {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9})
        out.push_back(b);
    // The header so far is 8 + 16 + 4 + 16 = 44 bytes, so the section starts at byte 48, right
    // after this offset field.
    d(48);

    struct Property
    {
        DWORD id;
        std::vector<BYTE> value;
    };
    // A string value is the type tag 30, its length including the terminating null, then the
    // bytes, zero-padded to a multiple of four: "Tagkit" gives 4 + 4 + 7 = 15 bytes, padded to 16.
    auto lpstr = [](const char* text)
    {
        std::vector<BYTE> v;
        const DWORD length = static_cast<DWORD>(std::strlen(text) + 1);
        for (DWORD x : {DWORD{30}, length})
            for (int i = 0; i < 4; ++i)
                v.push_back(static_cast<BYTE>(x >> (8 * i)));
        v.insert(v.end(), text, text + length);
        while (v.size() % 4)
            v.push_back(0);
        return v;
    };
    const std::vector<Property> properties = {
        {1, {2, 0, 0, 0, 0xE4, 0x04, 0, 0}}, // code page 1252 (VT_I2)
        {9, lpstr("1")},
        {14, {3, 0, 0, 0, 1, 0, 0, 0}}, // one page (VT_I4)
        {18, lpstr("Tagkit")},
    };
    // The section begins with its size and count (8 bytes) and one id/offset pair per property;
    // with four properties the values start at 40, and the section size comes to 40 + 8 + 12 + 8 +
    // 16 = 84.
    DWORD offset = 8 + 8 * static_cast<DWORD>(properties.size());
    DWORD size = offset;
    for (const Property& p : properties)
        size += static_cast<DWORD>(p.value.size());
    d(size);
    d(static_cast<DWORD>(properties.size()));
    // Offsets count from the section's start, and each value follows the one before it, in the
    // order the values are appended below.
    for (const Property& p : properties)
    {
        d(p.id);
        d(offset);
        offset += static_cast<DWORD>(p.value.size());
    }
    for (const Property& p : properties)
        out.insert(out.end(), p.value.begin(), p.value.end());
    return out;
}

bool WriteChild(GsfOutfile* outfile, const char* name, const std::vector<BYTE>& bytes)
{
    GsfOutput* child = gsf_outfile_new_child(outfile, name, FALSE);
    if (child == nullptr)
        return false;
    // Closing runs only after a successful write, but the child is released either way.
    const bool ok = gsf_output_write(child, bytes.size(), bytes.data()) && gsf_output_close(child);
    g_object_unref(child);
    return ok;
}

// Frees the GError it is given, so the caller must not use it afterwards; a null error yields the
// fallback text.
CString TakeError(GError* error, const char* fallback)
{
    CString text(error ? error->message : fallback);
    if (error)
        g_error_free(error);
    return text;
}
} // namespace

std::vector<BYTE> LabelFile::WriteContents() const
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // ReadContents sets the same rule; both sides must match for strings to read back.
        ar.SetStringRule(CArchive::StringRule::older);
        ar << kMagic << kVersion;
        ar.WriteCount(0); // merge-field names
        // ReadContents rejects any value other than zero here with a badClass exception.
        ar << WORD{0};    // no merge bindings
        ar << m_strCurrentPage << static_cast<DWORD>(m_pages.size());
        for (int i = 0; i < 4; ++i)
            ar << DWORD{0};
        for (const auto& page : m_pages)
        {
            CString number;
            // The number is written as decimal text and read back with atoi, so text that is not a
            // number loads as page 0.
            number.Format("%d", page->m_nNumber);
            ar << number;
            page->Serialize(ar);
        }
        ar << DWORD{0}; // no embedded items
        ar.Close();
    }
    // The archive is closed in the inner scope before the buffer is copied, so everything it
    // buffered has reached the file.
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

void LabelFile::ReadContents(const std::vector<BYTE>& bytes)
{
    using namespace labelrecord;
    // The copy gives CMemFile a buffer of its own; an empty input passes null with size 0.
    std::vector<BYTE> copy(bytes);
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetStringRule(CArchive::StringRule::older);
    const WORD magic = LoadWord(ar);
    const WORD version = LoadWord(ar);
    // Only the older 0x0400 version and kVersion are accepted; only kVersion carries the
    // merge-field names, which are read and dropped.
    if (magic != kMagic || (version != 0x0400 && version != kVersion))
        ThrowBadIndex(ar);
    if (version == kVersion)
    {
        const DWORD_PTR names = ar.ReadCheckedCount(1);
        for (DWORD_PTR i = 0; i < names; ++i)
        {
            CString name;
            ar >> name;
        }
    }
    if (LoadWord(ar) != 0)
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName.GetString());
    ar >> m_strCurrentPage;
    const DWORD count = LoadDword(ar);
    ar.RequireAvailable(count, 8);
    for (int i = 0; i < 4; ++i)
        LoadDword(ar);
    // Pages are cleared only after the header has been read, so a bad header leaves the old pages,
    // while a page that fails part way leaves those already read.
    m_pages.clear();
    for (DWORD i = 0; i < count; ++i)
    {
        CString number;
        ar >> number;
        auto page = std::make_unique<LabelPage>(std::atoi(number.GetString()));
        page->Serialize(ar);
        m_pages.push_back(std::move(page));
    }
}

bool LabelFile::Save(const CString& path, CString& error) const
{
    const std::vector<BYTE> contents = WriteContents();
    GError* gerror = nullptr;
    GsfOutput* output = gsf_output_stdio_new(path.GetString(), &gerror);
    if (output == nullptr)
    {
        error = TakeError(gerror, "the file cannot be created");
        return false;
    }
    GsfOutfile* outfile = gsf_outfile_msole_new(output);
    // The summary stream is written only if the contents stream succeeded.
    bool ok = WriteChild(outfile, kContents, contents) &&
              WriteChild(outfile, kSummary, SummaryInformation());
    // The compound file is closed even after a failed child, and its close result also decides ok.
    ok = gsf_output_close(GSF_OUTPUT(outfile)) && ok;
    g_object_unref(outfile);
    g_object_unref(output);
    if (!ok)
        error = "the label file could not be written";
    return ok;
}

bool LabelFile::Load(const CString& path, CString& error)
{
    GError* gerror = nullptr;
    GsfInput* input = gsf_input_stdio_new(path.GetString(), &gerror);
    if (input == nullptr)
    {
        error = TakeError(gerror, "the file cannot be opened");
        return false;
    }
    GsfInfile* infile = gsf_infile_msole_new(input, &gerror);
    g_object_unref(input);
    if (infile == nullptr)
    {
        error = TakeError(gerror, "not a label file");
        return false;
    }
    GsfInput* contents = gsf_infile_child_by_name(infile, kContents);
    g_object_unref(infile);
    if (contents == nullptr)
    {
        error = "the label file has no contents";
        return false;
    }
    const gsf_off_t size = gsf_input_size(contents);
    // A negative size is taken as zero; an empty stream skips the read and goes straight to
    // ReadContents.
    std::vector<BYTE> bytes(static_cast<size_t>(std::max<gsf_off_t>(size, 0)));
    const bool read =
        bytes.empty() || gsf_input_read(contents, bytes.size(), bytes.data()) != nullptr;
    g_object_unref(contents);
    if (!read)
    {
        error = "the label file's contents cannot be read";
        return false;
    }
    // Only archive exceptions are turned into an error text here; any other exception propagates
    // to the caller.
    try
    {
        ReadContents(bytes);
    }
    catch (const CArchiveException& e)
    {
        e.GetErrorMessage(error);
        return false;
    }
    return true;
}
