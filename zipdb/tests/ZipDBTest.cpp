// The postal address library as the label server uses it: loaded with
// dlopen, a data file opened into a record, searched, closed.

#include "zipdb/record/ZipDBRecord.h"

#include <dlfcn.h>
#include <iconv.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace zipdb;

// `text` from one character set into another (each output character at
// most `growth` bytes per input byte).
std::string Convert(const std::string& text, const char* from, const char* to, size_t growth)
{
    // The output is sized at growth bytes per input byte plus 4, and after iconv room is what
    // stayed unused, so the resize keeps just the bytes written. For example, 3 bytes in with
    // growth 2 gives 10 bytes; if 4 are written, room is 6 and the string is cut to 4.
    iconv_t cd = iconv_open(to, from);
    std::string in = text;
    std::string out(in.size() * growth + 4, '\0');
    char* source = in.data();
    char* target = out.data();
    size_t left = in.size();
    size_t room = out.size();
    iconv(cd, &source, &left, &target, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

// The record's code page 932 text, written readably.
std::string Sjis(const std::string& utf8)
{
    // No character takes more bytes in code page 932 than in UTF-8, so growth 2 leaves spare room.
    return Convert(utf8, "UTF-8", "CP932", 2);
}

std::string Utf8(const std::string& sjis)
{
    // Any code page 932 byte, even a one-byte character, becomes at most three UTF-8 bytes, so
    // growth 3 is enough.
    return Convert(sjis, "CP932", "UTF-8", 3);
}

struct Library
{
    // RTLD_NOW resolves every symbol at load, so a library with an unresolved reference fails
    // here; RTLD_LOCAL keeps its symbols out of later lookups.
    Library() : handle(dlopen(ZIPDB_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
        // A failed load leaves all three entries null, and SetUp reports dlerror for it.
        if (handle == nullptr)
            return;
        open = reinterpret_cast<Entry>(dlsym(handle, kOpenName));
        search = reinterpret_cast<Entry>(dlsym(handle, kSearchName));
        close = reinterpret_cast<Entry>(dlsym(handle, kCloseName));
    }
    ~Library()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    void* handle;
    Entry open = nullptr;
    Entry search = nullptr;
    Entry close = nullptr;
};

// One library for the whole test program, loaded on first use and closed at program exit.
Library& Zip()
{
    static Library library;
    return library;
}

// One candidate as read from a level's list, with its kind and final bytes widened to ints.
struct Candidate
{
    int kind;
    int final;
    std::string code;
    std::string name; // UTF-8
};

// A record as the label server fills it.
class Record
{
public:
    // Zeroed, so the path length, state, kind and every selection start at 0.
    Record() { m_bytes.fill(0); }
    // Each record closes when it is destroyed; closing a record that never opened, or is already
    // closed, finds nothing to drop.
    ~Record() { Zip().close(m_bytes.data()); }

    int Open(const std::string& path)
    {
        // The length byte keeps the full size even when the copy stops at kPathRoom: a 128-byte
        // path copies 127 bytes, keeps length 128, and the library refuses it as kOpenBadPath.
        m_bytes[kPathLength] = static_cast<uint8_t>(path.size());
        std::memcpy(m_bytes.data() + kPath, path.data(), std::min(path.size(), kPathRoom));
        return Zip().open(m_bytes.data());
    }
    // A new search: a postal code query when `postal`, else an address.
    int Search(const std::string& query, bool postal = false, uint8_t kind = kKindWhole)
    {
        // kStateNew makes the library ignore the selections left from an earlier search.
        m_bytes[kState] = kStateNew;
        m_bytes[kSearchKind] = kind;
        // Both query lengths are cleared, so only the query written below counts.
        m_bytes[kPostalQueryLength] = 0;
        m_bytes[kAddressQueryLength] = 0;
        const size_t length = postal ? kPostalQueryLength : kAddressQueryLength;
        m_bytes[length] = static_cast<uint8_t>(query.size());
        std::memcpy(m_bytes.data() + length + 1, query.data(), query.size());
        return Zip().search(m_bytes.data());
    }
    // The same query again with candidate `index` of `level` selected.
    int SearchSelected(size_t level, uint16_t index)
    {
        // kStateFound reuses the query fields of the last Search; the other levels keep whatever
        // selections the record already holds.
        m_bytes[kState] = kStateFound;
        SetWord(m_bytes.data(), LevelSelected(level), index);
        return Zip().search(m_bytes.data());
    }
    int Count(size_t level) const { return GetWord(m_bytes.data(), LevelCount(level)); }
    int Selected(size_t level) const { return GetWord(m_bytes.data(), LevelSelected(level)); }
    std::vector<Candidate> Candidates(size_t level) const
    {
        std::vector<Candidate> list;
        // The list is followed through the QWORD; the DWORD at LevelList is only checked to be its
        // low half.
        const auto* c = reinterpret_cast<const uint8_t*>(
            static_cast<uintptr_t>(GetBytes(m_bytes.data(), LevelAddress(level), 8)));
        EXPECT_EQ(GetBytes(m_bytes.data(), LevelList(level), 4),
                  reinterpret_cast<uintptr_t>(c) & 0xFFFFFFFFu);
        // Candidates sit 128 bytes apart; code and name are read as NUL-terminated strings at
        // their fixed offsets, and the name is turned into UTF-8 for comparing.
        for (int i = 0; i < Count(level); ++i, c += kCandidateSize)
            list.push_back({c[kCandidateKind], c[kCandidateFinal],
                            reinterpret_cast<const char*>(c + kCandidateCode),
                            Utf8(reinterpret_cast<const char*>(c + kCandidateName))});
        return list;
    }
    std::vector<std::string> Names(size_t level) const
    {
        std::vector<std::string> names;
        for (const Candidate& c : Candidates(level))
            names.push_back(c.name);
        return names;
    }
    uint32_t DamagedLine() const
    {
        return static_cast<uint32_t>(GetBytes(m_bytes.data(), kDamagedLine, 4));
    }
    uint8_t* Data() { return m_bytes.data(); }

private:
    std::array<uint8_t, kRecordSize> m_bytes;
};

class ZipDB : public ::testing::Test
{
protected:
    // Every test needs the loaded library; otherwise the assertion ends the test with the dlerror
    // text.
    void SetUp() override { ASSERT_NE(Zip().handle, nullptr) << dlerror(); }
    // The test's files go with the folder, whose name carries the process id, so two test
    // processes never share one.
    ~ZipDB() override { std::filesystem::remove_all(m_folder); }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(m_folder);
        const std::string path = m_folder + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned and opened.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string m_folder = std::filesystem::temp_directory_path().string() + "/zipdb-test-" +
                           std::to_string(::getpid());
};

// The header line a data file begins with; the case with version 2 shows that any other version is
// refused.
constexpr const char* kFormat = "corvane postal addresses 1\n";
// Seven tab-separated fields: code, prefecture, city, town, an empty fifth field, then the kind
// and final values that the damaged cases vary.
constexpr const char* kEntry = "1000001\t東京都\t千代田区\t千代田\t\t0\t0\n";
} // namespace

TEST_F(ZipDB, ExportsOnlyItsThreeEntries)
{
    // Each entry is looked up by the name the record header gives it.
    ASSERT_NE(Zip().open, nullptr);
    ASSERT_NE(Zip().search, nullptr);
    ASSERT_NE(Zip().close, nullptr);
    std::set<std::string> exported;
    // nm -D --defined-only lists the dynamic symbols the library defines; a line of type T is code
    // in the text section, and its last space-separated word is the symbol's name.
    const std::string command =
        std::string(ZIPDB_NM) + " -D --defined-only '" + ZIPDB_LIBRARY + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr)
    {
        std::string text(line);
        const size_t name = text.find_last_of(' ');
        // The name runs from after the last space to the line's end without CR or LF: for
        // "0000000000001234 T ZipDB_Open\n" the last character kept is the final "n", so the
        // substring is exactly ZipDB_Open.
        if (name != std::string::npos && text.find(" T ") != std::string::npos)
            exported.insert(text.substr(name + 1, text.find_last_not_of("\r\n") - name));
    }
    // Exactly the three entries: any other exported function in the text section fails this.
    EXPECT_EQ(exported, (std::set<std::string>{kOpenName, kSearchName, kCloseName}));
}

TEST_F(ZipDB, ADamagedDataFileDoesNotOpenAndNamesItsLine)
{
    // 51 two-byte characters make 102 bytes, more than the 100 bytes a candidate name holds.
    std::string kanji;
    for (int i = 0; i < 51; ++i)
        kanji += "町"; // 102 bytes in code page 932
    const struct
    {
        const char* what;
        std::string text;
        int result;
        uint32_t line;
    } cases[] = {
        {"empty file", "", kOpenNotAddressData, 0},
        {"another file", "postal code,prefecture\n", kOpenNotAddressData, 0},
        {"a later version", "corvane postal addresses 2\n" + std::string(kEntry),
         kOpenNotAddressData, 0},
        {"six fields", std::string(kFormat) + "1000001\t東京都\t千代田区\t千代田\t\t0\n",
         kOpenDamaged, 2},
        {"eight fields", std::string(kFormat) + kEntry + "1000001\t東\t千\t千\t\t0\t0\t0\n",
         kOpenDamaged, 3},
        {"a letter in the code", std::string(kFormat) + "10000a1\t東\t千\t千\t\t0\t0\n",
         kOpenDamaged, 2},
        {"a code too long", std::string(kFormat) + "100-00011\t東\t千\t千\t\t0\t0\n", kOpenDamaged,
         2},
        {"no town", std::string(kFormat) + "1000001\t東\t千\t\t\t0\t0\n", kOpenDamaged, 2},
        {"a name longer than its room",
         std::string(kFormat) + "1000001\t東\t千\t" + kanji + "\t\t0\t0\n", kOpenDamaged, 2},
        {"kind 3", std::string(kFormat) + "1000001\t東\t千\t千\t\t3\t0\n", kOpenDamaged, 2},
        {"final 2", std::string(kFormat) + "1000001\t東\t千\t千\t\t0\t2\n", kOpenDamaged, 2},
        {"a control character", std::string(kFormat) + "1000001\t東\t千\t千\x01\t\t0\t0\n",
         kOpenDamaged, 2},
        {"bytes that are not UTF-8",
         std::string(kFormat) + "# fine\n" + kEntry + "1000001\t\xFF\t千\t千\t\t0\t0\n",
         kOpenDamaged, 4},
        {"a character code page 932 lacks",
         std::string(kFormat) + "1000001\t東\tMünchen\t千\t\t0\t0\n", kOpenDamaged, 2},
        {"a character cut short at the end", std::string(kFormat) + "1000001\t東\t千\t千\xE5\x8D",
         kOpenDamaged, 2},
        // Comments, blank lines, CR LF, a byte order mark and a dashed code
        // are all fine.
        {"a well-formed file",
         "\xEF\xBB\xBF" + std::string("corvane postal addresses 1\r\n# comment\r\n\r\n") +
             "100-0001\t東京都\t千代田区\t千代田\t\t0\t0\r\n",
         kOpened, 0},
    };
    // Each case writes a file with a name of its own, so no case is answered from data cached
    // under an earlier case's path.
    int n = 0;
    for (const auto& c : cases)
    {
        Record record;
        const std::string path = Write("data" + std::to_string(n++) + ".txt", c.text);
        EXPECT_EQ(record.Open(path), c.result) << c.what;
        EXPECT_EQ(record.DamagedLine(), c.line) << c.what;
        // A record that did not open searches nothing.
        if (c.result != kOpened)
            EXPECT_EQ(record.Search(Sjis("東京都")), kNotOpen) << c.what;
        else
            EXPECT_EQ(record.Search("1000001", true), kFound) << c.what;
    }
    Record missing;
    EXPECT_EQ(missing.Open(m_folder + "/none.txt"), kOpenUnreadable);
    Record folder;
    // A folder exists but is not a regular file, so the open refuses it as unreadable.
    EXPECT_EQ(folder.Open(m_folder), kOpenUnreadable);
    Record noPath;
    EXPECT_EQ(noPath.Open(""), kOpenBadPath);
    // A length byte beyond the path's room is never followed.
    Record overlong;
    // 200 is written straight into the record, beyond the 127-byte room, with no path behind it.
    overlong.Data()[kPathLength] = 200;
    EXPECT_EQ(Zip().open(overlong.Data()), kOpenBadPath);
}

TEST_F(ZipDB, SearchesListTheCandidatesOfEachLevel)
{
    Record record;
    ASSERT_EQ(record.Open(ZIPDB_SAMPLE), kOpened);

    // A whole postal code, with or without its dash.
    for (const char* code : {"1000001", "100-0001"})
    {
        ASSERT_EQ(record.Search(code, true), kFound) << code;
        EXPECT_EQ(record.Names(0), std::vector<std::string>{"東京都"});
        EXPECT_EQ(record.Names(1), std::vector<std::string>{"千代田区"});
        EXPECT_EQ(record.Names(2), std::vector<std::string>{"千代田"});
        EXPECT_EQ(record.Count(3), 0);
        EXPECT_EQ(record.Candidates(2)[0].code, "1000001");
    }
    // The codes that begin with 3 digits.
    ASSERT_EQ(record.Search("100", true, kKindLeading), kFound);
    EXPECT_EQ(record.Names(2),
              (std::vector<std::string>{"以下に掲載がない場合", "千代田", "丸の内"}));

    // An address query names the entries whose text it leads into; the
    // city's own entry comes first, with its kind.
    ASSERT_EQ(record.Search(Sjis("東京都千代田区")), kFound);
    // Five towns follow the city query: the first has kind 1 and code 1000000, and the fifth, 丸の内,
    // is index 4, selected below.
    const auto towns = record.Candidates(2);
    ASSERT_EQ(towns.size(), 5u);
    EXPECT_EQ(towns[0].kind, 1);
    EXPECT_EQ(towns[0].code, "1000000");
    EXPECT_EQ(towns[4].name, "丸の内");
    // The parts follow the selected town once a search has found.
    EXPECT_EQ(record.Count(3), 0);
    // Selecting town 4 with kStateFound lists the parts of 丸の内 at level 3.
    ASSERT_EQ(record.SearchSelected(2, 4), kFound);
    EXPECT_EQ(record.Selected(2), 4);
    EXPECT_EQ(record.Names(3), (std::vector<std::string>{"（次のビルを除く）",
                                                         "丸の内ビルディング（地階・階層不明）"}));
    EXPECT_EQ(record.Candidates(3)[1].code, "1006390");
    // A selection beyond the list is the first candidate; a new search
    // starts from the first candidates again.
    ASSERT_EQ(record.SearchSelected(2, 99), kFound);
    // Index 99 is past the five towns, so the library writes 0 back as the selection.
    EXPECT_EQ(record.Selected(2), 0);
    ASSERT_EQ(record.SearchSelected(2, 4), kFound);
    // Search sets kStateNew again, so the selection of 4 still in the record is ignored and reset
    // to 0.
    ASSERT_EQ(record.Search(Sjis("東京都千代田区")), kFound);
    EXPECT_EQ(record.Selected(2), 0);
    EXPECT_EQ(record.Count(3), 0);

    // A leading part of a town's name, a city without its prefecture, and
    // a complete place by itself (marked final).
    ASSERT_EQ(record.Search(Sjis("東京都千代田区外")), kFound);
    EXPECT_EQ(record.Names(2), std::vector<std::string>{"外神田"});
    // The city alone, without 東京都, still finds 一番町 with code 1020082.
    ASSERT_EQ(record.Search(Sjis("千代田区一番町")), kFound);
    EXPECT_EQ(record.Candidates(2)[0].code, "1020082");
    // A Kyoto street crossing is found with neither prefecture nor city in the query, and its one
    // part carries final 1.
    ASSERT_EQ(record.Search(Sjis("四条通烏丸東入")), kFound);
    EXPECT_EQ(record.Names(1), std::vector<std::string>{"京都市下京区"});
    ASSERT_EQ(record.Count(3), 1);
    EXPECT_EQ(record.Candidates(3)[0].final, 1);
    EXPECT_EQ(record.Candidates(3)[0].name, "（四条通烏丸東入）");
    // A note of a part that is no place is not searched for.
    EXPECT_EQ(record.Search(Sjis("その他")), kNotFound);

    // Not found, and not searchable.
    EXPECT_EQ(record.Search(Sjis("大阪府")), kNotFound);
    // A search that is not found leaves every level's count at 0.
    EXPECT_EQ(record.Count(0), 0);
    EXPECT_EQ(record.Search("1234567", true), kNotFound);
    EXPECT_EQ(record.Search(""), kNotSearchable);
    EXPECT_EQ(record.Search("\x93"), kNotSearchable); // a lead byte alone
    // Two digits are neither a whole code nor 3 or 5 leading digits.
    EXPECT_EQ(record.Search("12", true), kNotSearchable);
    // A leading search takes only 3 or 5 digits, so 4 is refused.
    EXPECT_EQ(record.Search("1000", true, kKindLeading), kNotSearchable);
    // 7 is neither kKindLeading nor kKindWhole.
    EXPECT_EQ(record.Search(Sjis("東京都"), false, 7), kNotSearchable);

    // Closed, the record searches nothing.
    Zip().close(record.Data());
    EXPECT_EQ(record.Search(Sjis("東京都")), kNotOpen);
    EXPECT_EQ(record.Count(0), 0);
}

TEST_F(ZipDB, AChangedDataFileIsReadAgain)
{
    const std::string path = Write("changing.txt", std::string(kFormat) + kEntry);
    Record first;
    ASSERT_EQ(first.Open(path), kOpened);
    ASSERT_EQ(first.Search("1000001", true), kFound);
    // The rewrite changes the file's size and time stamp, so the second Open loads it anew instead
    // of taking the cached data.
    Write("changing.txt", std::string(kFormat) + "1020082\t東京都\t千代田区\t一番町\t\t0\t0\n" +
                              "1020083\t東京都\t千代田区\t麹町\t\t0\t0\n");
    Record second;
    ASSERT_EQ(second.Open(path), kOpened);
    EXPECT_EQ(second.Search("1000001", true), kNotFound);
    EXPECT_EQ(second.Search("1020083", true), kFound);
    // The first record keeps the data it opened.
    EXPECT_EQ(first.Search("1000001", true), kFound);
}
