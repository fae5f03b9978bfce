#pragma once
// The symbol fonts that come with the label server: "hnfacej1.ttf" to
// "hnfacej4.ttf" beside the program (or in its share folder) are made
// available to this process through fontconfig, where the labels' texts
// find them by name. The loop stops at the first that cannot be installed.

#include "base/String.h"

#include <vector>

namespace FaceFonts
{
constexpr const char* kNameFormat = "hnfacej%d";
constexpr int kCount = 4;

// Installs `name`.ttf from the first folder that holds it; false when
// none does or fontconfig refuses it.
bool InstallFontFile(const std::vector<CString>& folders, const CString& name);
// The fonts installed, from the first on, until one fails.
int RegisterFaceFonts(const std::vector<CString>& folders);
} // namespace FaceFonts
