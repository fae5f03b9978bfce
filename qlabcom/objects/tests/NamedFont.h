#pragma once
// A font record that names a face and its weight, slant and character set,
// with everything else as a fresh record has it.

#include "objects/FontRecord.h"

#include <cstring>

namespace testfonts
{
inline FontRecord Named(const char* face, LONG weight = 400, BYTE italic = 0, BYTE charSet = 0)
{
    FontRecord font;
    std::strncpy(font.lf.lfFaceName, face, sizeof font.lf.lfFaceName - 1);
    font.lf.lfWeight = weight;
    font.lf.lfItalic = italic;
    font.lf.lfCharSet = charSet;
    return font;
}
} // namespace testfonts
