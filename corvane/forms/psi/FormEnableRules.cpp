#include "forms/psi/FormEnableRules.h"

namespace
{
constexpr int kVIPUnacceptable = 0;
constexpr int kVIPMarginal = 1;
constexpr int kVIPAcceptable = 2;
constexpr int kVIPActionOther = 4;
} // namespace

VIPConditionEnableState VIPConditionEnableStateOf(int condition, int action)
{
    VIPConditionEnableState state;
    state.m_bActions = condition == kVIPUnacceptable;
    state.m_bOtherText = condition == kVIPUnacceptable && action == kVIPActionOther;
    state.m_bMarginalRow = condition == kVIPMarginal;
    state.m_bAcceptableRow = condition == kVIPAcceptable;
    return state;
}

bool IsOtherChoice(const CString& text)
{
    CString upper = text;
    upper.MakeUpper();
    return upper == "OTHER";
}

HydroEnableState HydroEnableStateOf(bool locked, int testedById, bool measureAllowed,
                                    bool disableREE)
{
    HydroEnableState state;
    if (locked)
        return state;
    state.m_bTestedBy = true;
    const bool tested = testedById > 0;
    state.m_bFields = testedById < 0 || tested;
    state.m_bMeasure = tested && measureAllowed;
    state.m_bREE = state.m_bFields && !disableREE;
    return state;
}
