#pragma once
// One key of a registry hive: its values in creation order and its subkeys
// in case-insensitive order (Windows' enumeration order: names compared
// upper-cased, by Unicode code point). Open handles share ownership of the
// node; a deleted node is marked so that they fail cleanly.

#include "base/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// A key or value name passed as a C string; null names the default value.
inline std::string_view NameOrEmpty(const char* name)
{
    return name ? std::string_view(name) : std::string_view();
}
#include <vector>

class RegKeyNode
{
public:
    // A value's name is held in Windows-1252; the text of a string value
    // (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) in UTF-8, as the hive file
    // has it, so that a program reads it in its own code page (see
    // DataForCodePage) and no character of it is lost in between.
    struct Value
    {
        CString name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    // REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ.
    static bool IsTextKind(DWORD type);
    // A value's data as the process's code page holds it, and data in the
    // code page as a value holds it (only a string value's text changes).
    static std::vector<BYTE> DataForCodePage(DWORD type, const std::vector<BYTE>& data);
    static std::vector<BYTE> DataFromCodePage(DWORD type, std::vector<BYTE> data);
    using ChildMap = std::map<std::u32string, std::shared_ptr<RegKeyNode>>;

    // Limits of Windows: a key name's length, the depth of the tree, a value
    // name's length; and ours for the size of one value's data.
    static constexpr std::size_t kMaxKeyNameLength = 255;
    static constexpr std::size_t kMaxDepth = 512;
    static constexpr std::size_t kMaxValueNameLength = 16383;
    static constexpr std::size_t kMaxValueSize = 1024 * 1024;

    explicit RegKeyNode(CString name = CString()) : m_name(std::move(name)) {}
    RegKeyNode(const RegKeyNode&) = delete;
    RegKeyNode& operator=(const RegKeyNode&) = delete;

    const CString& Name() const { return m_name; }
    RegKeyNode* Parent() const { return m_parent; }
    bool IsDeleted() const { return m_deleted; }
    std::size_t Depth() const;

    const std::vector<Value>& Values() const { return m_values; }
    const Value* FindValue(std::string_view name) const;
    void SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool DeleteValue(std::string_view name);

    const ChildMap& Children() const { return m_children; }
    // Changes whenever a subkey is added or removed; unique over all keys,
    // so a walk through the subkeys can tell it may go on where it was.
    std::uint64_t ChildrenVersion() const { return m_childrenVersion; }
    std::shared_ptr<RegKeyNode> FindChild(std::string_view name) const;
    // Finds the subkey or adds it.
    std::shared_ptr<RegKeyNode> AddChild(std::string_view name);
    // Removes the subkey with everything below it; false when there is none.
    bool RemoveChild(std::string_view name);
    // Removes all values and subkeys.
    void Clear();

    // Makes this key hold what `loaded` holds. Keys present in both keep
    // their identity (open handles stay valid); keys `loaded` lacks are
    // marked deleted; `loaded` is emptied.
    void Reconcile(RegKeyNode& loaded);
    // Marks this key and everything below it deleted and detaches them.
    void MarkDeleted();

    // The case-insensitive sort and lookup key of a name.
    static std::u32string Fold(std::string_view name);
    static bool SameName(std::string_view a, std::string_view b);
    // Splits "a\b\c" into its names. Empty names (a leading, doubled or
    // trailing backslash) are skipped. False when a name is too long or has
    // a line break, or there are more than kMaxDepth names.
    static bool SplitPath(std::string_view path, std::vector<std::string>& names);
    // The key at `names` below `from`, or null.
    static std::shared_ptr<RegKeyNode> Find(const std::shared_ptr<RegKeyNode>& from,
                                            const std::vector<std::string>& names);

private:
    CString m_name;
    RegKeyNode* m_parent = nullptr;
    bool m_deleted = false;
    std::vector<Value> m_values;
    // Where each value sits in m_values, by its folded name: a key of many
    // values is read and written without a search through all of them.
    std::unordered_map<std::u32string, std::size_t> m_valueIndex;
    ChildMap m_children;
    std::uint64_t m_childrenVersion = NextVersion();

    static std::uint64_t NextVersion();
};
