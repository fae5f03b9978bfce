/*
 * Reads Intel HEX text into a fixed 8192-byte image, from a file (Load) or from a string
 * (LoadText). Both feed each line to ParseRecord until a record fails or the end-of-file record
 * sets m_endOfFile, which both loops watch and both reset first. ParseRecord checks the marker and
 * type and hands data records to ParseDataRecord, which decodes, bounds-checks, stores and
 * checksums them. Every refusal is shown through Report before false is returned.
 */
#include "instruments/IntelHexFile.h"

#include "base/FileException.h"
#include "base/MessageBox.h"

#include <optional>

namespace
{

constexpr const char* kNoMarker = "Unable to locate a record marker in the following line: ";
constexpr const char* kUnsupportedType =
    "The following record type is not supported by this program: ";
constexpr const char* kMissingEof = "End of file found before encountering EOF record.";

constexpr char kRecordMarker = ':';
constexpr int kCountAt = 1;
constexpr int kAddressAt = 3;
constexpr int kTypeAt = 7;
constexpr int kDataAt = 9;
constexpr int kDataRecord = 0;
constexpr int kEndOfFileRecord = 1;

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// The byte of the two hexadecimal digits at `at`; none when the line ends
// before them or they are not hexadecimal.
std::optional<BYTE> HexPair(const CString& line, int at)
{
    if (at < 0 || at + 2 > line.GetLength())
        return std::nullopt;
    const int high = HexDigit(line[at]);
    const int low = HexDigit(line[at + 1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<BYTE>(high << 4 | low);
}

CString OutOfRange(const CString& line)
{
    return "The data for record '" + line + "' falls outside the allowable range.";
}

CString Corrupt(const CString& line)
{
    return "Invalid checksum for record '" + line + "'. The hex file may be corrupt.";
}

CString CannotOpen(const CString& path)
{
    return "Unable to open file '" + path +
           "'. Please make sure the file exists and it's not open by other programs.";
}

} // namespace

CIntelHexFile::CIntelHexFile() = default;

void CIntelHexFile::Report(const CString& text) const
{
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

bool CIntelHexFile::Load(const CString& path)
{
    m_endOfFile = false;
    if (!Open(path, modeRead | typeText))
    {
        Report(CannotOpen(path));
        return false;
    }
    bool loaded = false;
    try
    {
        CString line;
        bool parsed = true;
        // The loop ends at the first refused record, right after the end-of-file record (so later
        // lines stay unread), or when ReadString finds no more lines.
        while (parsed && !m_endOfFile && ReadString(line))
            parsed = ParseRecord(line);
        // A failed record was already reported, so the missing-EOF message appears only when every
        // line parsed.
        if (parsed && !m_endOfFile)
            Report(kMissingEof);
        loaded = parsed && m_endOfFile;
    }
    catch (const CFileException&)
    {
        // A file that opens but cannot be read (a folder, a vanished disk).
        Report(CannotOpen(path));
        loaded = false;
    }
    // Reached after a successful open on every path, the exception included, so the file is closed
    // before returning.
    Abort();
    return loaded;
}

bool CIntelHexFile::LoadText(const CString& text)
{
    m_endOfFile = false;
    const std::string_view all = text.view();
    std::size_t start = 0;
    while (!m_endOfFile && start < all.size())
    {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!ParseRecord(CString(line)))
            return false;
        // Steps past the LF. A trailing LF leaves start equal to the size, so no empty extra line
        // is parsed; a last line without LF makes start pass the size.
        start = end + 1;
    }
    if (!m_endOfFile)
    {
        Report(kMissingEof);
        return false;
    }
    return true;
}

bool CIntelHexFile::ParseRecord(const CString& record)
{
    CString line = record;
    line.Trim();
    if (line.IsEmpty())
        return true;
    if (line[0] != kRecordMarker)
    {
        Report(kNoMarker + line);
        return false;
    }
    // Nine characters hold the marker, count, address and type; anything shorter has no type to
    // read.
    if (line.GetLength() < kDataAt)
    {
        Report(Corrupt(line));
        return false;
    }
    const std::optional<BYTE> type = HexPair(line, kTypeAt);
    if (type && *type == kEndOfFileRecord)
    {
        m_endOfFile = true;
        return true;
    }
    if (!type || *type != kDataRecord)
    {
        Report(kUnsupportedType + line.Mid(kTypeAt, 2));
        return false;
    }
    return ParseDataRecord(line);
}

bool CIntelHexFile::ParseDataRecord(const CString& line)
{
    const std::optional<BYTE> count = HexPair(line, kCountAt);
    const std::optional<BYTE> addressHigh = HexPair(line, kAddressAt);
    const std::optional<BYTE> addressLow = HexPair(line, kAddressAt + 2);
    if (!count || !addressHigh || !addressLow)
    {
        Report(Corrupt(line));
        return false;
    }
    const std::size_t address = static_cast<std::size_t>(*addressHigh) << 8 | *addressLow;
    // Refused unless address + count is below 8192, e.g. address 0x1FF0 with 32 bytes gives 8208.
    if (address + *count >= kImageCapacity)
    {
        Report(OutOfRange(line));
        return false;
    }
    // Data digits start at 9, two per byte, so for count 3 the checksum sits at 15 and the line
    // needs at least 17 characters.
    const int checksumAt = kDataAt + 2 * *count;
    if (line.GetLength() < checksumAt + 2)
    {
        Report(Corrupt(line));
        return false;
    }
    // All record bytes, the type (0) included, plus the checksum must sum to 0 mod 256: for
    // ":0300300002337A1E" the bytes sum to 0xE2, and 0xE2 + 0x1E = 0x100 gives 0.
    BYTE sum = static_cast<BYTE>(*count + *addressHigh + *addressLow + kDataRecord);
    for (int i = 0; i < *count; ++i)
    {
        const std::optional<BYTE> data = HexPair(line, kDataAt + 2 * i);
        if (!data)
        {
            Report(Corrupt(line));
            return false;
        }
        const std::size_t at = address + static_cast<std::size_t>(i);
        // Bytes are stored as decoded, so a record that then fails its checksum has already
        // written its data into the image.
        m_image[at] = *data;
        sum = static_cast<BYTE>(sum + *data);
    }
    const std::optional<BYTE> checksum = HexPair(line, checksumAt);
    if (!checksum || static_cast<BYTE>(sum + *checksum) != 0)
    {
        Report(Corrupt(line));
        return false;
    }
    return true;
}
