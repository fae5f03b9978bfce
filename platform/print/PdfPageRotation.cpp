/*
 * Adds a /Rotate entry to chosen page dictionaries of a Cairo-written PDF, held as bytes or in a
 * file. ReadCrossReference finds the single xref table through startxref. PageObjects follows the
 * trailer's /Root to its /Pages and reads the /Kids in order. ApplyToBytes then plans each
 * insertion, rewrites every in-use xref offset and the startxref number to where they will stand,
 * and only then inserts the text; Apply reads the whole file and writes it back once the bytes are
 * rewritten.
 */
#include "print/PdfPageRotation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace
{
// The number after `key` in `text` from `from` on (as "/Root 11 0 R"); -1
// when there is none.
long NumberAfter(const std::string& text, const std::string& key, std::size_t from,
                 std::size_t to = std::string::npos)
{
    // The key must start before `to` when a bound is given. strtol skips the blanks after the key,
    // and an end pointer that did not move means no digits followed, so "/Root R" answers -1.
    const std::size_t at = text.find(key, from);
    if (at == std::string::npos || (to != std::string::npos && at >= to))
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text.c_str() + at + key.size(), &end, 10);
    return end == text.c_str() + at + key.size() ? -1 : value;
}

struct CrossReference
{
    std::size_t tableAt = 0;                  // where "xref" starts
    std::map<long, std::size_t> objectOffset; // object number -> offset
    // Where each in-use entry's ten offset digits stand in the file.
    std::map<long, std::size_t> entryAt;
};

bool ReadCrossReference(const std::string& pdf, CrossReference& xref)
{
    const std::size_t start = pdf.rfind("startxref");
    if (start == std::string::npos)
        return false;
    // strtol starts right after the nine letters of "startxref" and skips the line end before the
    // number; the offset must land on the word "xref".
    const long tableAt = std::strtol(pdf.c_str() + start + 9, nullptr, 10);
    if (tableAt <= 0 || static_cast<std::size_t>(tableAt) >= pdf.size() ||
        pdf.compare(static_cast<std::size_t>(tableAt), 4, "xref") != 0)
        return false;
    xref.tableAt = static_cast<std::size_t>(tableAt);
    std::istringstream in(pdf.substr(xref.tableAt + 4));
    long first = 0;
    long count = 0;
    // One subsection, as Cairo writes it.
    if (!(in >> first >> count) || first != 0 || count <= 0)
        return false;
    // The first newline ends the "xref" line and the second ends the "0 count" line, so `line`
    // stands on the newline just before entry 0.
    std::size_t line = pdf.find('\n', xref.tableAt + 4);
    line = line == std::string::npos ? line : pdf.find('\n', line + 1);
    for (long number = 0; number < count; ++number)
    {
        if (line == std::string::npos || line + 20 > pdf.size())
            return false;
        const std::size_t entry = line + 1;
        // "nnnnnnnnnn ggggg n" and a two-character line end: 20 bytes.
        if (pdf[entry + 10] != ' ' || pdf[entry + 16] != ' ')
            return false;
        if (pdf[entry + 17] == 'n')
        {
            // Free ('f') entries are skipped, so only in-use objects get an offset and a place to
            // rewrite.
            xref.objectOffset[number] = std::strtoul(pdf.c_str() + entry, nullptr, 10);
            xref.entryAt[number] = entry;
        }
        // For an entry at 100, the digits take 100-109, the blanks 110 and 116, the type 117 and
        // the line end 118-119; 119 is again the newline before the next entry, as the loop
        // expects.
        line = entry + 19;
    }
    return true;
}

// The dictionary text of object `number` (from its "<<" to its "endobj").
bool ObjectBody(const std::string& pdf, const CrossReference& xref, long number,
                std::size_t& dictAt, std::size_t& end)
{
    const auto found = xref.objectOffset.find(number);
    if (found == xref.objectOffset.end() || found->second >= pdf.size())
        return false;
    // Only generation 0 is accepted: the offset must begin with exactly "N 0 obj".
    const std::string header = std::to_string(number) + " 0 obj";
    if (pdf.compare(found->second, header.size(), header) != 0)
        return false;
    dictAt = pdf.find("<<", found->second);
    end = pdf.find("endobj", found->second);
    return dictAt != std::string::npos && end != std::string::npos && dictAt < end;
}

// The page objects in page order: the /Kids of the root's /Pages (Cairo
// writes one level).
bool PageObjects(const std::string& pdf, const CrossReference& xref, std::vector<long>& pages)
{
    const std::size_t trailer = pdf.find("trailer", xref.tableAt);
    const long root = NumberAfter(pdf, "/Root ", trailer == std::string::npos ? 0 : trailer);
    std::size_t dictAt = 0;
    std::size_t end = 0;
    if (root < 0 || !ObjectBody(pdf, xref, root, dictAt, end))
        return false;
    const long tree = NumberAfter(pdf, "/Pages ", dictAt, end);
    if (tree < 0 || !ObjectBody(pdf, xref, tree, dictAt, end))
        return false;
    const std::size_t kids = pdf.find("/Kids", dictAt);
    if (kids == std::string::npos || kids >= end)
        return false;
    const std::size_t open = pdf.find('[', kids);
    const std::size_t close = pdf.find(']', kids);
    if (open == std::string::npos || close == std::string::npos || close > end)
        return false;
    std::istringstream in(pdf.substr(open + 1, close - open - 1));
    long number = 0;
    long generation = 0;
    std::string reference;
    // The array holds "n g R" triples; reading stops at the first token that is not a number, and
    // only triples ending in R count.
    while (in >> number >> generation >> reference)
        if (reference == "R")
            pages.push_back(number);
    return true;
}
} // namespace

bool PdfPageRotation::ApplyToBytes(std::string& pdf, const std::vector<int>& rotations,
                                   CString& error)
{
    // When there is nothing to turn, as with {0, 360, -720}, the bytes are left untouched and no
    // parsing is tried, so an unexpected layout fails only when a turn is asked for.
    if (std::none_of(rotations.begin(), rotations.end(), [](int r) { return r % 360 != 0; }))
        return true;
    CrossReference xref;
    std::vector<long> pages;
    if (!ReadCrossReference(pdf, xref) || !PageObjects(pdf, xref, pages))
    {
        error = "The PDF file is not laid out as expected; its pages are not turned.";
        return false;
    }
    // Where each entry goes, after its page dictionary's "<<".
    std::map<std::size_t, std::string> insertions;
    for (std::size_t i = 0; i < pages.size() && i < rotations.size(); ++i)
    {
        // Brings any count of turns into 0-359, negatives included: -90 gives (-90+360)%360 = 270,
        // and 450 gives 90.
        const int degrees = ((rotations[i] % 360) + 360) % 360;
        if (degrees == 0)
            continue;
        std::size_t dictAt = 0;
        std::size_t end = 0;
        // A turn that is not a quarter, or a page that already has /Rotate anywhere before its
        // endobj, fails the whole call before any byte is changed.
        if (degrees % 90 != 0 || !ObjectBody(pdf, xref, pages[i], dictAt, end) ||
            pdf.find("/Rotate", dictAt) < end)
        {
            error = "A page of the PDF file cannot be turned.";
            return false;
        }
        insertions[dictAt + 2] = " /Rotate " + std::to_string(degrees);
    }
    // Each offset moves by what was inserted before it.
    auto shift = [&insertions](std::size_t offset)
    {
        std::size_t moved = offset;
        for (const auto& [at, text] : insertions)
            if (at <= offset)
                moved += text.size();
        return moved;
    };
    // Ten digits stay ten digits, so these replacements move no later position, entryAt included.
    // After one 11-byte " /Rotate 90" at 300, an object at 500 is written as 0000000511.
    for (const auto& [number, entry] : xref.entryAt)
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%010zu", shift(xref.objectOffset[number]));
        pdf.replace(entry, 10, digits);
    }
    // The startxref number may gain a digit; it is rewritten before the insertions, whose
    // positions all lie ahead of it.
    const std::size_t start = pdf.rfind("startxref");
    const std::size_t numberAt = pdf.find_first_of("0123456789", start + 9);
    const std::size_t numberEnd = pdf.find_first_not_of("0123456789", numberAt);
    pdf.replace(numberAt, numberEnd - numberAt, std::to_string(shift(xref.tableAt)));
    // Back to front, so that the positions still hold.
    for (auto it = insertions.rbegin(); it != insertions.rend(); ++it)
        pdf.insert(it->first, it->second);
    return true;
}

bool PdfPageRotation::Apply(const CString& path, const std::vector<int>& rotations, CString& error)
{
    if (std::none_of(rotations.begin(), rotations.end(), [](int r) { return r % 360 != 0; }))
        return true;
    const std::string file = path.ToUtf8();
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        error = "The PDF file " + path + " cannot be read.";
        return false;
    }
    std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (!ApplyToBytes(pdf, rotations, error))
        return false;
    // The file is opened for writing only after ApplyToBytes succeeded, so a layout failure leaves
    // it as it was.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out.write(pdf.data(), static_cast<std::streamsize>(pdf.size())) || !out.flush())
    {
        error = "The PDF file " + path + " cannot be written.";
        return false;
    }
    return true;
}
