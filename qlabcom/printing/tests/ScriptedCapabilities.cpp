// A capabilities library for the printer tests: it answers as the real one
// (loaded from TLDEVCAP_REAL) except for the codes TLDEVCAP_SCRIPT names,
// "code=value" pairs separated by commas, which it answers with the value;
// "code=@other" answers the code as the real library answers `other`.

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using Proc = std::int32_t (*)(const char*, const char*, std::uint32_t, void*, const void*);

namespace
{
// The value scripted for `capability`; with "@", `forward` names the code
// whose real answer stands in for it.
bool Scripted(std::uint32_t capability, std::int32_t& value, std::uint32_t& forward)
{
    const char* script = std::getenv("TLDEVCAP_SCRIPT");
    if (script == nullptr)
        return false;
    const std::string all(script);
    size_t at = 0;
    while (at < all.size())
    {
        const size_t comma = all.find(',', at);
        const std::string pair = all.substr(at, comma == std::string::npos ? comma : comma - at);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && std::strtoul(pair.c_str(), nullptr, 0) == capability)
        {
            const char* text = pair.c_str() + equals + 1;
            if (*text == '@')
            {
                forward = static_cast<std::uint32_t>(std::strtoul(text + 1, nullptr, 0));
                return false;
            }
            value = static_cast<std::int32_t>(std::strtoll(text, nullptr, 0));
            return true;
        }
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return false;
}
} // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t
MyDeviceCapabilities(const char* device, const char* port, std::uint32_t capability, void* output,
                     const void* devMode) noexcept
{
    std::int32_t value = 0;
    if (Scripted(capability, value, capability))
        return value;
    static void* real = dlopen(std::getenv("TLDEVCAP_REAL"), RTLD_NOW | RTLD_LOCAL);
    if (real == nullptr)
        return -1;
    auto proc = reinterpret_cast<Proc>(dlsym(real, "MyDeviceCapabilities"));
    return proc != nullptr ? proc(device, port, capability, output, devMode) : -1;
}
