// Arbitrary bytes read as an INI file. Its text must survive a rewrite
// unchanged, and edits must keep it readable: a key that was set reads back
// with its value, and a deleted section is gone.

#include "registry/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    IniFile ini;
    ini.Parse(bytes);
    const std::string text = ini.Serialize();
    IniFile again;
    again.Parse(text);
    if (again.Serialize() != text)
        std::abort();

    for (const std::string& section : ini.SectionNames())
    {
        std::string value;
        if (section.find_first_of("]\r\n") != std::string::npos)
            continue;
        ini.Set(section, "FuzzKey", "fuzz value");
        if (!ini.Find(section, "FuzzKey", value) || value != "fuzz value")
            std::abort();
        ini.DeleteSection(section);
        if (ini.Find(section, "FuzzKey", value))
            std::abort();
    }
    return 0;
}
