/*
 * Registers CTextStatus with the runtime class system for creation by name.
 */
#include "objects/TextStatus.h"

IMPLEMENT_DYNCREATE(CTextStatus, CObject)
