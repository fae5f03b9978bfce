#pragma once
// The functions of minizip the zip reader calls, opened when the first
// archive is read (a restore) instead of linked, so that a start does not
// load it.

#include <minizip/unzip.h>

#include <string>

struct MinizipCalls
{
    decltype(&::unzClose) unzClose = nullptr;
    decltype(&::unzCloseCurrentFile) unzCloseCurrentFile = nullptr;
    decltype(&::unzGetCurrentFileInfo64) unzGetCurrentFileInfo64 = nullptr;
    decltype(&::unzGetGlobalInfo64) unzGetGlobalInfo64 = nullptr;
    decltype(&::unzGetLocalExtrafield) unzGetLocalExtrafield = nullptr;
    decltype(&::unzGoToFirstFile) unzGoToFirstFile = nullptr;
    decltype(&::unzGoToNextFile) unzGoToNextFile = nullptr;
    decltype(&::unzOpen64) unzOpen64 = nullptr;
    decltype(&::unzOpenCurrentFile3) unzOpenCurrentFile3 = nullptr;
    decltype(&::unzOpenCurrentFilePassword) unzOpenCurrentFilePassword = nullptr;
    decltype(&::unzReadCurrentFile) unzReadCurrentFile = nullptr;

    // The table, filled once on the first call; null, with the reason in
    // `error`, when the library cannot be opened.
    static const MinizipCalls* Get(std::string& error);
};
