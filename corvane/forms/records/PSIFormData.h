#pragma once
// Everything the inspector enters on the visual-inspection forms of one
// cylinder: the owner's contact data and the cylinder description kept
// nowhere else in the document, the PSI findings (external, internal,
// threading, valve, condition), the answers of the VIP detailed form and the
// entries of the Hydro page. The PSI and VIP sheets edit the same record and
// the printed forms read it. The owner's name, the cylinder's serial number,
// manufacturer, specification, dates and the inspector are document fields.
//
// The document owns one record, resets it whenever its contents are cleared
// and writes it into the data file with Serialize, without a class tag.
//
// Answer codes of the PSI "Comparison to P.S.I. standards" rows: 0
// Acceptable, 1 Marginal, 2 Unacceptable, 3 none chosen. VIP question rows:
// 0 No, 1 Yes, 2 N/A where the row offers it. Flags are 0 or 1.
//
// Stored format: the version (8 when written), then the fields in a fixed
// order, each later version appending a block. Older versions leave the
// fields of the blocks they lack as they were (the Reset defaults, since the
// document resets before loading); a newer version reads as version 8 and
// leaves whatever follows unread. Sticker dates are stored as signed 32-bit
// seconds since 1970 UTC.

#include "base/Archive.h"
#include "base/Object.h"
#include "base/OleDateTime.h"
#include "base/String.h"
#include "base/Time.h"

class CPSIFormData : public CObject
{
    DECLARE_SERIAL(CPSIFormData)

public:
    static constexpr int kVersion = 8;

    // Comparison codes of the PSI pages.
    static constexpr int kComparisonAcceptable = 0;
    static constexpr int kComparisonMarginal = 1;
    static constexpr int kComparisonUnacceptable = 2;
    static constexpr int kComparisonNone = 3;
    // PSI condition codes: 0 "Acceptable (Pass)", 1 "Marginal (Rejected)",
    // 2 "Unacceptable (Condemned)", 3 not determined. The VIP condition holds
    // the same judgement in reverse order (0 Unacceptable .. 2 Acceptable).
    static constexpr int kConditionNotDetermined = 3;
    // Disposition choice: 0 "Tumble", 1 "Hydro", 2 "Discard", 3 none.
    static constexpr int kDispositionNone = 3;
    // VIP action: 0 "Condemn and Dispose", 1 "Condemn and Return", 2
    // "Tumble", 3 "Hydro", 4 "Other".
    static constexpr int kVIPActionCondemnAndReturn = 1;
    static constexpr const char* kDefaultPressureUnits = "PSI";

    // Every field at its Reset default.
    CPSIFormData();
    ~CPSIFormData() override = default;
    CPSIFormData(const CPSIFormData&) = default;
    CPSIFormData& operator=(const CPSIFormData&) = default;

    // Puts every field to its default (strings empty, "PSI" as the pressure
    // units, answer codes "none chosen", sticker dates and the hydro test
    // date now, the retest date null), reading the clock once for each time.
    void Reset();

    // Stores the record (version 8, every field) or loads it (any version).
    // Loading fails with CArchiveException when the stream ends early; fields
    // read before that keep their new values. Storing a sticker date from
    // February 2106 on (its high 32 bits are positive) throws
    // CInvalidArgException rather than writing another date.
    void Serialize(CArchive& ar) override;

    // The condition mapping between the PSI and the VIP condition codes, the
    // same in both directions: 0 -> 2, 1 -> 1, 2 -> 0, anything else -> 3.
    // The VIP sheet's caller turns the VIP code into the PSI code with the
    // first, the PSI sheet's caller the PSI code into the VIP code with the
    // second.
    static int PSIFormOptionToIndex(int option);
    static int PSIFormIndexToOption(int index);

    // Pressure unit words by the form's unit index (0 PSI, 1 BAR, 2 KPA).
    static constexpr int kPressureUnitCount = 3;
    // The working pressure as the sheets store it: "%d PSI", "%d BAR" or
    // "%d KPA" by the unit index, or `typed` as it stands when the index is
    // none of those (no unit chosen).
    static CString FormatWorkingPressure(int pressure, int unitIndex, const CString& typed);

    // ---- General page
    CString m_strOwnerAddress;
    CString m_strOwnerCity;
    CString m_strOwnerState;
    CString m_strOwnerZip;
    CString m_strOwnerPhone;
    CString m_strVolume;
    CString m_strMarket;
    CString m_strColor;
    // Number and unit word as one text ("3000 PSI"), see FormatWorkingPressure.
    CString m_strWorkingPressure;
    CString m_strMaterial;
    CString m_strValve;
    CString m_strGas;
    int m_nBoot = 0;
    int m_nBackpack = 0;
    int m_nValveCover = 0;
    CString m_strRegulatoryAgency;
    CString m_strSize;
    CString m_strCustomerTrackingNumber;
    // The valve tracking number the hydro intake entered. The stored record
    // has no place for it (it lives in the inspection row), so it is not
    // archived; `m_bValveTrackingNumberKnown` says whether this inspection
    // holds it at all, so that a save of an inspection that never read it
    // leaves the row's number alone.
    CString m_strValveTrackingNumber;
    bool m_bValveTrackingNumberKnown = false;
    // VIP General page.
    CString m_strCertificationAgency;
    CString m_strInvoiceNumber;
    CString m_strEmailAddress;
    CString m_strOtherMarket;
    int m_nPassedCursoryEvaluation = 1;
    CString m_strCursoryExplanation;
    CString m_strOtherValve;

    // ---- External page
    int m_nHeatDamage = 0;
    int m_nOdor = 0;
    // PSI check "Evidence of Bulges"; VIP "Is there evidence of bulges?".
    int m_nBulges = 0;
    int m_nHammerTone = 0;
    CString m_strExteriorDescription;
    CString m_strExteriorGouges;
    int m_nLineCorrosion = 0;
    int m_nExternalComparison = kComparisonNone;
    int m_nVIPBodyVoidOfDamage = 1;
    int m_nVIPExternalRust = 1;
    int m_nVIPHammerTone = 1;

    // ---- Internal page
    CString m_strContents;
    CString m_strInternalDescription;
    CString m_strPittingLocation;
    int m_nInternalComparison = kComparisonNone;
    int m_nVIPInternal = 0;

    // ---- Threading page
    CString m_strThreadDescription;
    CString m_strCrackAssessment;
    CString m_strORingGland;
    int m_nThreadingComparison = kComparisonNone;
    int m_nVIPNeckCrack = 0;
    int m_nVIPEnoughThreads = 1;
    int m_nVIPCorrosionInThreads = 0;
    int m_nVIPFoldInThreads = 0;
    int m_nVIPORingGlandDamage = 0;

    // ---- Valve page
    CString m_strBurstDisc;
    CString m_strORing;
    CString m_strDipTube;
    CString m_strValveThreads;
    int m_nBurstDiscReplaced = 0;
    int m_nORingReplaced = 0;
    int m_nDipTubeReplaced = 0;
    CString m_strServiceNeeded;
    int m_nVIPRegulatorORingReplaced = 0;
    int m_nVIPHydroPending = 0;
    int m_nVIPPlasticDipTube = 0;
    int m_nVIPValveThreadDamage = 0;
    int m_nVIPValveLeaks = 0;
    int m_nVIPValveTurns = 1;
    int m_nVIPValveReplaced = 0;

    // ---- Condition page
    int m_nCondition = kConditionNotDetermined;
    int m_nVIPCondition = kConditionNotDetermined;
    int m_nStickerAffixed = 0;
    CTime m_stickerDate;
    CString m_strActionTaken;
    CString m_strRecommendation;
    // PSI "Disposition"; the VIP form's text beside "Other".
    CString m_strDisposition;
    int m_nDispositionChoice = kDispositionNone;
    CString m_strVIPAssessment;
    int m_nVIPAction = kVIPActionCondemnAndReturn;
    int m_nVIPActionsCompleted = 1;
    int m_nVIPAcceptableStickerAffixed = 1;
    CTime m_VIPAcceptableStickerDate;

    // ---- Hydro page
    COleDateTime m_hydroTestDate;
    double m_dTestDurationSeconds = 0.0;
    // Inspector name, or "Not Tested".
    CString m_strTestedBy;
    // Database id of the inspector under "Tested By" (0 for "Not Tested");
    // held in memory only, never stored.
    int m_nTestedByInspectorID = 0;
    double m_dSpecifiedPressure = 0.0;
    double m_dActualPressure = 0.0;
    CString m_strPressureUnits = kDefaultPressureUnits;
    double m_dREE = 0.0;                    // cc
    double m_dRejectPercentPermanent = 0.0; // percent
    CString m_strREESource;
    // Stored with the hydro block; no page edits it, the document passes it
    // on to the hydro row's CodePlusStar.
    CString m_strHydroExtraText;
    double m_dTotalExpansion = 0.0;     // cc
    double m_dPermanentExpansion = 0.0; // cc
    CString m_strRemarks;
    CString m_strWallStressMethod;
    // The failure or rejection date of a retest; null when none.
    COleDateTime m_retestDate;
    double m_dElasticExpansion = 0.0; // cc, total minus permanent
    double m_dPercentPermanent = 0.0; // percent
    CString m_strTestResultCode;      // the letters A-E
    int m_nPlusMark = 0;
    int m_nStarMark = 0;

    // ---- Written by the hydro station workflow, not shown on the pages:
    // the names of who took the cylinder in, inspected it and supervised its
    // test (their inspector IDs are the inspection row's). Stored as the
    // station texts 1 to 4.
    // The data-entry operator, and the name the data entry stores as its own.
    CString m_strDataEntryOperatorName;
    CString m_strDataEntryName;
    CString m_strVisualInspectorName;
    // The supervisor of the hydro test (the tester is "tested by").
    CString m_strSupervisorName;
    // Printed under "Model" by the printed forms.
    CString m_strCylinderModel;

    // Set to 1 by the document each time a form sheet is opened; the
    // print job prints the form page only when set.
    int m_nFormFilled = 0;

    // Whether the record holds answers only the VIP sheet gives (its
    // questions, its general and condition entries), so that it opens,
    // shows and prints as the VIP form whatever the preference says later:
    // otherwise those answers would vanish from screen and paper.
    bool HoldsVIPForm() const;
    // Whether the record opens, shows and prints as the VIP form: one that
    // holds VIP answers always, any other as the preference says.
    bool IsVIPForm(bool vipPreferred) const { return vipPreferred || HoldsVIPForm(); }

private:
    // Every field at the default its initializer gives; the clock is not read.
    struct DefaultsTag
    {
    };
    explicit CPSIFormData(DefaultsTag) {}

    void SerializeVersion1(CArchive& ar);
    void SerializeVIPBlock(CArchive& ar);
    void SerializeVersion3Block(CArchive& ar);
    void SerializeHydroBlock(CArchive& ar);
    void SerializeVersion5Block(CArchive& ar);
    void SerializeVersion6Block(CArchive& ar);
};
