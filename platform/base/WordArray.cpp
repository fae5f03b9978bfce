/*
 * Registers CWordArray for archive reading and writing, with schema 0.
 */
#include "base/WordArray.h"

IMPLEMENT_SERIAL(CWordArray, CObject, 0)
