// Arbitrary bytes read as a hive file. Whatever loads must write out as text
// that loads back to the same tree: writing the second load gives the same
// text again.

#include "registry/RegFileCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    RegKeyNode first;
    RegFileCodec::Parse(bytes, "HKEY_CURRENT_USER", first, problems);
    const std::string text = RegFileCodec::Format(first, "HKEY_CURRENT_USER");

    problems.clear();
    RegKeyNode second;
    RegFileCodec::Parse(text, "HKEY_CURRENT_USER", second, problems);
    if (!problems.empty() || RegFileCodec::Format(second, "HKEY_CURRENT_USER") != text)
        std::abort();
    return 0;
}
