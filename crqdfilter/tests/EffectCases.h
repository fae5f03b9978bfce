#pragma once
// A small BGR frame (3 x 3 pixels, rows padded to 12 bytes with 0xEE) and
// each effect's output worked out by hand from the effect table, shared by
// the tests of the effect code and of the GStreamer element.

#include "crqdfilter/FilterIds.h"
#include "crqdfilter/VideoEffects.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace effectcases
{

constexpr int kWidth = 3;
constexpr int kHeight = 3;
constexpr int kStride = 12;
constexpr std::uint8_t kPad = 0xEE;

using Pixels = std::array<std::uint8_t, kWidth * kHeight * 3>;

// Blue, green, red per pixel.
constexpr Pixels kInput = {
    10, 20,  30,  /**/ 200, 100, 50, /**/ 255, 255, 255, //
    0,  0,   0,   /**/ 1,   2,   3,  /**/ 128, 64,  32,  //
    0,  255, 255, /**/ 0,   0,   0,  /**/ 9,   10,  10,  //
};

struct Case
{
    std::string name;
    EffectSettings settings;
    Pixels expected;
};

inline std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.name;
}

// clang-format off
inline std::vector<Case> AllCases()
{
    return {
        {"Emboss", {IDC_EMBOSS, 255, 255, 300},
         {128, 128, 128,  178, 178, 178,  255, 255, 255,
          128, 128, 128,  130, 130, 130,  174, 174, 174,
          128, 128, 128,    1,   1,   1,  138, 138, 138}},
        {"Grey", {IDC_GREY, 255, 255, 300},
         { 25,  25,  25,   75,  75,  75,  255, 255, 255,
            0,   0,   0,    2,   2,   2,   48,  48,  48,
          255, 255, 255,    0,   0,   0,   10,  10,  10}},
        {"Blur", {IDC_BLUR, 255, 255, 300},
         {132, 137, 142,  200, 100,  50,  255, 255, 255,
           64,  32,  16,    1,   2,   3,  128,  64,  32,
            4, 132, 132,    0,   0,   0,    9,  10,  10}},
        {"Posterize", {IDC_POSTERIZE, 255, 255, 300},
         {  0,   0,   0,  192,  96,  32,  224, 224, 224,
            0,   0,   0,    0,   0,   0,  128,  64,  32,
            0, 224, 224,    0,   0,   0,    0,   0,   0}},
        {"Xor", {IDC_XOR, 255, 255, 300},
         {245, 235, 225,   55, 155, 205,    0,   0,   0,
          255, 255, 255,  254, 253, 252,  127, 191, 223,
          255,   0,   0,  255, 255, 255,  246, 245, 245}},
        {"Darken", {IDC_DARKEN, 255, 255, 300},
         {  5,  10,  15,  100,  50,  25,  127, 127, 127,
            0,   0,   0,    0,   1,   1,   64,  32,  16,
            0, 127, 127,    0,   0,   0,    4,   5,   5}},
        {"Blue", {IDC_BLUE, 255, 255, 300},
         { 10,   0,   0,  200,   0,   0,  255,   0,   0,
            0,   0,   0,    1,   0,   0,  128,   0,   0,
            0,   0,   0,    0,   0,   0,    9,   0,   0}},
        {"Green", {IDC_GREEN, 255, 255, 300},
         {  0,  20,   0,    0, 100,   0,    0, 255,   0,
            0,   0,   0,    0,   2,   0,    0,  64,   0,
            0, 255,   0,    0,   0,   0,    0,  10,   0}},
        {"Red", {IDC_RED, 255, 255, 300},
         {  0,   0,  30,    0,   0,  50,    0,   0, 255,
            0,   0,   0,    0,   0,   3,    0,   0,  32,
            0,   0, 255,    0,   0,   0,    0,   0,  10}},
        // Blue scaled by 255/300: 255 becomes 216.
        {"WhiteBalanceDefault", {IDC_WHITEBALANCE, 255, 255, 300},
         {  8,  20,  30,  170, 100,  50,  216, 255, 255,
            0,   0,   0,    0,   2,   3,  108,  64,  32,
            0, 255, 255,    0,   0,   0,    7,  10,  10}},
        // References below the channel values brighten; 255 x 255 / 100 is
        // 650 and stays white (the low byte alone would be 138, dark).
        {"WhiteBalanceSaturates", {IDC_WHITEBALANCE, 100, 200, 255},
         { 10,  25,  76,  200, 127, 127,  255, 255, 255,
            0,   0,   0,    1,   2,   7,  128,  81,  81,
            0, 255, 255,    0,   0,   0,    9,  12,  25}},
        // Any reference below 1 switches white balance off.
        {"WhiteBalanceRedZero", {IDC_WHITEBALANCE, 0, 255, 300}, kInput},
        {"WhiteBalanceGreenNegative", {IDC_WHITEBALANCE, 255, -1, 300}, kInput},
        {"WhiteBalanceBlueZero", {IDC_WHITEBALANCE, 255, 255, 0}, kInput},
        {"NoEffects", {IDC_NONE, 255, 255, 300}, kInput},
        {"UnknownBelow", {1001, 255, 255, 300}, kInput},
        {"UnknownAbove", {1013, 255, 255, 300}, kInput},
        {"UnknownZero", {0, 255, 255, 300}, kInput},
        {"UnknownNegative", {-1011, 255, 255, 300}, kInput},
    };
}
// clang-format on

// The frame as it lies in memory: rows of kStride bytes, padding kPad.
inline std::vector<std::uint8_t> Padded(const Pixels& pixels)
{
    std::vector<std::uint8_t> bytes(kStride * kHeight, kPad);
    for (int y = 0; y < kHeight; ++y)
        for (int i = 0; i < kWidth * 3; ++i)
            bytes[y * kStride + i] = pixels[y * kWidth * 3 + i];
    return bytes;
}

} // namespace effectcases
