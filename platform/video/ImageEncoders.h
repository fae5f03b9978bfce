#pragma once
// The image encoders pictures can be saved with, looked up by MIME type.

#include "base/String.h"

// The index of the first encoder for `mimeType` (compared exactly), with its
// class id copied to `clsid` when given; -1 when there is none.
int GetEncoderClsid(const char* mimeType, CString* clsid);
