/*
 * Reads and writes one inspection-form record through a CArchive, and holds the helpers the sheets
 * use on it. Serialize writes the version, then the version-1 fields, then one block for each
 * later version in a fixed order. On load, the version read decides how many blocks follow. Every
 * field goes through the Exchange template, so one routine serves both directions and the order of
 * the calls is the file layout. Reset rebuilds the record from the private DefaultsTag constructor
 * and then reads the clock, and HoldsVIPForm compares against a blank built the same way.
 */
#include "forms/records/PSIFormData.h"

#include "base/InvalidArgException.h"

#include <cstdint>

IMPLEMENT_SERIAL(CPSIFormData, CObject, CPSIFormData::kVersion | VERSIONABLE_SCHEMA)

namespace
{
// One call both writes and reads. The CArchive operator chosen by the static type of value fixes
// how many bytes go, so a field's declared type is part of the file layout.
template <class T> void Exchange(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// Positions that older versions used; written as placeholders, read and
// dropped.
void ExchangeReservedText(CArchive& ar)
{
    CString unused;
    Exchange(ar, unused);
}

void ExchangeReservedTime(CArchive& ar)
{
    // The placeholder must stay a DWORD: a different type would change its width and shift every
    // later field in the stream.
    DWORD unused = 0;
    Exchange(ar, unused);
}

// Sticker dates are 32-bit seconds since 1970 UTC, read back sign-extended,
// so that dates before 1970 (down to December 1901) keep their day. The low
// 32 bits are stored whenever the high ones are zero or negative; a time
// whose high bits are positive (from February 2106 on) has no 32-bit form
// and is refused. A date from 2038-01-19 to 2106 is written as other files
// of this format hold it and reads back before 1970, as those do.
void ExchangeStickerTime(CArchive& ar, CTime& time)
{
    if (ar.IsStoring())
    {
        const std::int64_t seconds = time.GetTime();
        // The shift keeps the sign, so -86400 (one day before 1970) has high bits -1 and is
        // stored, while 2^32 seconds has high bits 1 and throws.
        if ((seconds >> 32) > 0)
            AfxThrowInvalidArgException("sticker date beyond what 32 bits of seconds hold");
        ar << static_cast<DWORD>(static_cast<std::uint64_t>(seconds) & 0xFFFFFFFFu);
        return;
    }
    DWORD seconds = 0;
    ar >> seconds;
    // The int32_t cast restores the sign: a stored 4294880896 comes back as -86400, and 2147483648
    // comes back as -2147483648.
    time = CTime(static_cast<std::time_t>(static_cast<std::int32_t>(seconds)));
}
} // namespace

CPSIFormData::CPSIFormData()
{
    Reset();
}

void CPSIFormData::Reset()
{
    *this = CPSIFormData(DefaultsTag{});
    m_stickerDate = CTime::GetCurrentTime();
    m_VIPAcceptableStickerDate = CTime::GetCurrentTime();
    m_hydroTestDate = COleDateTime::GetCurrentTime();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // The date part is midnight of today, and the null status marks the record as having no retest
    // date.
    m_retestDate = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    m_retestDate.SetStatus(COleDateTime::null);
}

bool CPSIFormData::HoldsVIPForm() const
{
    // The condition and the action are left out: the PSI sheet keeps them in
    // step with its own.
    static constexpr CString CPSIFormData::*kTexts[] = {
        &CPSIFormData::m_strCertificationAgency, &CPSIFormData::m_strInvoiceNumber,
        &CPSIFormData::m_strEmailAddress,        &CPSIFormData::m_strOtherMarket,
        &CPSIFormData::m_strCursoryExplanation,  &CPSIFormData::m_strOtherValve,
        &CPSIFormData::m_strVIPAssessment};
    static constexpr int CPSIFormData::*kAnswers[] = {
        &CPSIFormData::m_nPassedCursoryEvaluation,
        &CPSIFormData::m_nVIPBodyVoidOfDamage,
        &CPSIFormData::m_nVIPExternalRust,
        &CPSIFormData::m_nVIPHammerTone,
        &CPSIFormData::m_nVIPInternal,
        &CPSIFormData::m_nVIPNeckCrack,
        &CPSIFormData::m_nVIPEnoughThreads,
        &CPSIFormData::m_nVIPCorrosionInThreads,
        &CPSIFormData::m_nVIPFoldInThreads,
        &CPSIFormData::m_nVIPORingGlandDamage,
        &CPSIFormData::m_nVIPRegulatorORingReplaced,
        &CPSIFormData::m_nVIPHydroPending,
        &CPSIFormData::m_nVIPPlasticDipTube,
        &CPSIFormData::m_nVIPValveThreadDamage,
        &CPSIFormData::m_nVIPValveLeaks,
        &CPSIFormData::m_nVIPValveTurns,
        &CPSIFormData::m_nVIPValveReplaced,
        &CPSIFormData::m_nVIPActionsCompleted,
        &CPSIFormData::m_nVIPAcceptableStickerAffixed};
    // The blank is built once from the initializers, so the comparison never meets clock values.
    // An answer counts only once it leaves its default: m_nVIPValveTurns starts at 1, so a 0 makes
    // the record a VIP form.
    static const CPSIFormData blank{DefaultsTag{}};
    for (const auto text : kTexts)
        if (!(this->*text).IsEmpty())
            return true;
    for (const auto answer : kAnswers)
        if (this->*answer != blank.*answer)
            return true;
    return false;
}

int CPSIFormData::PSIFormOptionToIndex(int option)
{
    switch (option)
    {
    case 0:
        return 2;
    case 1:
        return 1;
    case 2:
        return 0;
    default:
        return kConditionNotDetermined;
    }
}

int CPSIFormData::PSIFormIndexToOption(int index)
{
    // The mapping is its own inverse (2 goes to 0 and back to 2, and 3 stays 3), so converting in
    // either direction is the same call.
    return PSIFormOptionToIndex(index);
}

CString CPSIFormData::FormatWorkingPressure(int pressure, int unitIndex, const CString& typed)
{
    static constexpr const char* kFormats[kPressureUnitCount] = {"%d PSI", "%d BAR", "%d KPA"};
    // For example, 3000 with index 1 gives "3000 BAR". An index of -1 or 3 returns the typed text
    // unchanged, so a pressure entered without a unit keeps its wording.
    if (unitIndex < 0 || unitIndex >= kPressureUnitCount)
        return typed;
    CString text;
    text.Format(kFormats[unitIndex], pressure);
    return text;
}

void CPSIFormData::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    // When storing, this constant is written. When loading, the value read replaces it and picks
    // the blocks: a version-4 stream reads the version-1, VIP, version-3 and hydro blocks, and the
    // later fields keep their Reset values.
    int version = kVersion;
    Exchange(ar, version);
    SerializeVersion1(ar);
    // Each block arrived with the version after the gate; a version above the
    // last known one reads as the last, leaving whatever follows unread.
    if (version > 1)
        SerializeVIPBlock(ar);
    if (version > 2)
        SerializeVersion3Block(ar);
    if (version > 3)
        SerializeHydroBlock(ar);
    if (version > 4)
        SerializeVersion5Block(ar);
    if (version > 5)
        SerializeVersion6Block(ar);
    if (version > 6)
        Exchange(ar, m_strSupervisorName);
    if (version > 7)
        Exchange(ar, m_strCylinderModel);
}

// Fields and placeholders go in exactly the file's order. Inserting, removing or reordering a call
// makes existing files load into the wrong fields, so new fields belong in a new block behind a
// new version gate, with kVersion raised.
void CPSIFormData::SerializeVersion1(CArchive& ar)
{
    ExchangeReservedText(ar);
    ExchangeReservedTime(ar);
    Exchange(ar, m_strOwnerAddress);
    Exchange(ar, m_strOwnerCity);
    Exchange(ar, m_strOwnerState);
    Exchange(ar, m_strOwnerZip);
    Exchange(ar, m_strOwnerPhone);
    Exchange(ar, m_strVolume);
    ExchangeReservedText(ar);
    Exchange(ar, m_strMarket);
    ExchangeReservedText(ar);
    ExchangeReservedTime(ar);
    ExchangeReservedTime(ar);
    ExchangeReservedText(ar);
    Exchange(ar, m_strColor);
    Exchange(ar, m_strWorkingPressure);
    Exchange(ar, m_strMaterial);
    Exchange(ar, m_strValve);
    Exchange(ar, m_strGas);
    Exchange(ar, m_nBoot);
    Exchange(ar, m_nBackpack);
    Exchange(ar, m_nHeatDamage);
    Exchange(ar, m_nOdor);
    Exchange(ar, m_nBulges);
    Exchange(ar, m_nHammerTone);
    Exchange(ar, m_strExteriorDescription);
    Exchange(ar, m_strExteriorGouges);
    Exchange(ar, m_nLineCorrosion);
    Exchange(ar, m_nExternalComparison);
    Exchange(ar, m_strContents);
    Exchange(ar, m_strInternalDescription);
    Exchange(ar, m_strPittingLocation);
    Exchange(ar, m_nInternalComparison);
    Exchange(ar, m_strThreadDescription);
    Exchange(ar, m_strCrackAssessment);
    Exchange(ar, m_strORingGland);
    Exchange(ar, m_nThreadingComparison);
    Exchange(ar, m_strBurstDisc);
    Exchange(ar, m_strORing);
    Exchange(ar, m_strDipTube);
    Exchange(ar, m_strValveThreads);
    Exchange(ar, m_nBurstDiscReplaced);
    Exchange(ar, m_nORingReplaced);
    Exchange(ar, m_nDipTubeReplaced);
    Exchange(ar, m_strServiceNeeded);
    Exchange(ar, m_nCondition);
    Exchange(ar, m_nStickerAffixed);
    ExchangeStickerTime(ar, m_stickerDate);
    Exchange(ar, m_strActionTaken);
    Exchange(ar, m_strRecommendation);
    Exchange(ar, m_strDisposition);
    Exchange(ar, m_nDispositionChoice);
    ExchangeReservedText(ar);
    ExchangeReservedText(ar);
    Exchange(ar, m_nFormFilled);
}

// The file follows this order, not the order of declaration in the header.
void CPSIFormData::SerializeVIPBlock(CArchive& ar)
{
    Exchange(ar, m_nVIPBodyVoidOfDamage);
    Exchange(ar, m_nVIPExternalRust);
    Exchange(ar, m_nVIPHammerTone);
    Exchange(ar, m_nVIPInternal);
    Exchange(ar, m_nVIPNeckCrack);
    Exchange(ar, m_nVIPEnoughThreads);
    Exchange(ar, m_nVIPCorrosionInThreads);
    Exchange(ar, m_nVIPFoldInThreads);
    Exchange(ar, m_nVIPORingGlandDamage);
    Exchange(ar, m_nVIPHydroPending);
    Exchange(ar, m_nVIPPlasticDipTube);
    Exchange(ar, m_nVIPValveThreadDamage);
    Exchange(ar, m_nVIPValveLeaks);
    Exchange(ar, m_nVIPValveTurns);
    Exchange(ar, m_nVIPValveReplaced);
    Exchange(ar, m_strCertificationAgency);
    Exchange(ar, m_strInvoiceNumber);
    Exchange(ar, m_strEmailAddress);
    Exchange(ar, m_strOtherMarket);
    Exchange(ar, m_nPassedCursoryEvaluation);
    Exchange(ar, m_strCursoryExplanation);
    Exchange(ar, m_strOtherValve);
    Exchange(ar, m_strVIPAssessment);
    Exchange(ar, m_nVIPAction);
    Exchange(ar, m_nVIPActionsCompleted);
    ExchangeStickerTime(ar, m_VIPAcceptableStickerDate);
    Exchange(ar, m_nVIPAcceptableStickerAffixed);
    Exchange(ar, m_nVIPCondition);
}

void CPSIFormData::SerializeVersion3Block(CArchive& ar)
{
    Exchange(ar, m_nValveCover);
    Exchange(ar, m_nVIPRegulatorORingReplaced);
}

void CPSIFormData::SerializeHydroBlock(CArchive& ar)
{
    Exchange(ar, m_hydroTestDate);
    Exchange(ar, m_dTestDurationSeconds);
    Exchange(ar, m_strTestedBy);
    Exchange(ar, m_dSpecifiedPressure);
    Exchange(ar, m_dActualPressure);
    Exchange(ar, m_strPressureUnits);
    Exchange(ar, m_dREE);
    Exchange(ar, m_dRejectPercentPermanent);
    Exchange(ar, m_strREESource);
    Exchange(ar, m_strHydroExtraText);
    Exchange(ar, m_dTotalExpansion);
    Exchange(ar, m_dPermanentExpansion);
    Exchange(ar, m_strRemarks);
    Exchange(ar, m_strWallStressMethod);
    Exchange(ar, m_retestDate);
    Exchange(ar, m_dElasticExpansion);
    Exchange(ar, m_dPercentPermanent);
    Exchange(ar, m_strTestResultCode);
}

void CPSIFormData::SerializeVersion5Block(CArchive& ar)
{
    Exchange(ar, m_strRegulatoryAgency);
    Exchange(ar, m_strSize);
    Exchange(ar, m_strDataEntryOperatorName);
    Exchange(ar, m_strDataEntryName);
    Exchange(ar, m_strVisualInspectorName);
}

void CPSIFormData::SerializeVersion6Block(CArchive& ar)
{
    Exchange(ar, m_strCustomerTrackingNumber);
    Exchange(ar, m_nPlusMark);
    Exchange(ar, m_nStarMark);
}
