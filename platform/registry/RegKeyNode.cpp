/*
 * Implements one hive key. Its values sit in a vector in creation order, with an index from each
 * folded name to its position, and its subkeys sit in a map ordered by folded name, held by shared
 * pointers. Every change to the set of subkeys draws a fresh number from one process-wide counter,
 * so ChildrenVersion differs whenever that set changed. Removing a key, clearing it or reconciling
 * it with a freshly loaded tree marks the dropped subtrees deleted and detached, while holders of
 * their shared pointers keep them alive. Fold and SameName give the case-insensitive matching used
 * throughout.
 */
#include "registry/RegKeyNode.h"

#include "base/AnsiCodePage.h"
#include "base/Win1252.h"
#include "registry/Registry.h"

#include <atomic>

// Counts parents up to the root. The root is 0, and a detached (deleted) key also reports 0.
std::size_t RegKeyNode::Depth() const
{
    std::size_t depth = 0;
    for (const RegKeyNode* node = m_parent; node; node = node->m_parent)
        ++depth;
    return depth;
}

const RegKeyNode::Value* RegKeyNode::FindValue(std::string_view name) const
{
    const auto it = m_valueIndex.find(Fold(name));
    // The pointer goes into m_values, so adding or deleting a value may leave it dangling.
    return it == m_valueIndex.end() ? nullptr : &m_values[it->second];
}

void RegKeyNode::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data)
{
    // try_emplace reserves the next index only when the folded name is new.
    const auto [it, added] = m_valueIndex.try_emplace(Fold(name), m_values.size());
    if (!added)
    {
        // An overwritten value keeps its place and its name's spelling.
        Value& value = m_values[it->second];
        value.type = type;
        value.data = std::move(data);
        return;
    }
    // A new value goes at the end with the spelling of `name` as given.
    m_values.push_back({CString(name), type, std::move(data)});
}

bool RegKeyNode::DeleteValue(std::string_view name)
{
    const auto it = m_valueIndex.find(Fold(name));
    if (it == m_valueIndex.end())
        return false;
    const std::size_t at = it->second;
    m_valueIndex.erase(it);
    // Erasing shifts the later values down one place, so each index above `at` is lowered. With a,
    // b, c at 0, 1, 2, deleting b leaves c at 1.
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [fold, index] : m_valueIndex)
        if (index > at)
            --index;
    return true;
}

std::shared_ptr<RegKeyNode> RegKeyNode::FindChild(std::string_view name) const
{
    const auto it = m_children.find(Fold(name));
    return it == m_children.end() ? nullptr : it->second;
}

std::uint64_t RegKeyNode::NextVersion()
{
    // One counter serves all keys and is atomic, so threads never draw the same number; the first
    // number is 1.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::shared_ptr<RegKeyNode> RegKeyNode::AddChild(std::string_view name)
{
    // operator[] leaves an empty slot for a new name, which is filled here. An existing child is
    // returned as it is, and the version stays.
    auto& slot = m_children[Fold(name)];
    if (!slot)
    {
        slot = std::make_shared<RegKeyNode>(CString(name));
        slot->m_parent = this;
        m_childrenVersion = NextVersion();
    }
    return slot;
}

bool RegKeyNode::RemoveChild(std::string_view name)
{
    const auto it = m_children.find(Fold(name));
    if (it == m_children.end())
        return false;
    // The child is moved out before the erase so it stays alive for MarkDeleted; open handles keep
    // it alive after that.
    std::shared_ptr<RegKeyNode> child = std::move(it->second);
    m_children.erase(it);
    m_childrenVersion = NextVersion();
    child->MarkDeleted();
    return true;
}

void RegKeyNode::Clear()
{
    m_values.clear();
    m_valueIndex.clear();
    for (auto& [fold, child] : m_children)
        child->MarkDeleted();
    m_children.clear();
    // Bumped even when the key had no subkeys.
    m_childrenVersion = NextVersion();
}

void RegKeyNode::Reconcile(RegKeyNode& loaded)
{
    // Both versions change, so walks over either tree's subkeys start over.
    m_childrenVersion = NextVersion();
    loaded.m_childrenVersion = NextVersion();
    // Values are taken from `loaded` wholesale, in its order. The moved-from containers are
    // cleared because a moved-from state is unspecified.
    m_values = std::move(loaded.m_values);
    m_valueIndex = std::move(loaded.m_valueIndex);
    loaded.m_values.clear();
    loaded.m_valueIndex.clear();
    for (auto it = m_children.begin(); it != m_children.end();)
    {
        const auto match = loaded.m_children.find(it->first);
        if (match == loaded.m_children.end())
        {
            it->second->MarkDeleted();
            it = m_children.erase(it);
            continue;
        }
        // A surviving subkey takes the name's spelling from the loaded key and is reconciled in
        // turn. Its match is erased, so only new subkeys remain in `loaded`.
        it->second->m_name = match->second->m_name;
        it->second->Reconcile(*match->second);
        loaded.m_children.erase(match);
        ++it;
    }
    for (auto& [fold, child] : loaded.m_children)
    {
        // New subkeys are moved over whole; only their own parent link needs changing.
        child->m_parent = this;
        m_children.emplace(fold, std::move(child));
    }
    loaded.m_children.clear();
}

void RegKeyNode::MarkDeleted()
{
    m_deleted = true;
    m_parent = nullptr;
    m_childrenVersion = NextVersion();
    m_values.clear();
    m_valueIndex.clear();
    for (auto& [fold, child] : m_children)
        child->MarkDeleted();
    m_children.clear();
}

// Each byte is upper-cased in Windows-1252 and stored as its code point, so the child map orders
// names by Unicode code point rather than by byte value.
std::u32string RegKeyNode::Fold(std::string_view name)
{
    std::u32string folded;
    folded.reserve(name.size());
    for (const char ch : name)
        folded.push_back(Win1252ToCodePoint(static_cast<unsigned char>(Win1252ToUpper(ch))));
    return folded;
}

bool RegKeyNode::SameName(std::string_view a, std::string_view b)
{
    // Compares byte by byte after Windows-1252 upper-casing; names of different lengths never
    // match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Win1252ToUpper(a[i]) != Win1252ToUpper(b[i]))
            return false;
    return true;
}

bool RegKeyNode::SplitPath(std::string_view path, std::vector<std::string>& names)
{
    names.clear();
    std::size_t start = 0;
    // start <= size lets the last name, after the final backslash, be read; "a\\\\b\\" gives a and
    // b.
    while (start <= path.size())
    {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view name = path.substr(start, end - start);
        if (!name.empty())
        {
            // The depth check comes before the name is added, so at most kMaxDepth names are
            // allowed.
            if (name.size() > kMaxKeyNameLength ||
                name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
                names.size() >= kMaxDepth)
                return false;
            names.emplace_back(name);
        }
        start = end + 1;
    }
    return true;
}

std::shared_ptr<RegKeyNode> RegKeyNode::Find(const std::shared_ptr<RegKeyNode>& from,
                                             const std::vector<std::string>& names)
{
    std::shared_ptr<RegKeyNode> node = from;
    for (const std::string& name : names)
    {
        // Returns null as soon as a step is missing; an empty list returns `from` itself.
        if (!node)
            return nullptr;
        node = node->FindChild(name);
    }
    return node;
}

bool RegKeyNode::IsTextKind(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::vector<BYTE> RegKeyNode::DataForCodePage(DWORD type, const std::vector<BYTE>& data)
{
    // Only the text kinds change; other data is returned as it is.
    if (!IsTextKind(type))
        return data;
    const std::string text = AnsiCodePage::FromUtf8(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return std::vector<BYTE>(text.begin(), text.end());
}

std::vector<BYTE> RegKeyNode::DataFromCodePage(DWORD type, std::vector<BYTE> data)
{
    if (!IsTextKind(type))
        return data;
    const std::string text = AnsiCodePage::ToUtf8(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return std::vector<BYTE>(text.begin(), text.end());
}
