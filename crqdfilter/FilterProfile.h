#pragma once
// The filter's defaults in the user's WIN.INI-style profile, section
// "CRQDFilter".

// The integer under `key` in the filter's section, or `defaultValue`.
int GetFilterProfileInt(const char* key, int defaultValue);
