#pragma once
// The judgement of a hydrostatic retest from the values on the form's Hydro
// page: percent permanent expansion against its limit, elastic expansion
// against the rejection elastic expansion (REE), and the result code A to E
// that the printed form and the inspection record carry.
//
// A visual rejection (D) and an equipment failure (E) win over the
// expansion checks; B (permanent expansion) wins over C (elastic). Without
// a measured total expansion nothing was tested, so no pass is given: the
// code stays empty unless D or E apply.

#include "base/String.h"

struct HydroResultInputs
{
    double m_dTotalExpansion = 0.0;
    double m_dPermanentExpansion = 0.0;
    double m_dREE = 0.0;
    double m_dRejectPercentPermanent = 0.0;
    // The Condition page shows "Marginal (Rejected)" or "Unacceptable
    // (Condemned)".
    bool m_bVisualReject = false;
    bool m_bEquipmentFailure = false;
};

struct HydroResult
{
    double m_dElasticExpansion = 0.0;
    double m_dPercentPermanent = 0.0;
    CString m_strElasticText;          // "%.2f"
    CString m_strPercentPermanentText; // "%.2f", or "N/A" without a total
    CString m_strREEVerdict;           // "REE: PASSED", "REE: FAILED", "REE: N/A"
    CString m_strPercentVerdict;       // "% Permanent: PASSED" ...
    CString m_strCode;                 // letters; empty when nothing was judged
    CString m_strCodeText;             // "Test Result Code: ..."
};

HydroResult ComputeHydroResult(const HydroResultInputs& inputs);

// Whether a stored result code carries an equipment failure (the letter E,
// alone or after a D). The page's "Equipment Failure" box is kept nowhere
// but in the code, so a form opened again ticks it from there: judged with
// it clear, a failed test came back as a pass.
bool HoldsEquipmentFailure(const CString& code);

// The text of a result code: "A - Pass" ... "E - Fail, Equipment Failure";
// an empty code reads "N/A - No Expansion Measured".
CString HydroResultCodeText(const CString& code);

// The colour a verdict is drawn in: green with "PASSED", red with "FAILED",
// otherwise yellow. Red, green, blue.
struct HydroVerdictColour
{
    int red;
    int green;
    int blue;
};
HydroVerdictColour HydroVerdictColourOf(const CString& verdict);
