/*
 * Registers CStringArray for serialization as a CObject class with schema 0.
 */
#include "base/StringArray.h"

IMPLEMENT_SERIAL(CStringArray, CObject, 0)
