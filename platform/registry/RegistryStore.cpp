/*
 * Holds the registry's state: the user hive, the read-only machine hive, the table of open handles
 * and the machine key providers, all reached through one static instance whose mutex the callers
 * hold. Each operation first resolves its handle into a View, which refreshes the hive it touches
 * from disk and reports ERROR_KEY_DELETED when the key has gone. For the classes root, the View
 * pairs the user's and the machine's Software\Classes nodes, and the user's side wins on name
 * clashes. Writes go only to the user hive through WriteUser, which locks and reloads the file,
 * reruns the change against a freshly resolved View and then saves. Provider-owned machine keys
 * are created by EnsureMounts and refilled by FillProviders whenever an open touches their path.
 */
#include "registry/RegistryStore.h"

#include "registry/FileUtil.h"
#include "registry/SyntheticKey.h"

#include <cstdlib>
#include <cstring>

namespace
{

// Handle values start here and grow by kHandleStep, so no id is handed out twice. A closed handle
// keeps failing with ERROR_INVALID_HANDLE instead of reaching a newer key.
constexpr std::uintptr_t kFirstHandle = 0x1000;
constexpr std::uintptr_t kHandleStep = 4;
// Any open below HKEY_LOCAL_MACHINE that asks for one of these rights is refused with
// ERROR_ACCESS_DENIED, unless MAXIMUM_ALLOWED was requested.
constexpr REGSAM kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;
constexpr const char* kMachineHiveVariable = "CORVANE_MACHINE_HIVE";

// True when every name of prefix matches the start of path without regard to case. An empty prefix
// matches every path.
bool IsPrefix(const std::vector<std::string>& prefix, const std::vector<std::string>& path)
{
    if (prefix.size() > path.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!RegKeyNode::SameName(prefix[i], path[i]))
            return false;
    return true;
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

bool IsPredefined(HKEY key)
{
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT;
}

// SetValue refuses, with ERROR_INVALID_PARAMETER, names longer than kMaxValueNameLength or names
// containing a line break.
bool ValidValueName(std::string_view name)
{
    return name.size() <= RegKeyNode::kMaxValueNameLength &&
           name.find_first_of("\r\n") == std::string_view::npos;
}

// Follows the Win32 size protocol: null data with a size asks for the size only, data without a
// size is invalid, and a buffer too small gives ERROR_MORE_DATA. Example: 6 bytes into a buffer
// with *size 4 leaves the buffer untouched and sets *size to 6.
LONG CopyData(const std::vector<BYTE>& source, LPBYTE data, LPDWORD size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    if (!size)
        return ERROR_SUCCESS;
    const auto needed = static_cast<DWORD>(source.size());
    if (data && *size < needed)
    {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed > 0)
        std::memcpy(data, source.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Unlike CopyData, a buffer too small leaves *size unchanged. Example: "Run" needs *size of at
// least 4 and returns with *size set to 3.
LONG CopyName(const CString& name, LPSTR buffer, LPDWORD size)
{
    if (!buffer || !size)
        return ERROR_INVALID_PARAMETER;
    const auto length = static_cast<DWORD>(name.GetLength());
    if (length + 1 > *size)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.GetString(), length + 1);
    *size = length;
    return ERROR_SUCCESS;
}

// Strings are kept with their terminating zero (two for a multi-string), so
// every reader finds them terminated whatever size the writer passed.
std::vector<BYTE> NormalisedData(DWORD type, const BYTE* data, DWORD size)
{
    std::vector<BYTE> bytes;
    if (size > 0)
        bytes.assign(data, data + size);
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ)
    {
        // Example: REG_SZ "ab" with size 2 becomes "ab\0", and REG_MULTI_SZ "a\0" gains a second
        // zero to become "a\0\0".
        if (bytes.empty() || bytes.back() != 0)
            bytes.push_back(0);
        if (type == REG_MULTI_SZ && bytes.size() >= 2 && bytes[bytes.size() - 2] != 0)
            bytes.push_back(0);
    }
    return bytes;
}

} // namespace

RegistryStore& RegistryStore::Instance()
{
    static RegistryStore store;
    return store;
}

RegistryStore::RegistryStore()
    : m_user("HKEY_CURRENT_USER"), m_machine("HKEY_LOCAL_MACHINE"), m_nextHandle(kFirstHandle)
{
}

RegistryHive& RegistryStore::UserHive()
{
    // The path is not reread during a write, so the file locked by BeginWrite stays the one that
    // is saved.
    if (!m_user.InWrite())
        m_user.SetPath(GetUserHivePath());
    m_user.Refresh();
    return m_user;
}

RegistryHive& RegistryStore::MachineHive()
{
    // The path and the environment variable are checked on every use. After a move or reload, the
    // providers' mount keys are added again, since clearing or reconciling the root may have
    // removed them.
    const bool moved = m_machine.SetPath(MachineHivePath());
    const bool reloaded = m_machine.Refresh();
    if (moved || reloaded)
        EnsureMounts();
    return m_machine;
}

void RegistryStore::SetMachineHivePath(const std::string& path)
{
    m_machinePath = path;
}

std::string RegistryStore::MachineHivePath()
{
    const char* fromEnvironment = std::getenv(kMachineHiveVariable);
    // An empty variable counts as unset.
    return fromEnvironment && *fromEnvironment ? std::string(fromEnvironment) : m_machinePath;
}

std::vector<std::string> RegistryStore::ClassesPath(const std::vector<std::string>& below)
{
    return Joined({"Software", "Classes"}, below);
}

// Collects the names from the hive root down to node, with the root itself excluded; a root node
// gives an empty path.
std::vector<std::string> RegistryStore::PathOf(const RegKeyNode* node)
{
    std::vector<std::string> names;
    for (; node && node->Parent(); node = node->Parent())
        names.insert(names.begin(), node->Name().str());
    return names;
}

std::shared_ptr<RegKeyNode> RegistryStore::UserClassesKey(const std::vector<std::string>& path,
                                                          bool create)
{
    const std::vector<std::string> names = ClassesPath(path);
    if (!create)
        return RegKeyNode::Find(UserHive().Root(), names);
    if (names.size() > RegKeyNode::kMaxDepth)
        return nullptr;
    std::shared_ptr<RegKeyNode> node = UserHive().Root();
    for (const std::string& name : names)
        node = node->AddChild(name);
    return node;
}

LONG RegistryStore::Resolve(HKEY key, View& view)
{
    // Rebuilt on each call. The hive behind the key is refreshed, so nodes cached in a handle
    // reflect another process's writes. The predefined roots get fixed access: all for user and
    // classes, KEY_READ for machine.
    view = View();
    if (key == HKEY_CURRENT_USER)
        view.key = {Root::User, UserHive().Root(), {}, KEY_ALL_ACCESS};
    else if (key == HKEY_LOCAL_MACHINE)
        view.key = {Root::Machine, MachineHive().Root(), {}, KEY_READ};
    else if (key == HKEY_CLASSES_ROOT)
        view.key = {Root::Classes, nullptr, {}, KEY_ALL_ACCESS};
    else
    {
        const auto it = m_handles.find(reinterpret_cast<std::uintptr_t>(key));
        if (it == m_handles.end())
            return ERROR_INVALID_HANDLE;
        view.key = it->second;
    }
    switch (view.key.root)
    {
    case Root::User:
        UserHive();
        // A refresh may have reconciled the node away. The handle then stays in the table, but
        // every call reports ERROR_KEY_DELETED.
        return view.key.node->IsDeleted() ? ERROR_KEY_DELETED : ERROR_SUCCESS;
    case Root::Machine:
        MachineHive();
        return view.key.node->IsDeleted() ? ERROR_KEY_DELETED : ERROR_SUCCESS;
    case Root::Classes:
        view.user = RegKeyNode::Find(UserHive().Root(), ClassesPath(view.key.classPath));
        view.machine = RegKeyNode::Find(MachineHive().Root(), ClassesPath(view.key.classPath));
        // The classes root itself always resolves, even when neither hive has Software\Classes. A
        // deeper key counts as deleted only when it is gone from both layers.
        if (!view.key.classPath.empty() && !view.user && !view.machine)
            return ERROR_KEY_DELETED;
        return ERROR_SUCCESS;
    }
    return ERROR_INVALID_HANDLE;
}

std::vector<const RegKeyNode::Value*> RegistryStore::ValuesOf(const View& view)
{
    std::vector<const RegKeyNode::Value*> values;
    // User values come first, then the machine values whose names the user side lacks, so a user
    // value hides the machine value of the same name.
    const RegKeyNode* first =
        view.key.root == Root::Classes ? view.user.get() : view.key.node.get();
    if (first)
        for (const auto& value : first->Values())
            values.push_back(&value);
    if (view.key.root == Root::Classes && view.machine)
        for (const auto& value : view.machine->Values())
            if (!first || !first->FindValue(value.name.view()))
                values.push_back(&value);
    return values;
}

std::vector<const RegKeyNode*> RegistryStore::SubkeysOf(const View& view)
{
    std::vector<const RegKeyNode*> keys;
    if (view.key.root != Root::Classes)
    {
        for (const auto& [fold, child] : view.key.node->Children())
            keys.push_back(child.get());
        return keys;
    }
    // Keyed by the folded name, so emplace keeps the user's node when both layers have the key,
    // and the list comes out in the map's order.
    std::map<std::u32string, const RegKeyNode*> merged;
    for (const RegKeyNode* layer : {view.user.get(), view.machine.get()})
        if (layer)
            for (const auto& [fold, child] : layer->Children())
                merged.emplace(fold, child.get());
    for (const auto& [fold, child] : merged)
        keys.push_back(child);
    return keys;
}

HKEY RegistryStore::AddHandle(OpenKey key)
{
    const std::uintptr_t id = m_nextHandle;
    m_nextHandle += kHandleStep;
    m_handles.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
}

// The change runs after BeginWrite, which may have reloaded the hive from a newer file, so change
// must resolve its handle again rather than use nodes found earlier. A change that fails without
// marking the hive dirty saves nothing, and its own error wins over a save failure.
template <typename Change> LONG RegistryStore::WriteUser(Change&& change)
{
    RegistryHive& hive = UserHive();
    if (!hive.BeginWrite())
        return ERROR_WRITE_FAULT;
    const LONG result = change();
    const bool saved = hive.EndWrite(true);
    if (result != ERROR_SUCCESS)
        return result;
    return saved ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegistryStore::Open(HKEY parent, LPCSTR subKey, REGSAM desired, bool create, PHKEY result,
                         LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    View view;
    if (const LONG r = Resolve(parent, view); r != ERROR_SUCCESS)
        return r;
    std::vector<std::string> names;
    if (!RegKeyNode::SplitPath(NameOrEmpty(subKey), names))
        return ERROR_INVALID_PARAMETER;
    // The WOW64 view bits are stripped, so both requests reach the same single tree.
    REGSAM access = desired & ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
    const bool maximum = (access & MAXIMUM_ALLOWED) != 0;
    DWORD outcome = REG_OPENED_EXISTING_KEY;

    switch (view.key.root)
    {
    case Root::Machine:
    {
        // Providers mounted above or below the requested path fill their keys first, so the Find
        // that follows sees them.
        FillProviders(Joined(PathOf(view.key.node.get()), names));
        std::shared_ptr<RegKeyNode> node = RegKeyNode::Find(view.key.node, names);
        // Machine keys cannot be created, so a create of a missing one is refused rather than
        // reported as missing.
        if (!node)
            return create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        // A request for maximum access gets KEY_READ. An explicit request that includes any write
        // right is refused.
        if (maximum)
            access = KEY_READ;
        else if (access & kWriteRights)
            return ERROR_ACCESS_DENIED;
        *result = AddHandle({Root::Machine, node, {}, access});
        break;
    }
    case Root::User:
    {
        if (maximum)
            access = KEY_ALL_ACCESS;
        std::shared_ptr<RegKeyNode> node = RegKeyNode::Find(view.key.node, names);
        if (!node)
        {
            if (!create)
                return ERROR_FILE_NOT_FOUND;
            // Creating needs KEY_CREATE_SUB_KEY on the parent handle, and the whole path must stay
            // within kMaxDepth levels.
            if (!(view.key.access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            if (view.key.node->Depth() + names.size() > RegKeyNode::kMaxDepth)
                return ERROR_INVALID_PARAMETER;
            const LONG r = WriteUser(
                [&]() -> LONG
                {
                    // Resolved again inside the write, because the reload in BeginWrite may have
                    // replaced or deleted the parent.
                    View now;
                    if (const LONG gone = Resolve(parent, now); gone != ERROR_SUCCESS)
                        return gone;
                    node = now.key.node;
                    for (const std::string& name : names)
                    {
                        if (!node->FindChild(name))
                        {
                            // The disposition becomes REG_CREATED_NEW_KEY if any level was
                            // missing. If another process created the whole path meanwhile,
                            // nothing is marked dirty and no save happens.
                            outcome = REG_CREATED_NEW_KEY;
                            UserHive().MarkDirty();
                        }
                        node = node->AddChild(name);
                    }
                    return ERROR_SUCCESS;
                });
            if (r != ERROR_SUCCESS)
                return r;
        }
        *result = AddHandle({Root::User, node, {}, access});
        break;
    }
    case Root::Classes:
    {
        if (maximum)
            access = KEY_ALL_ACCESS;
        // A classes handle keeps its path below Software\Classes instead of a node, so each call
        // sees both layers as they are at that moment.
        const std::vector<std::string> path = Joined(view.key.classPath, names);
        if (ClassesPath(path).size() > RegKeyNode::kMaxDepth)
            return ERROR_INVALID_PARAMETER;
        FillProviders(ClassesPath(path));
        // The key exists when either layer has it. Only the user side is ever created.
        const bool exists = RegKeyNode::Find(UserHive().Root(), ClassesPath(path)) ||
                            RegKeyNode::Find(MachineHive().Root(), ClassesPath(path));
        if (!exists)
        {
            if (!create)
                return ERROR_FILE_NOT_FOUND;
            if (!(view.key.access & KEY_CREATE_SUB_KEY))
                return ERROR_ACCESS_DENIED;
            const LONG r = WriteUser(
                [&]() -> LONG
                {
                    if (!UserClassesKey(path, false))
                    {
                        outcome = REG_CREATED_NEW_KEY;
                        UserHive().MarkDirty();
                    }
                    return UserClassesKey(path, true) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
                });
            if (r != ERROR_SUCCESS)
                return r;
        }
        *result = AddHandle({Root::Classes, nullptr, path, access});
        break;
    }
    }
    if (disposition)
        *disposition = outcome;
    return ERROR_SUCCESS;
}

LONG RegistryStore::Close(HKEY key)
{
    // The predefined roots are not in the table, and closing them always succeeds.
    if (IsPredefined(key))
        return ERROR_SUCCESS;
    return m_handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS
                                                                  : ERROR_INVALID_HANDLE;
}

LONG RegistryStore::Validate(HKEY key)
{
    View view;
    return Resolve(key, view);
}

LONG RegistryStore::QueryValue(HKEY key, LPCSTR name, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    View view;
    if (const LONG r = Resolve(key, view); r != ERROR_SUCCESS)
        return r;
    if (!(view.key.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    // The user's side first, as the merged view of the classes root has it.
    const RegKeyNode* first =
        view.key.root == Root::Classes ? view.user.get() : view.key.node.get();
    // For the classes root, the user side is searched first and the machine side only when the
    // user side lacks the name.
    const RegKeyNode::Value* value = first ? first->FindValue(NameOrEmpty(name)) : nullptr;
    if (!value && view.key.root == Root::Classes && view.machine)
        value = view.machine->FindValue(NameOrEmpty(name));
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    // Stored data passes through DataForCodePage for its type before CopyData applies the size
    // protocol.
    return CopyData(RegKeyNode::DataForCodePage(value->type, value->data), data, dataSize);
}

LONG RegistryStore::SetValue(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD dataSize)
{
    View view;
    if (const LONG r = Resolve(key, view); r != ERROR_SUCCESS)
        return r;
    // Machine keys are read-only, even through the predefined root.
    if (!(view.key.access & KEY_SET_VALUE) || view.key.root == Root::Machine)
        return ERROR_ACCESS_DENIED;
    const std::string_view valueName = NameOrEmpty(name);
    // Null data is allowed only with a size of zero.
    if ((!data && dataSize > 0) || !ValidValueName(valueName) ||
        dataSize > RegKeyNode::kMaxValueSize)
        return ERROR_INVALID_PARAMETER;
    // Normalised before conversion, so the compared and stored bytes already carry their
    // terminating zeros.
    std::vector<BYTE> bytes =
        RegKeyNode::DataFromCodePage(type, NormalisedData(type, data, dataSize));
    return WriteUser(
        [&]() -> LONG
        {
            View now;
            if (const LONG gone = Resolve(key, now); gone != ERROR_SUCCESS)
                return gone;
            const std::shared_ptr<RegKeyNode> target =
                now.key.root == Root::User ? now.key.node : UserClassesKey(now.key.classPath, true);
            if (!target)
                return ERROR_INVALID_PARAMETER;
            const RegKeyNode::Value* old = target->FindValue(valueName);
            // Identical type and data return success without marking the hive dirty, so EndWrite
            // does not rewrite the file.
            if (old && old->type == type && old->data == bytes)
                return ERROR_SUCCESS; // unchanged: no need to write the file
            target->SetValue(valueName, type, std::move(bytes));
            UserHive().MarkDirty();
            return ERROR_SUCCESS;
        });
}

LONG RegistryStore::DeleteValue(HKEY key, LPCSTR name)
{
    View view;
    if (const LONG r = Resolve(key, view); r != ERROR_SUCCESS)
        return r;
    if (!(view.key.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    const std::string_view valueName = NameOrEmpty(name);
    const RegKeyNode* userSide = view.key.root == Root::Classes ? view.user.get()
                                 : view.key.root == Root::User  ? view.key.node.get()
                                                                : nullptr;
    // The value must exist on the user side. One found only on the machine side is refused with
    // ERROR_ACCESS_DENIED, and one found nowhere gives ERROR_FILE_NOT_FOUND.
    if (!userSide || !userSide->FindValue(valueName))
    {
        for (const RegKeyNode::Value* value : ValuesOf(view))
            if (RegKeyNode::SameName(value->name.view(), valueName))
                return ERROR_ACCESS_DENIED; // only the machine's side has it
        return ERROR_FILE_NOT_FOUND;
    }
    return WriteUser(
        [&]() -> LONG
        {
            View now;
            if (const LONG gone = Resolve(key, now); gone != ERROR_SUCCESS)
                return gone;
            // After the reload, the user side may have lost the value; that gives
            // ERROR_FILE_NOT_FOUND and no save.
            RegKeyNode* target = now.key.root == Root::User ? now.key.node.get() : now.user.get();
            if (!target || !target->DeleteValue(valueName))
                return ERROR_FILE_NOT_FOUND;
            UserHive().MarkDirty();
            return ERROR_SUCCESS;
        });
}

LONG RegistryStore::EnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD type,
                              LPBYTE data, LPDWORD dataSize)
{
    View view;
    if (const LONG r = Resolve(key, view); r != ERROR_SUCCESS)
        return r;
    if (!(view.key.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!name || !nameSize || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    const RegKeyNode::Value* found = nullptr;
    if (view.key.root != Root::Classes)
    {
        // One key's own values: no merged list to build for every index.
        if (view.key.node && index < view.key.node->Values().size())
            found = &view.key.node->Values()[index];
    }
    else if (const auto values = ValuesOf(view); index < values.size())
    {
        // Under the classes root the merged list is rebuilt on every call, so index i counts the
        // user values first and then the unshadowed machine values.
        found = values[index];
    }
    if (!found)
        return ERROR_NO_MORE_ITEMS;
    const RegKeyNode::Value& value = *found;
    // The name is copied before the data, so a short name buffer returns ERROR_MORE_DATA without
    // touching type or data.
    if (const LONG r = CopyName(value.name, name, nameSize); r != ERROR_SUCCESS)
        return r;
    if (type)
        *type = value.type;
    return CopyData(RegKeyNode::DataForCodePage(value.type, value.data), data, dataSize);
}

LONG RegistryStore::EnumKey(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize)
{
    View view;
    if (const LONG r = Resolve(key, view); r != ERROR_SUCCESS)
        return r;
    if (!(view.key.access & KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    if (view.key.root == Root::Classes || !view.key.node)
    {
        const auto keys = SubkeysOf(view);
        if (index >= keys.size())
            return ERROR_NO_MORE_ITEMS;
        return CopyName(keys[index]->Name(), name, nameSize);
    }
    // One key's own subkeys, in their map's order: listing them index by
    // index costs one step each, not a walk from the first every time.
    const RegKeyNode* node = view.key.node.get();
    const auto& children = node->Children();
    if (index >= children.size())
        return ERROR_NO_MORE_ITEMS;
    // m_subkeyWalk remembers the last node, its children version and the position reached. It is
    // reused only for the same node, unchanged children and an index not below the last one.
    // Example: indices 0, 1, 2 each advance one step, but asking for 1 after 2 starts again from
    // the first.
    SubkeyWalk& walk = m_subkeyWalk;
    const bool goOn =
        walk.node == node && walk.version == node->ChildrenVersion() && walk.index <= index;
    auto at = goOn ? walk.at : children.begin();
    std::advance(at, index - (goOn ? walk.index : 0));
    walk = {node, node->ChildrenVersion(), index, at};
    return CopyName(at->second->Name(), name, nameSize);
}

LONG RegistryStore::DeleteKey(HKEY key, LPCSTR subKey, bool withSubkeys)
{
    View view;
    if (const LONG r = Resolve(key, view); r != ERROR_SUCCESS)
        return r;
    std::vector<std::string> names;
    if (!RegKeyNode::SplitPath(NameOrEmpty(subKey), names))
        return ERROR_INVALID_PARAMETER;
    // Without a subkey, RegDeleteKey deletes the key itself and RegDeleteTree
    // empties it.
    const bool self = names.empty();
    // A predefined root cannot itself be deleted, though RegDeleteTree may still empty it.
    if (self && !withSubkeys && IsPredefined(key))
        return ERROR_ACCESS_DENIED;
    // Nothing below the machine root can be deleted: an existing key reports ERROR_ACCESS_DENIED
    // and a missing one ERROR_FILE_NOT_FOUND.
    if (view.key.root == Root::Machine)
        return RegKeyNode::Find(view.key.node, names) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;

    // Finds the target on the user side only. It is called before the write and again inside it,
    // since the reload may have changed the tree.
    auto locate = [&]() -> std::shared_ptr<RegKeyNode>
    {
        View now;
        if (Resolve(key, now) != ERROR_SUCCESS)
            return nullptr;
        if (now.key.root == Root::User)
            return RegKeyNode::Find(now.key.node, names);
        return UserClassesKey(Joined(now.key.classPath, names), false);
    };
    // A key with subkeys needs withSubkeys, and a node without a parent can only be emptied, never
    // removed.
    auto refusal = [&](const std::shared_ptr<RegKeyNode>& target) -> LONG
    {
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        if (!withSubkeys && !target->Children().empty())
            return ERROR_ACCESS_DENIED;
        if (!(self && withSubkeys) && !target->Parent())
            return ERROR_ACCESS_DENIED;
        return ERROR_SUCCESS;
    };
    const std::shared_ptr<RegKeyNode> target = locate();
    // A classes key present only on the machine side is refused rather than reported as missing.
    if (!target && view.key.root == Root::Classes &&
        RegKeyNode::Find(MachineHive().Root(), ClassesPath(Joined(view.key.classPath, names))))
        return ERROR_ACCESS_DENIED; // only the machine's side has it
    if (const LONG r = refusal(target); r != ERROR_SUCCESS)
        return r;
    return WriteUser(
        [&]() -> LONG
        {
            const std::shared_ptr<RegKeyNode> now = locate();
            if (const LONG r = refusal(now); r != ERROR_SUCCESS)
                return r;
            if (self && withSubkeys)
            {
                // Emptying a key that is already empty returns without marking the hive dirty, so
                // nothing is saved.
                if (now->Values().empty() && now->Children().empty())
                    return ERROR_SUCCESS;
                now->Clear();
            }
            else
                now->Parent()->RemoveChild(now->Name().view());
            UserHive().MarkDirty();
            return ERROR_SUCCESS;
        });
}

LONG RegistryStore::QueryInfo(HKEY key, LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD values,
                              LPDWORD maxValueNameLength, LPDWORD maxValueLength)
{
    View view;
    if (const LONG r = Resolve(key, view); r != ERROR_SUCCESS)
        return r;
    if (!(view.key.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    // Under HKEY_CLASSES_ROOT, the counts and maxima come from the merged view, so they match what
    // enumeration returns. Name lengths are in characters without the zero, and data lengths are
    // taken after DataForCodePage.
    const auto keys = SubkeysOf(view);
    const auto vals = ValuesOf(view);
    DWORD longestKey = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    for (const RegKeyNode* child : keys)
        longestKey = std::max<DWORD>(longestKey, static_cast<DWORD>(child->Name().GetLength()));
    for (const RegKeyNode::Value* value : vals)
    {
        longestName = std::max<DWORD>(longestName, static_cast<DWORD>(value->name.GetLength()));
        longestData = std::max<DWORD>(
            longestData,
            static_cast<DWORD>(RegKeyNode::DataForCodePage(value->type, value->data).size()));
    }
    if (subKeys)
        *subKeys = static_cast<DWORD>(keys.size());
    if (maxSubKeyLength)
        *maxSubKeyLength = longestKey;
    if (values)
        *values = static_cast<DWORD>(vals.size());
    if (maxValueNameLength)
        *maxValueNameLength = longestName;
    if (maxValueLength)
        *maxValueLength = longestData;
    return ERROR_SUCCESS;
}

int RegistryStore::AddProvider(const char* path, MachineKeyProvider provider)
{
    std::vector<std::string> mount;
    // Returns 0 to refuse an empty provider or a path that is empty or cannot be split.
    if (!provider || !RegKeyNode::SplitPath(NameOrEmpty(path), mount) || mount.empty())
        return 0;
    const int id = m_nextProviderId++;
    m_providers.push_back({id, std::move(mount), std::move(provider)});
    // The mount keys are added at once, so they exist in the machine tree before the first fill.
    EnsureMounts();
    return id;
}

void RegistryStore::RemoveProvider(int id)
{
    for (auto it = m_providers.begin(); it != m_providers.end(); ++it)
    {
        if (it->id != id)
            continue;
        // The mount key's contents are cleared here, but the node itself is not removed. An
        // unknown id does nothing.
        if (const auto node = RegKeyNode::Find(m_machine.Root(), it->mount))
            node->Clear();
        m_providers.erase(it);
        return;
    }
}

void RegistryStore::EnsureMounts()
{
    for (const Provider& provider : m_providers)
    {
        std::shared_ptr<RegKeyNode> node = m_machine.Root();
        for (const std::string& name : provider.mount)
            node = node->AddChild(name);
    }
}

void RegistryStore::FillProviders(const std::vector<std::string>& opened)
{
    for (const Provider& provider : m_providers)
    {
        // Example: opening HARDWARE fills a provider mounted at HARDWARE\DEVICEMAP\SERIALCOMM, as
        // does opening HARDWARE\DEVICEMAP\SERIALCOMM\X, but opening SOFTWARE does not.
        if (!IsPrefix(opened, provider.mount) && !IsPrefix(provider.mount, opened))
            continue;
        std::shared_ptr<RegKeyNode> node = m_machine.Root();
        for (const std::string& name : provider.mount)
            node = node->AddChild(name);
        // The provider fills a separate node that is then reconciled into the mounted one, so
        // handles already open on that node follow the new contents.
        RegKeyNode fresh;
        SyntheticKey key(fresh);
        try
        {
            provider.fill(key);
        }
        catch (...)
        {
            // A failing provider leaves its key empty rather than half filled.
            fresh.Clear();
        }
        node->Reconcile(fresh);
    }
}

RegistryHive::DamageNotice RegistryStore::TakeUserDamageNotice()
{
    return UserHive().TakeDamageNotice();
}

bool RegistryStore::BeginUserWrite()
{
    // Calling UserHive first sets the path and refreshes the hive before BeginWrite locks the
    // file.
    UserHive();
    return m_user.BeginWrite();
}

bool RegistryStore::EndUserWrite(bool commit)
{
    // Pairs with BeginUserWrite, and returns false when no write is open.
    return m_user.EndWrite(commit);
}
