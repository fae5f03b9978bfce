#pragma once
// Telling the user that the per-user settings file was damaged.

#include <string>

// When the per-user hive file was found damaged (or not a regular file)
// since the last call: a message for the user that says so, that what
// could not be read is back at its defaults, and where the damaged file was
// kept. Empty otherwise; each damaged file is told of once.
std::string TakeUserHiveDamageNotice();
