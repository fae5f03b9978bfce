#pragma once
// The process-wide settings of the engine behind the embedded database's
// driver, made once before the first connection.

// Turns off the engine's memory statistics, which nothing in the program
// reads: with them on, every allocation of the engine takes a lock and
// counts, and its driver allocates a copy of every value of every row it
// reads. Has no effect once the engine started (another library opened a
// database first), which only leaves the statistics on.
void ApplyEmbeddedEngineSettings();
