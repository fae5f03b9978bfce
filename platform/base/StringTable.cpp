/*
 * Keeps a process-wide table from numeric ids to texts behind one mutex. Registration may run from
 * any module at start-up, and lookups copy the text out.
 */
#include "base/StringTable.h"

#include <mutex>
#include <unordered_map>

namespace
{

struct Table
{
    std::mutex lock;
    std::unordered_map<UINT, std::string> texts;
};

Table& TheTable()
{
    // A function-local static, so the table exists before any module's start-up registration uses
    // it.
    static Table table;
    return table;
}

} // namespace

void AfxRegisterStrings(std::initializer_list<std::pair<UINT, const char*>> entries)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const auto& [id, text] : entries)
        table.texts[id] = text;
}

bool AfxLoadString(UINT id, CString& text)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.texts.find(id);
    if (it == table.texts.end())
    {
        text.Empty();
        return false;
    }
    // Assigned through the `const char*` overload, so the text ends at its first NUL.
    text = it->second.c_str();
    return true;
}
