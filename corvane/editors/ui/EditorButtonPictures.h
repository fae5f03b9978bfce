#pragma once
// The pictures of the editor pages' image buttons ("closebutton.gif" and the
// others the page's markup names), drawn by the program itself as PNG
// images (the browser goes by the bytes, not the name): nothing to install
// or lose.

#include <string>
#include <vector>

namespace EditorButtonPictures
{
// The PNG bytes of the picture of that file name (lower case), or empty
// for a name that is no button of the pages.
std::string PngOf(const std::string& fileName);
// The file names of every picture.
std::vector<std::string> FileNames();
} // namespace EditorButtonPictures
