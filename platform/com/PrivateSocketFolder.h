#pragma once
// The private folder an automation socket lives in: a new folder only its
// user can enter (0700), under $XDG_RUNTIME_DIR, or the temporary folder
// when that is not set.

#include <string>

namespace PrivateSocketFolder
{
constexpr const char* kSocketName = "socket";
// The file in which a server that ends at start leaves its reason.
constexpr const char* kReasonName = "start-failure";
// The new folder's path; empty with the reason in `error`.
std::string Make(std::string& error);
} // namespace PrivateSocketFolder
