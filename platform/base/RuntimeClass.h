#pragma once
// Run-time class records: each class declared with the DECLARE_/IMPLEMENT_
// macros below carries one static CRuntimeClass with its name, size, schema,
// a creator for dynamic creation and its base class. Serialisable classes are
// entered in one process-wide registry when the program (or a shared library
// holding them) is loaded, so that an archive can create an object from the
// class name it finds in the stream.
//
// Static libraries: a linker pulls an object file out of a static library
// only when something refers to one of its symbols. A class that is created
// solely by name from archives (nothing refers to it directly) is therefore
// dropped together with its registration. A module with such classes either
// links its library whole into the program:
//     target_link_libraries(prog PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,corvane_app>")
// or refers to the class somewhere that is linked, e.g. with
//     AfxEnsureClassRegistered(RUNTIME_CLASS(CTraceNode));
// Classes that other code names (RUNTIME_CLASS, new, a member) need neither.

#include "base/WinTypes.h"

#include <vector>

class CObject;
class CArchive;

// Marks a schema as "versionable": readers accept other stored schema numbers
// (and ask GetObjectSchema). The bit is never written to an archive.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of classes that are not serialisable (DYNAMIC/DYNCREATE only).
constexpr UINT kNoSchema = 0xFFFF;

struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    // A new object of this class (owned by the caller), or null when the
    // class cannot be created dynamically.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    bool IsSerializable() const { return (m_wSchema & ~VERSIONABLE_SCHEMA) != kNoSchema; }

    // The registered class of that name, or null.
    static CRuntimeClass* FromName(LPCSTR className);
    // A new object of the registered class of that name, or null.
    static CObject* CreateObject(LPCSTR className);

    // The class tag record of an archive: schema, name length, name.
    void Store(CArchive& ar) const;
    // Reads a class tag record; null when the name is unknown or too long.
    static CRuntimeClass* Load(CArchive& ar, UINT* schema);
};

// Registers a class (done by IMPLEMENT_DYNCREATE/IMPLEMENT_SERIAL at load
// time) and removes it again when a shared library holding it is unloaded.
class ClassRegistrar
{
public:
    explicit ClassRegistrar(CRuntimeClass* runtimeClass);
    ~ClassRegistrar();
    ClassRegistrar(const ClassRegistrar&) = delete;
    ClassRegistrar& operator=(const ClassRegistrar&) = delete;

private:
    CRuntimeClass* m_class;
};

// Registers a class explicitly (idempotent); see the note at the top.
void AfxEnsureClassRegistered(CRuntimeClass* runtimeClass);
// Every registered class, in no particular order.
std::vector<CRuntimeClass*> AfxGetRegisteredClasses();

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static CRuntimeClass class##class_name;                                                        \
    static CRuntimeClass* GetThisClass();                                                          \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                 \
    DECLARE_DYNCREATE(class_name)                                                                  \
    friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define CORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, creator)               \
    CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), schema,        \
                                                   creator, RUNTIME_CLASS(base_class_name)};       \
    [[maybe_unused]] CRuntimeClass* class_name::GetThisClass()                                     \
    {                                                                                              \
        return RUNTIME_CLASS(class_name);                                                          \
    }                                                                                              \
    CRuntimeClass* class_name::GetRuntimeClass() const                                             \
    {                                                                                              \
        return RUNTIME_CLASS(class_name);                                                          \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    CORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    CORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema,                         \
                                   class_name::CreateObject)                                       \
    static const ClassRegistrar s_registrar##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                      \
    CObject* class_name::CreateObject()                                                            \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    CORVANE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)  \
    static const ClassRegistrar s_registrar##class_name(RUNTIME_CLASS(class_name));                \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& object)                       \
    {                                                                                              \
        object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));               \
        return ar;                                                                                 \
    }
