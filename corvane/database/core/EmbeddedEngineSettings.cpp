#include "database/core/EmbeddedEngineSettings.h"

#include <mutex>

#include <sqlite3.h>

void ApplyEmbeddedEngineSettings()
{
    // The engine takes its settings only before it starts, and from one
    // thread: the first connection object is made on the main thread
    // before any database opens.
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}
