#pragma once
// The one entry point of the printer capabilities library as its caller sees
// it. The label server loads libtldevcap.so with dlopen for each batch of
// queries, looks this name up with dlsym and asks one capability code at a
// time, in the shape of the spooler's own capability call.

#include <cstdint>

// The library is built with hidden visibility; this is its only export.
#define TLDEVCAP_EXPORT __attribute__((visibility("default")))

// deviceName: the printer's driver name, NUL-terminated ANSI text (or null).
// port:       the printer's port name; not used.
// capability: one of the codes below; only the low 16 bits are looked at.
// output:     a caller-owned buffer or null. A list is asked for twice: first
//             with no buffer for the count, then with count x record size.
// devMode:    the printer's device-mode record, or null. Only whether one is
//             given matters here, so the record stays the caller's own type.
// Returns the answer, or kNotSupported.
extern "C" TLDEVCAP_EXPORT std::int32_t MyDeviceCapabilities(const char* deviceName,
                                                             const char* port,
                                                             std::uint32_t capability, void* output,
                                                             const void* devMode) noexcept;

using MyDeviceCapabilitiesProc = std::int32_t (*)(const char* deviceName, const char* port,
                                                  std::uint32_t capability, void* output,
                                                  const void* devMode);

namespace tldevcap
{

inline constexpr char kExportName[] = "MyDeviceCapabilities";

inline constexpr std::int32_t kNotSupported = -1;

// Capability codes. The library answers 257 to 279 and nothing else.
inline constexpr std::uint16_t kCapMediaList = 257;       // count; 138-byte media records
inline constexpr std::uint16_t kCapFixedPairA = 268;      // (92 << 16) | 3600; no caller asks
inline constexpr std::uint16_t kCapFeatureWord = 269;     // the model's feature bits
inline constexpr std::uint16_t kCapExtraList = 270;       // count of extra records: always 0
inline constexpr std::uint16_t kCapCopiesValue = 271;     // 1
inline constexpr std::uint16_t kCapFixedWords = 272;      // 3; three zero WORDs; no caller asks
inline constexpr std::uint16_t kCapFixedPairB = 273;      // (35 << 16) | 320; no caller asks
inline constexpr std::uint16_t kCapAdjustment = 274;      // 0
inline constexpr std::uint16_t kCapMarginShift = 275;     // 0
inline constexpr std::uint16_t kCapRepetitionCount = 276; // roll repetitions: 1
inline constexpr std::uint16_t kCapModelCode = 278;       // two characters, first in the low byte
inline constexpr std::uint16_t kCapPrintableAreas = 279;  // count; 20-byte area records

inline constexpr int kMediaRecordSize = 138;
inline constexpr int kPrintableAreaRecordSize = 20;
inline constexpr int kFixedWordCount = 3;

} // namespace tldevcap
