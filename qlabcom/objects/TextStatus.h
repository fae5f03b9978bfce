#pragma once
// The text objects' status: created by name like the other label classes,
// it holds nothing and stores nothing.

#include "base/Object.h"

class CTextStatus : public CObject
{
    DECLARE_DYNCREATE(CTextStatus)
};
