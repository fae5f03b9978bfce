/*
 * Registers CByteArray for serialization with schema 0, naming CObject as its base.
 */
#include "base/ByteArray.h"

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
