#include "forms/psi/HydroResult.h"

HydroResult ComputeHydroResult(const HydroResultInputs& in)
{
    HydroResult result;
    CString code;
    if (in.m_bVisualReject)
        code += "D";
    if (in.m_bEquipmentFailure)
        code += "E";

    const bool measured = in.m_dTotalExpansion > 0.0;
    if (measured)
    {
        result.m_dPercentPermanent = in.m_dPermanentExpansion / in.m_dTotalExpansion * 100.0;
        result.m_strPercentPermanentText.Format("%.2f", result.m_dPercentPermanent);
        if (result.m_dPercentPermanent >= in.m_dRejectPercentPermanent)
        {
            result.m_strPercentVerdict = "% Permanent: FAILED";
            if (code.IsEmpty())
                code = "B";
        }
        else
        {
            result.m_strPercentVerdict = "% Permanent: PASSED";
        }
    }
    else
    {
        result.m_dPercentPermanent = 0.0;
        result.m_strPercentPermanentText = "N/A";
        result.m_strPercentVerdict = "% Permanent: N/A";
    }

    result.m_dElasticExpansion = in.m_dTotalExpansion - in.m_dPermanentExpansion;
    result.m_strElasticText.Format("%.2f", result.m_dElasticExpansion);

    if (in.m_dREE > 0.0)
    {
        if (in.m_dREE > result.m_dElasticExpansion)
        {
            result.m_strREEVerdict = "REE: PASSED";
        }
        else
        {
            result.m_strREEVerdict = "REE: FAILED";
            if (code.IsEmpty())
                code = "C";
        }
    }
    else
    {
        result.m_strREEVerdict = "REE: N/A";
    }

    // Only a measured test passes.
    if (code.IsEmpty() && measured)
        code = "A";
    result.m_strCode = code;
    result.m_strCodeText.Format("Test Result Code: %s",
                                static_cast<const char*>(HydroResultCodeText(code)));
    return result;
}

bool HoldsEquipmentFailure(const CString& code)
{
    return code.Find('E') >= 0;
}

CString HydroResultCodeText(const CString& code)
{
    if (code.IsEmpty())
        return "N/A - No Expansion Measured";
    if (code == "A")
        return "A - Pass";
    if (code == "B")
        return "B - Fail, Permanent Expansion Exceeds";
    if (code == "C")
        return "C - Fail, Excessive Elastic Expansion";
    if (code == "D")
        return "D - Fail, Visible Defects";
    return "E - Fail, Equipment Failure";
}

HydroVerdictColour HydroVerdictColourOf(const CString& verdict)
{
    if (verdict.Find("PASSED") >= 0)
        return {0, 200, 0};
    if (verdict.Find("FAILED") >= 0)
        return {255, 0, 0};
    return {200, 200, 0};
}
