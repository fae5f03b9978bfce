#pragma once
// The process's registry behind the Win32 key calls: the per-user and the
// machine hive, the table of open handles, the merged classes view and the
// providers of synthesized machine keys. One lock serialises every call.

#include "registry/Registry.h"
#include "registry/RegistryHive.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class RegistryStore
{
public:
    static RegistryStore& Instance();

    std::recursive_mutex& Mutex() { return m_mutex; }

    LONG Open(HKEY parent, LPCSTR subKey, REGSAM desired, bool create, PHKEY result,
              LPDWORD disposition);
    LONG Close(HKEY key);
    LONG Validate(HKEY key);
    LONG QueryValue(HKEY key, LPCSTR name, LPDWORD type, LPBYTE data, LPDWORD dataSize);
    LONG SetValue(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD dataSize);
    LONG DeleteValue(HKEY key, LPCSTR name);
    LONG EnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize);
    LONG EnumKey(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize);
    LONG DeleteKey(HKEY key, LPCSTR subKey, bool withSubkeys);
    LONG QueryInfo(HKEY key, LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD values,
                   LPDWORD maxValueNameLength, LPDWORD maxValueLength);

    void SetMachineHivePath(const std::string& path);
    std::string MachineHivePath();
    int AddProvider(const char* path, MachineKeyProvider provider);
    void RemoveProvider(int id);

    // Transactions on the per-user hive (see RegistryTransaction).
    bool BeginUserWrite();
    bool EndUserWrite(bool commit);
    // See TakeUserHiveDamageNotice.
    RegistryHive::DamageNotice TakeUserDamageNotice();

private:
    enum class Root
    {
        User,
        Machine,
        Classes
    };
    struct OpenKey
    {
        Root root = Root::User;
        std::shared_ptr<RegKeyNode> node;   // User and Machine
        std::vector<std::string> classPath; // Classes: the path below Software\Classes
        REGSAM access = 0;
    };
    // A key as one call sees it: for Classes, its per-user and machine layers.
    struct View
    {
        OpenKey key;
        std::shared_ptr<RegKeyNode> user;
        std::shared_ptr<RegKeyNode> machine;
    };
    struct Provider
    {
        int id = 0;
        std::vector<std::string> mount;
        MachineKeyProvider fill;
    };

    RegistryStore();

    RegistryHive& UserHive();
    RegistryHive& MachineHive();
    LONG Resolve(HKEY key, View& view);
    static std::vector<const RegKeyNode::Value*> ValuesOf(const View& view);
    static std::vector<const RegKeyNode*> SubkeysOf(const View& view);
    static std::vector<std::string> ClassesPath(const std::vector<std::string>& below);
    static std::vector<std::string> PathOf(const RegKeyNode* node);
    std::shared_ptr<RegKeyNode> UserClassesKey(const std::vector<std::string>& path, bool create);
    HKEY AddHandle(OpenKey key);
    void EnsureMounts();
    void FillProviders(const std::vector<std::string>& opened);
    template <typename Change> LONG WriteUser(Change&& change);

    std::recursive_mutex m_mutex;
    RegistryHive m_user;
    RegistryHive m_machine;
    std::string m_machinePath;
    std::map<std::uintptr_t, OpenKey> m_handles;
    std::uintptr_t m_nextHandle;
    std::vector<Provider> m_providers;
    int m_nextProviderId = 1;
    // Where the last listing of one key's subkeys stood: a caller that asks
    // for index after index goes on from there instead of from the first.
    struct SubkeyWalk
    {
        const RegKeyNode* node = nullptr;
        std::uint64_t version = 0;
        DWORD index = 0;
        RegKeyNode::ChildMap::const_iterator at;
    };
    SubkeyWalk m_subkeyWalk;
};
