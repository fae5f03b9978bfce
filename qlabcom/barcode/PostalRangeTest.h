#pragma once
// Whether an address lies in the part of a town a candidate's name gives,
// such as "（１～３番地）" or "（丁目）" (code page 932 text).

#include <string_view>

namespace postal
{
// The range test of a part's name against the whole address.
bool IsInRange(std::string_view name, std::string_view address);
// The number comparison: the address's number before the first `marker`
// (at the address's end when the marker is empty) against the range of
// numbers the name gives.
bool CompareNumber(std::string_view name, std::string_view address, std::string_view marker);
} // namespace postal
