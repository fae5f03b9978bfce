#pragma once
// The settings interface of the pit-depth video filter. The main program gets
// it from the "crqdfilter" element (its read-only "settings" property) and
// calls it from its own thread while the element streams; the element's
// object guards the four values with its own lock. The interface is header
// only and lives with the filter that implements it, in the filter's small
// library without GStreamer or wx, which the video layer that hands it out
// builds on; neither links the element.

#include "base/HResult.h"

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
