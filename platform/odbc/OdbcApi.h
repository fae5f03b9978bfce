#pragma once
// The unixODBC C API, private to this folder (see OdbcHandles.h). Its
// headers declare Windows type names of their own; ULONG differs in width
// from ours, so theirs is renamed while they are read (no ODBC call takes
// it).

#include "base/WinTypes.h"

#define ULONG UnixOdbcULONG
#include <sql.h>
#include <sqlext.h>
#undef ULONG
