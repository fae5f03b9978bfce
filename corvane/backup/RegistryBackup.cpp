/*
 * Converts the program's registry tree to registry-editor text and back. Export walks the key
 * recursively, writing a header line, one bracketed section per key and one quoted line per string
 * or number value; other value types are left out. Import reads the file (at most 16 MiB), splits
 * it into lines and parses every line into a list of key and value steps, checking the header,
 * that each section lies in the program tree and that each value has a supported type. Only a list
 * that passed whole is replayed, inside a registry transaction that is rolled back on any write
 * failure. A check runs the same read and parse but writes nothing.
 */
#include "backup/RegistryBackup.h"

#include "base/MessageBox.h"
#include "registry/FileUtil.h"
#include "registry/RegistryTransaction.h"

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace
{

// Compared with the untrimmed first line, so only a trailing CR is forgiven there.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00";
constexpr char kRootName[] = "HKEY_CURRENT_USER\\";
// Sections of other roots are passed over by the import, not refused.
constexpr char kSectionPrefix[] = "[HKEY_CURRENT_USER\\";
constexpr char kProgramKey[] = "Software\\ZEM\\Corvane\\";
constexpr char kDwordPrefix[] = "dword:";
constexpr DWORD kNameBufferSize = 4096;
constexpr DWORD kSubkeyBufferSize = 256;
// A settings export is a few kilobytes; anything near this is not one.
constexpr std::size_t kMaxImportSize = 16 * 1024 * 1024;
// Names in messages are cut to this many characters.
constexpr int kMaxNameShown = 64;
// Eight hex digits fill exactly 32 bits, so the parsed number cannot overflow a DWORD: ffffffff is
// the largest.
constexpr int kMaxDwordDigits = 8;

// Each of these is shown once through Fail, and the parse stops there.
constexpr char kHeaderWrong[] =
    "The Corvane registry file is corrupted. The header line is incorrect.";
constexpr char kOutsideTree[] =
    "The Corvane registry file is corrupted. Key is outside Corvane tree.";
constexpr char kCannotCreate[] = "Could not create Corvane registry key.";
constexpr char kNoKey[] = "The Corvane registry file is corrupted. Value appears without a key.";
constexpr char kUnsupported[] = "The Corvane registry file is corrupted. Unsupported value type.";

// Kept apart from other read failures so the user gets a message of its own for an oversized file.
enum class ReadResult
{
    Ok,
    CannotOpen,
    TooLarge
};

// Backslashes are doubled before quotes are escaped; the other order would double the backslash
// just added before each quote. Example: a"b\c becomes a\"b\\c.
CString Escape(CString data)
{
    data.Replace("\\", "\\\\");
    data.Replace("\"", "\\\"");
    return data;
}

// Doubled backslashes are collapsed first, then escaped quotes, in the same order Escape applied
// them.
CString Unescape(CString data)
{
    data.Replace("\\\\", "\\");
    data.Replace("\\\"", "\"");
    return data;
}

// A string value is read whole, however long, and ends at its first zero.
bool ReadString(HKEY key, const char* name, CString& text)
{
    // The first query gets only the byte size; the buffer is one larger and zero-filled, so data
    // stored without a terminating zero still ends. Example: size 5 gives 6 bytes.
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.data()),
                        &size) != ERROR_SUCCESS)
        return false;
    text = buffer.data();
    return true;
}

void ExportValues(HKEY key, CString& output)
{
    // Value names can be longer than the usual buffer; size it for the longest.
    DWORD longestName = 0;
    // The longest name's length excludes its zero, hence the +1; if the query fails it stays 0 and
    // the 4096-character minimum is used.
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    &longestName, nullptr, nullptr, nullptr);
    std::vector<char> name(std::max(kNameBufferSize, longestName + 1));
    for (DWORD index = 0;; ++index)
    {
        // Reset every pass because RegEnumValue overwrites it with the length of the name it
        // returned.
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD type = REG_NONE;
        // Only the name and type are fetched here; the data is read by type below. The loop ends
        // at the first index that fails, normally when no values remain.
        if (RegEnumValue(key, index, name.data(), &nameSize, nullptr, &type, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        if (type == REG_SZ)
        {
            CString data;
            // A string that cannot be read is left out of the export.
            if (ReadString(key, name.data(), data))
                output += "\"" + CString(name.data()) + "\"=\"" + Escape(data) + "\"\n";
        }
        else if (type == REG_DWORD)
        {
            DWORD number = 0;
            DWORD size = sizeof number;
            if (RegQueryValueEx(key, name.data(), nullptr, nullptr,
                                reinterpret_cast<LPBYTE>(&number), &size) == ERROR_SUCCESS &&
                size == sizeof number)
            {
                output += "\"" + CString(name.data()) + "\"=";
                // Eight lower-case hex digits, e.g. 255 becomes dword:000000ff, the form
                // ParseHexDword reads back.
                output.AppendFormat("dword:%08x\n", number);
            }
        }
    }
}

// One line of an import, checked and ready to write.
struct ImportStep
{
    // True for a section line, where `key` holds the path below HKEY_CURRENT_USER; otherwise
    // `name`, `type` and `text` or `number` describe one value.
    bool isKey = false;
    CString key;
    CString name;
    DWORD type = REG_NONE;
    CString text;
    DWORD number = 0;
};

// Accepts one to eight hex digits in either case, e.g. "ff" gives 255; empty input, nine or more
// digits or any other character fails. `number` may be partly set on failure.
bool ParseHexDword(const CString& digits, DWORD& number)
{
    if (digits.IsEmpty() || digits.GetLength() > kMaxDwordDigits)
        return false;
    number = 0;
    for (int i = 0; i < digits.GetLength(); ++i)
    {
        const char c = digits[i];
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        if (value < 0)
            return false;
        number = number * 16 + static_cast<DWORD>(value);
    }
    return true;
}

// Inside the program's tree means the program key itself or a key below it;
// a key that merely begins with the same letters ("...\CorvaneX") is not.
bool InsideProgramTree(const CString& key)
{
    CString program(kProgramKey);
    // The stored key ends in a backslash; dropping it allows an exact match, and a longer key must
    // continue with a backslash.
    program.Delete(program.GetLength() - 1);
    return key == program || key.Left(program.GetLength() + 1) == program + "\\";
}

ReadResult ReadLines(const CString& path, std::vector<CString>& lines)
{
    std::string fileName = path.ToUtf8();
    // The path is converted so a backslash-separated name opens the same file here.
    std::replace(fileName.begin(), fileName.end(), '\\', '/');
    // The size is checked before anything is read, and neither a FIFO nor a
    // device is waited on or read.
    const int fd = OpenForReading(fileName);
    if (fd < 0)
        return ReadResult::CannotOpen;
    std::string bytes;
    const FileReadResult read = ReadWholeFile(fd, kMaxImportSize, bytes);
    ::close(fd);
    if (read == FileReadResult::TooLarge)
        return ReadResult::TooLarge;
    // Any other read failure is reported with the open message.
    if (read != FileReadResult::Ok)
        return ReadResult::CannotOpen;
    std::size_t start = 0;
    // A last line without a newline is still taken, and a final newline adds no empty line.
    // Example: "a\r\nb" gives "a" and "b".
    while (start < bytes.size())
    {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        // Files written on Windows end their lines in CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.emplace_back(std::move(line));
        start = end + 1;
    }
    return ReadResult::Ok;
}

LONG WriteValue(HKEY key, const ImportStep& step)
{
    if (step.type == REG_SZ)
        return RegSetValueEx(key, step.name, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(step.text.GetString()),
                             static_cast<DWORD>(step.text.GetLength() + 1));
    return RegSetValueEx(key, step.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&step.number),
                         sizeof step.number);
}

// Returns false so callers can show the message and fail in one statement.
bool Fail(const char* message)
{
    AfxMessageBox(message);
    return false;
}

bool ParseImport(const std::vector<CString>& lines, std::vector<ImportStep>& steps)
{
    // An empty file fails here too.
    if (lines.empty() || lines[0] != kHeader)
        return Fail(kHeaderWrong);
    const CString sectionPrefix(kSectionPrefix);
    bool haveKey = false;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        CString line = lines[i];
        // Trimmed, so indentation and blank lines do not matter.
        line.Trim();
        if (line.IsEmpty())
            continue;
        if (line[0] == '[')
        {
            // Sections of other roots change nothing: values after them still
            // go to the key opened last.
            if (line.Left(sectionPrefix.GetLength()) != sectionPrefix)
                continue;
            ImportStep step;
            step.isKey = true;
            // Drops the prefix and the final character, the closing bracket. Example:
            // "[HKEY_CURRENT_USER\Software\X]" gives "Software\X".
            step.key = line.Mid(sectionPrefix.GetLength(),
                                line.GetLength() - sectionPrefix.GetLength() - 1);
            if (!InsideProgramTree(step.key))
                return Fail(kOutsideTree);
            steps.push_back(step);
            haveKey = true;
            continue;
        }
        if (!haveKey)
            return Fail(kNoKey);
        // Lines without a quoted name followed by '=' are passed over.
        const int assign = line.Find("\"=");
        if (assign < 0)
            continue;
        ImportStep step;
        // Takes the text between the opening quote and the quote before '='; the name is not
        // unescaped. Example: "Width"=dword:00000010 gives name Width and number 16.
        step.name = line.Mid(1, assign - 1);
        const CString value = line.Mid(assign + 2);
        if (!value.IsEmpty() && value[0] == '"')
        {
            step.type = REG_SZ;
            // The outer quotes are dropped; a value of a lone quote gives empty text.
            step.text =
                Unescape(value.GetLength() >= 2 ? value.Mid(1, value.GetLength() - 2) : CString());
        }
        else if (value.Left(6) == kDwordPrefix && ParseHexDword(value.Mid(6), step.number))
            step.type = REG_DWORD;
        else
            return Fail(kUnsupported);
        steps.push_back(step);
    }
    return true;
}

} // namespace

bool CRegistryBackup::WriteRegistryBackup(const CString& keyPath, CString& output)
{
    output = kHeader;
    output += "\n\n";
    return ExportRegistryKey(kRootName, HKEY_CURRENT_USER, "", keyPath, output);
}

bool CRegistryBackup::ExportRegistryKey(const CString& rootName, HKEY rootKey,
                                        const CString& parentPath, const CString& keyPath,
                                        CString& output)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(rootKey, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return true;
    // keyPath carries a trailing backslash, removed from the section name. Example: parent
    // "Software\A\" and key "B\" give HKEY_CURRENT_USER\Software\A\B.
    CString fullName = rootName + parentPath + keyPath;
    if (fullName.Right(1) == "\\")
        fullName.Delete(fullName.GetLength() - 1);
    output += "[" + fullName + "]\n";
    ExportValues(key, output);
    output += "\n";
    char subkey[kSubkeyBufferSize];
    for (DWORD index = 0;; ++index)
    {
        // Reset every pass because RegEnumKeyEx overwrites it with the returned name's length.
        DWORD size = kSubkeyBufferSize;
        if (RegEnumKeyEx(key, index, subkey, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // The subkey is opened relative to the key just opened, while the parent path grows so the
        // section name stays full; the trailing backslash keeps the convention the name building
        // relies on.
        ExportRegistryKey(rootName, key, parentPath + keyPath, CString(subkey) + "\\", output);
    }
    // Closed only after all subkeys are done, because they were opened relative to it.
    RegCloseKey(key);
    return true;
}

namespace
{
bool ReadImport(const CString& path, std::vector<ImportStep>& steps)
{
    std::vector<CString> lines;
    switch (ReadLines(path, lines))
    {
    case ReadResult::Ok:
        break;
    case ReadResult::TooLarge:
        AfxMessageBox("The file '" + path +
                      "' is too large to be a Corvane registry file; nothing was imported.");
        return false;
    case ReadResult::CannotOpen:
        AfxMessageBox("Unable to open file '" + path + "' for import.");
        return false;
    }
    return ParseImport(lines, steps);
}
} // namespace

bool CRegistryBackup::CheckRegistryFile(const CString& path)
{
    // Parsed steps are discarded; only the verdict is used.
    std::vector<ImportStep> steps;
    return ReadImport(path, steps);
}

bool CRegistryBackup::RestoreRegistryFile(const CString& path)
{
    std::vector<ImportStep> steps;
    if (!ReadImport(path, steps))
        return false;
    // A file with only a header writes nothing and succeeds without a transaction.
    if (steps.empty())
        return true;

    // All of it or nothing: without the commit the registry goes back to
    // what it held before.
    RegistryTransaction transaction;
    HKEY key = nullptr;
    for (const ImportStep& step : steps)
    {
        if (step.isKey)
        {
            // Each section closes the key opened before; the values after it go into the key
            // created here, which the parse guarantees exists.
            if (key)
                RegCloseKey(key);
            key = nullptr;
            DWORD disposition = 0;
            if (RegCreateKeyEx(HKEY_CURRENT_USER, step.key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_WRITE, nullptr, &key, &disposition) != ERROR_SUCCESS)
            {
                // The registry is released before the message waits for the user.
                transaction.Rollback();
                return Fail(kCannotCreate);
            }
        }
        else if (WriteValue(key, step) != ERROR_SUCCESS)
        {
            // A value the registry refuses (a name or data it cannot hold)
            // fails the whole import rather than going missing unnoticed.
            RegCloseKey(key);
            transaction.Rollback();
            AfxMessageBox("Could not write the Corvane registry value '" +
                          step.name.Left(kMaxNameShown) + "'; nothing was imported.");
            return false;
        }
    }
    if (key)
        RegCloseKey(key);
    // A failed commit shows the same message as a key that cannot be created.
    if (!transaction.Commit())
        return Fail(kCannotCreate);
    return true;
}
