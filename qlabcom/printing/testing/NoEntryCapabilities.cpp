// A library under the capabilities library's name that lacks its one entry
// point, as a damaged or foreign file in its place would.

extern "C" __attribute__((visibility("default"))) int DeviceCapabilitiesVersion() noexcept
{
    return 1;
}
