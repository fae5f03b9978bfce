#pragma once
// The object behind a region handle: a set of pixels in device units.

#include "gdi/GdiHandle.h"
#include "gdi/Region.h"

class CRgnHandle : public CGdiHandle
{
public:
    explicit CRgnHandle(CRegion region) : CGdiHandle(OBJ_REGION), m_region(std::move(region)) {}

    CRegion& GetRegion() { return m_region; }
    const CRegion& GetRegion() const { return m_region; }

    int GetObjectData(int, void*) const override { return 0; }

private:
    CRegion m_region;
};
