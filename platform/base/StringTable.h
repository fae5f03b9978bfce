#pragma once
// The program's string resources: texts looked up by number (message texts,
// probe names). Modules register their tables at start-up; the texts are
// Windows-1252 bytes like every other CString.

#include "base/String.h"

#include <initializer_list>
#include <utility>

void AfxRegisterStrings(std::initializer_list<std::pair<UINT, const char*>> entries);
bool AfxLoadString(UINT id, CString& text);
