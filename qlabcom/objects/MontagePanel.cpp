#include "objects/MontagePanel.h"

IMPLEMENT_SERIAL(CMontagePanel, CTlPanel, 0)
