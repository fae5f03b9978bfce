/*
 * Gives the root class a run-time class record with no base and no schema, and answers kind and
 * serialisability questions through the dynamic type's record.
 */
#include "base/Object.h"

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), kNoSchema, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

bool CObject::IsSerializable() const
{
    return GetRuntimeClass()->IsSerializable();
}
