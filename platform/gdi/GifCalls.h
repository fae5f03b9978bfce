#pragma once
// The functions of giflib the GIF file calls, opened on the first GIF
// read or written instead of linked, so that a start loads no library for
// pictures the idle main window does not show.

#include <gif_lib.h>

#include <string>

struct GifCalls
{
    decltype(&::DGifCloseFile) DGifCloseFile = nullptr;
    decltype(&::DGifGetExtension) DGifGetExtension = nullptr;
    decltype(&::DGifGetExtensionNext) DGifGetExtensionNext = nullptr;
    decltype(&::DGifGetImageDesc) DGifGetImageDesc = nullptr;
    decltype(&::DGifGetLine) DGifGetLine = nullptr;
    decltype(&::DGifGetRecordType) DGifGetRecordType = nullptr;
    decltype(&::DGifOpen) DGifOpen = nullptr;
    decltype(&::EGifCloseFile) EGifCloseFile = nullptr;
    decltype(&::EGifOpen) EGifOpen = nullptr;
    decltype(&::EGifPutImageDesc) EGifPutImageDesc = nullptr;
    decltype(&::EGifPutLine) EGifPutLine = nullptr;
    decltype(&::EGifPutScreenDesc) EGifPutScreenDesc = nullptr;
    decltype(&::EGifSetGifVersion) EGifSetGifVersion = nullptr;
    decltype(&::GifBitSize) GifBitSize = nullptr;
    decltype(&::GifErrorString) GifErrorString = nullptr;
    decltype(&::GifFreeMapObject) GifFreeMapObject = nullptr;
    decltype(&::GifMakeMapObject) GifMakeMapObject = nullptr;
    decltype(&::GifQuantizeBuffer) GifQuantizeBuffer = nullptr;

    // The table, filled once on the first call; null, with the reason in
    // `error`, when the library cannot be opened.
    static const GifCalls* Get(std::string& error);
};
