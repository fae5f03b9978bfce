#include "base/DWordArray.h"

IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
