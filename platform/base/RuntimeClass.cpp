#include "base/RuntimeClass.h"

#include "base/Archive.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{
// Class names in an archive are short identifiers; a longer one is damage.
constexpr WORD kMaxClassNameLength = 64;

struct Registry
{
    std::mutex lock;
    std::map<std::string, CRuntimeClass*, std::less<>> classes;
};

// Built on first use, so registrations from any static initialiser find it.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}
} // namespace

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
    {
        if (c == base)
            return true;
    }
    return false;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (className == nullptr)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.classes.find(std::string_view(className));
    return found == registry.classes.end() ? nullptr : found->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    const CRuntimeClass* runtimeClass = FromName(className);
    return runtimeClass ? runtimeClass->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    const auto length = static_cast<WORD>(std::strlen(m_lpszClassName));
    // The versionable bit is for this program only; the stream holds the number.
    ar << static_cast<WORD>(m_wSchema & 0xFFFF) << length;
    ar.Write(m_lpszClassName, length);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schema)
{
    WORD storedSchema = 0;
    WORD length = 0;
    ar >> storedSchema >> length;
    if (schema)
        *schema = storedSchema;
    if (length >= kMaxClassNameLength)
        return nullptr;
    char name[kMaxClassNameLength + 1] = {};
    if (ar.Read(name, length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    name[length] = '\0';
    if (std::strlen(name) != length)
        return nullptr; // a NUL inside the name: no class is called that
    return FromName(name);
}

ClassRegistrar::ClassRegistrar(CRuntimeClass* runtimeClass) : m_class(runtimeClass)
{
    AfxEnsureClassRegistered(runtimeClass);
}

ClassRegistrar::~ClassRegistrar()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.classes.find(std::string_view(m_class->m_lpszClassName));
    if (found != registry.classes.end() && found->second == m_class)
        registry.classes.erase(found);
}

void AfxEnsureClassRegistered(CRuntimeClass* runtimeClass)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // The first registration of a name stands; two classes of one name
    // would make archives ambiguous anyway.
    registry.classes.emplace(runtimeClass->m_lpszClassName, runtimeClass);
}

std::vector<CRuntimeClass*> AfxGetRegisteredClasses()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    std::vector<CRuntimeClass*> classes;
    for (const auto& entry : registry.classes)
        classes.push_back(entry.second);
    return classes;
}
