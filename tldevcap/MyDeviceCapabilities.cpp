/*
 * Answers the exported capability call by looking the device name up in the model table and
 * answering one code from that row and the constant media tables. The model code comes first;
 * without a device mode only the feature word is answered; with one, list codes go through the
 * row's media set, constants are returned as they stand and unknown codes give kNotSupported. No
 * state is kept between calls.
 */
#include "tldevcap/MyDeviceCapabilities.h"

#include "tldevcap/LittleEndian.h"
#include "tldevcap/MediaList.h"
#include "tldevcap/MediaTables.h"
#include "tldevcap/models/ModelTable.h"

#include <type_traits>

// Fails the build if the exported function stops converting to MyDeviceCapabilitiesProc, the
// pointer type declared beside it.
static_assert(std::is_convertible_v<decltype(&MyDeviceCapabilities), MyDeviceCapabilitiesProc>);

namespace tldevcap
{

namespace
{

constexpr std::int32_t kFixedPairAValue = (92 << 16) | 3600;
constexpr std::int32_t kFixedPairBValue = (35 << 16) | 320;
constexpr std::int32_t kCopiesValue = 1;
constexpr std::int32_t kNoExtraRecords = 0;
constexpr std::int32_t kNoAdjustment = 0;

// With a buffer, writes three zero WORDs, six bytes; either way the answer is the count, 3.
std::int32_t AnswerFixedWords(std::uint8_t* output)
{
    if (output != nullptr)
        for (int i = 0; i < kFixedWordCount; ++i)
            PutWord(output + 2 * i, 0);
    return kFixedWordCount;
}

// The media and printable-area lists are stateless: every call looks its row
// up afresh, so callers on several threads do not disturb one another.
std::int32_t AnswerList(const ModelRow& row, std::uint16_t code, std::uint8_t* output)
{
    const MediaSet* set = FindMediaSet(row.mediaSet);
    // Mobile models and unlisted names have MediaSetId::None, so both lists answer kNotSupported
    // for them.
    if (set == nullptr)
        return kNotSupported;
    if (code == kCapMediaList)
        return AnswerMediaList(*set, kRollRepetitionCount, output);
    return AnswerPrintableAreas(*set, kRollRepetitionCount, output);
}

std::int32_t AnswerWithDevMode(const ModelRow& row, std::uint16_t code, std::uint8_t* output)
{
    switch (code)
    {
    case kCapMediaList:
    case kCapPrintableAreas:
        return AnswerList(row, code, output);
    case kCapFixedPairA:
        return kFixedPairAValue;
    case kCapFeatureWord:
        return static_cast<std::int32_t>(row.featureWord);
    case kCapExtraList:
        return kNoExtraRecords;
    case kCapCopiesValue:
        return kCopiesValue;
    case kCapFixedWords:
        return AnswerFixedWords(output);
    case kCapFixedPairB:
        return kFixedPairBValue;
    case kCapAdjustment:
    case kCapMarginShift:
        return kNoAdjustment;
    case kCapRepetitionCount:
        return kRollRepetitionCount;
    default:
        return kNotSupported;
    }
}

} // namespace

} // namespace tldevcap

extern "C" std::int32_t MyDeviceCapabilities(const char* deviceName, const char* /*port*/,
                                             std::uint32_t capability, void* output,
                                             const void* devMode) noexcept
{
    using namespace tldevcap;
    // Higher bits are dropped: 0x10101 is asked as 257, the media list.
    const auto code = static_cast<std::uint16_t>(capability & 0xFFFF);
    const ModelRow& row = FindModelRow(deviceName);

    // The model code is what printer discovery asks before it has a device
    // mode, so it is answered whatever else is given.
    if (code == kCapModelCode)
        return row.modelCode;
    if (devMode == nullptr)
        return code == kCapFeatureWord ? static_cast<std::int32_t>(row.featureWord) : kNotSupported;
    return AnswerWithDevMode(row, code, static_cast<std::uint8_t*>(output));
}
