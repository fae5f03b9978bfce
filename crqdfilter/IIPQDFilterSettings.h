#pragma once
// The settings interface of the pit-depth video filter. The main program gets
// it from the "crqdfilter" element (its read-only "settings" property) and
// calls it from its own thread while the element streams; the element's
// object guards the four values with its own lock. The interface is header
// only, so a caller needs no link to the plugin.

#include <cstdint>

#ifndef CORVANE_HRESULT_DEFINED
#define CORVANE_HRESULT_DEFINED
using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}
#endif

// The interface's identity, as the filter has always registered it.
constexpr const char* IID_IIPQDFilterSettings = "{767FB5BF-110A-481E-AC97-DB44AD2D6D1C}";

class IIPQDFilterSettings
{
public:
    // Writes effect id and white-balance references (red, green, blue);
    // E_POINTER, with nothing written, when any pointer is null.
    virtual HRESULT GetFilterSettings(int* effect, int* red, int* green, int* blue) = 0;
    // Stores the four values unchecked (the effect decides what they mean)
    // and marks the persistent state dirty. Takes effect with the next frame.
    virtual HRESULT SetFilterSettings(int effect, int red, int green, int blue) = 0;

protected:
    ~IIPQDFilterSettings() = default;
};
