#include "objects/FontStatus.h"

// Registers CFontStatus for dynamic creation, so it can be created from its runtime class.
IMPLEMENT_DYNCREATE(CFontStatus, CObject)
