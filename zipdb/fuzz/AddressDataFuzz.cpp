// Arbitrary bytes as an address data file: refusing them is fine, reading
// outside them or writing outside a record or a candidate is not. A file
// that reads is searched with queries made of its own first entry and of
// its last bytes, and every candidate listed must lie whole in its list.

#include "zipdb/AddressData.h"
#include "zipdb/AddressSearch.h"
#include "zipdb/record/ZipDBRecord.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
void SetQuery(uint8_t* record, std::string_view query, bool postal, uint8_t kind)
{
    record[zipdb::kState] = zipdb::kStateNew;
    record[zipdb::kSearchKind] = kind;
    record[zipdb::kPostalQueryLength] = 0;
    record[zipdb::kAddressQueryLength] = 0;
    const size_t room = postal ? zipdb::kPostalQueryRoom : zipdb::kAddressQueryRoom;
    const size_t at = postal ? zipdb::kPostalQueryLength : zipdb::kAddressQueryLength;
    query = query.substr(0, room);
    record[at] = static_cast<uint8_t>(query.size());
    std::memcpy(record + at + 1, query.data(), query.size());
}

void CheckLists(const uint8_t* record)
{
    for (size_t level = 0; level < zipdb::kLevels; ++level)
    {
        const size_t count = zipdb::GetWord(record, zipdb::LevelCount(level));
        const auto* list = reinterpret_cast<const uint8_t*>(
            static_cast<uintptr_t>(zipdb::GetBytes(record, zipdb::LevelAddress(level), 8)));
        if ((count == 0) != (list == nullptr))
            std::abort();
        if (zipdb::GetWord(record, zipdb::LevelSelected(level)) >= count && count > 0)
            std::abort();
        for (size_t i = 0; i < count; ++i)
        {
            // Every byte of every candidate is read: ASan sees a short list.
            const uint8_t* c = list + i * zipdb::kCandidateSize;
            unsigned sum = 0;
            for (size_t b = 0; b < zipdb::kCandidateSize; ++b)
                sum += c[b];
            if (c[zipdb::kCandidateName + zipdb::kCandidateNameRoom] != 0 || sum == 0xFFFFFFFF)
                std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zipdb::AddressData::Status status;
    const auto read = zipdb::AddressData::Parse(bytes, status);
    if (!read)
        return 0;
    zipdb::AddressSearch search(*read);
    std::array<uint8_t, zipdb::kRecordSize> record{};
    const auto run = [&](std::string_view query, bool postal, uint8_t kind)
    {
        SetQuery(record.data(), query, postal, kind);
        if (search.Run(record.data()) == zipdb::kFound)
        {
            CheckLists(record.data());
            // Again with a later candidate of every level selected.
            record[zipdb::kState] = zipdb::kStateFound;
            for (size_t level = 0; level < zipdb::kLevels; ++level)
                zipdb::SetWord(record.data(), zipdb::LevelSelected(level),
                               static_cast<uint16_t>(size % 5));
            search.Run(record.data());
            CheckLists(record.data());
        }
    };
    if (!read->Entries().empty())
    {
        const zipdb::AddressEntry& first = read->Entries().front();
        run(std::string(first.prefecture) + std::string(first.city), false, zipdb::kKindWhole);
        run(first.town.substr(0, 2), false, zipdb::kKindWhole);
        run(first.code, true, zipdb::kKindWhole);
        run(first.code.substr(0, 3), true, zipdb::kKindLeading);
    }
    run(bytes.substr(size > 8 ? size - 8 : 0), false, zipdb::kKindWhole);
    run(bytes.substr(size > 5 ? size - 5 : 0), true, zipdb::kKindLeading);
    return 0;
}
