#pragma once
// The label printer models this library describes, keyed by driver name. This
// table is the one place that names the drivers: the label server's printer
// set-up maps its printers to these names, and the names are matched in full,
// ignoring ASCII case.

#include <cstdint>

namespace tldevcap
{

enum class MediaSetId
{
    None,
    LabelsAndRolls, // die-cut labels L7 and continuous rolls R3
    TapesT4a,
    TapesT4b,
    TapesT5a,
    TapesT5b,
    TapesT6,
};

struct ModelRow
{
    const char* driverName;
    std::uint16_t modelCode; // two characters, the first in the low byte
    std::uint32_t featureWord;
    MediaSetId mediaSet;
};

constexpr std::uint16_t ModelCode(char first, char second)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(first) |
                                      (static_cast<std::uint8_t>(second) << 8));
}

// The mobile models share this 11-character driver-name prefix, by which the
// label server recognises a mobile-series driver without asking the library.
inline constexpr char kMobileDriverPrefix[] = "Tapeline M-";

// In the order in which names are compared; the first full match wins.
inline constexpr ModelRow kModelRows[] = {
    // mobile printers: no media list
    {"Tapeline M-21", ModelCode('2', '1'), 0x3000002B, MediaSetId::None},
    {"Tapeline M-22", ModelCode('2', '2'), 0x3000002B, MediaSetId::None},
    {"Tapeline M-23", ModelCode('2', '3'), 0x3000002B, MediaSetId::None},
    // label and roll printers
    {"Tapeline R-300", ModelCode('0', 'O'), 0x30910063, MediaSetId::LabelsAndRolls},
    {"Tapeline R-310", ModelCode('0', 'O'), 0x30910073, MediaSetId::LabelsAndRolls},
    {"Tapeline R-350", ModelCode('0', 'Q'), 0x30910073, MediaSetId::LabelsAndRolls},
    // tape printers
    {"Tapeline T-360", ModelCode('0', 'J'), 0x30D19073, MediaSetId::TapesT6},
    {"Tapeline T-370", ModelCode('0', 'C'), 0x20B8F077, MediaSetId::TapesT6},
    {"Tapeline T-240", ModelCode('0', 'H'), 0x60B87077, MediaSetId::TapesT5b},
    {"Tapeline T-200", ModelCode('0', 'E'), 0x60B87063, MediaSetId::TapesT5a},
    {"Tapeline T-210", ModelCode('0', 'D'), 0x60B87077, MediaSetId::TapesT5a},
    {"Tapeline T-380", ModelCode('0', 'F'), 0x3080B073, MediaSetId::TapesT6},
    {"Tapeline T-390", ModelCode('0', 'I'), 0x3080B073, MediaSetId::TapesT6},
    {"Tapeline T-250", ModelCode('0', 'K'), 0x60B87077, MediaSetId::TapesT5b},
    {"Tapeline T-100", ModelCode('0', '5'), 0x38811063, MediaSetId::TapesT4b},
    {"Tapeline T-120", ModelCode('0', 'N'), 0x30911073, MediaSetId::TapesT4a},
    {"Tapeline T-120 USB", ModelCode('0', 'N'), 0x30911073, MediaSetId::TapesT4a},
};

// What a name that matches no row is told: the label printer defaults.
inline constexpr ModelRow kUnlistedModel = {"", ModelCode('0', 'O'), 0x30910073, MediaSetId::None};

// The row whose driver name equals name, ignoring ASCII case; kUnlistedModel
// for null, for a prefix of a name and for anything else.
const ModelRow& FindModelRow(const char* name) noexcept;

} // namespace tldevcap
