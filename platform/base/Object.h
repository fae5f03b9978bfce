#pragma once
// The root of the serialisable class hierarchy: a virtual destructor, the
// run-time class and Serialize. Classes add DECLARE_DYNAMIC, DECLARE_DYNCREATE
// or DECLARE_SERIAL (RuntimeClass.h) to take part in dynamic creation and in
// archives.

#include "base/RuntimeClass.h"

class CArchive;

class CObject
{
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    // Writes or reads the object's own record; the root has none.
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* runtimeClass) const;
    bool IsSerializable() const;

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
