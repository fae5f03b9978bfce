#pragma once
// The unixODBC C API. Its headers declare Windows type names of their own;
// ULONG differs in width from ours, so theirs is renamed while they are read
// (no ODBC call takes it). wx defines UNICODE, which would turn the ODBC
// names into their wide forms and TCHAR into a short: the layer speaks the
// narrow API everywhere, so UNICODE is hidden while they are read.

#include "base/WinTypes.h"

#pragma push_macro("UNICODE")
#undef UNICODE
#define ULONG UnixOdbcULONG
#include <sql.h>
#include <sqlext.h>
#undef ULONG
#pragma pop_macro("UNICODE")
