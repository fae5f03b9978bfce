#pragma once
// The functions of TurboJPEG the JPEG file and the pit-depth pictures call,
// opened on the first JPEG read or written instead of linked, so that a
// start loads no library for pictures the idle main window does not show.

#include <turbojpeg.h>

#include <string>

struct TurboJpegCalls
{
    decltype(&::tjCompress2) tjCompress2 = nullptr;
    decltype(&::tjDecompress2) tjDecompress2 = nullptr;
    decltype(&::tjDecompressHeader3) tjDecompressHeader3 = nullptr;
    decltype(&::tjDestroy) tjDestroy = nullptr;
    decltype(&::tjFree) tjFree = nullptr;
    decltype(&::tjGetErrorCode) tjGetErrorCode = nullptr;
    decltype(&::tjInitCompress) tjInitCompress = nullptr;
    decltype(&::tjInitDecompress) tjInitDecompress = nullptr;

    // The table, filled once on the first call; null, with the reason in
    // `error`, when the library cannot be opened.
    static const TurboJpegCalls* Get(std::string& error);
};
