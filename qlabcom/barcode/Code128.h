#pragma once
// Code 128 symbol values for data with the function characters the label
// escapes can put anywhere (FNC1 to FNC4), which the outside encoder's
// input cannot carry: sets A, B and C chosen per run, check and stop added.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace code128
{
// Element widths (bar first) of every symbol value; the stop has seven.
const std::array<std::array<uint8_t, 7>, 107>& Patterns();

// Bytes 0..127 are ASCII; linear::kEscapedControl + n the control
// character n; linear::kFnc1..kFnc4 the function characters. With `gs1`
// an FNC1 follows the start. Empty (and `error` set) for other bytes.
std::vector<int> Encode(std::string_view data, bool gs1, std::string* error = nullptr);
} // namespace code128
