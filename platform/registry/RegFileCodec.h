#pragma once
// The hive files' text: the registry editor's version 5.00 format, in UTF-8.
// Strings are "quoted" with \\ and \" escaped; numbers dword:0000001e; other
// data hex:, hex(2): (expandable string), hex(7): (multi-string) and hex(N):
// lists of bytes, the string kinds as UTF-16LE like the registry editor
// writes them. The reader also takes CRLF lines, a UTF-8 or UTF-16LE byte
// order mark, continued hex lines, comments, and [-key] / "name"=- removals.

#include "registry/RegKeyNode.h"

#include <string>
#include <string_view>
#include <vector>

class RegFileCodec
{
public:
    static constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

    // Reads `text` into `root` (an empty key standing for `rootName`, such as
    // "HKEY_CURRENT_USER"). Whatever can be read is loaded; every line that
    // cannot is skipped and described in `problems`.
    static void Parse(std::string_view text, std::string_view rootName, RegKeyNode& root,
                      std::vector<std::string>& problems);

    // The text of the whole tree below `root`, every key in its own section
    // (so empty keys survive), depth first in enumeration order.
    static std::string Format(const RegKeyNode& root, std::string_view rootName);
};
