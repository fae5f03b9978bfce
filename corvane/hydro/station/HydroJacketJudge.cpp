/*
 * Turns one jacket's expansion readings into a result code and a remark. Unstable readings, a zero
 * total or a negative reading give "E". A percent permanent at or above the reject limit gives
 * "B", a positive R.E.E. no larger than the elastic expansion gives "C", and all else gives "A".
 * Each remark starts with "J" and the jacket number, followed by any earlier remark.
 */
#include "hydro/station/HydroJacketJudge.h"

#include <charconv>

double CHydroJacketJudge::PercentOfTarget(double maxPressure, double target)
{
    // A zero target gives 0 instead of a division; 3150 against a target of 3000 gives 105.
    return target == 0.0 ? 0.0 : maxPressure / target * 100.0;
}

CString CHydroJacketJudge::JacketRemark(int jacket, const CString& earlierRemark)
{
    CString remark;
    // Jacket 2 gives "J2", or "J2 - old" when an earlier remark "old" exists.
    if (earlierRemark.IsEmpty())
        remark.Format("J%d", jacket);
    else
        remark.Format("J%d - %s", jacket, static_cast<const char*>(earlierRemark));
    return remark;
}

CString CHydroJacketJudge::JacketRemark(int jacket, const CString& what,
                                        const CString& earlierRemark)
{
    CString remark;
    // Jacket 2 gives "J2 - Not Stable", or "J2 - Not Stable - old" after an earlier remark.
    if (earlierRemark.IsEmpty())
        remark.Format("J%d - %s", jacket, static_cast<const char*>(what));
    else
        remark.Format("J%d - %s - %s", jacket, static_cast<const char*>(what),
                      static_cast<const char*>(earlierRemark));
    return remark;
}

CHydroJacketJudge::Verdict CHydroJacketJudge::Stopped(int jacket, const CString& reason,
                                                      const CString& earlierRemark)
{
    Verdict verdict;
    verdict.m_strCode = "E";
    verdict.m_strRemark = JacketRemark(jacket, reason, earlierRemark);
    return verdict;
}

CHydroJacketJudge::Verdict CHydroJacketJudge::Judge(int jacket, const Reading& reading,
                                                    double rejectLimit, const CString& reeText,
                                                    const CString& earlierRemark)
{
    Verdict verdict;
    // An unstable reading shows no numbers and allows no repeat.
    if (reading.m_bNotStable)
    {
        verdict.m_strCode = "E";
        verdict.m_strRemark = JacketRemark(jacket, "Not Stable", earlierRemark);
        return verdict;
    }
    const double total = reading.m_dTotalExpansion;
    const double permanent = reading.m_dPermanentExpansion;
    verdict.m_bNumbersShown = true;
    verdict.m_dElasticExpansion = total - permanent;
    // Checked before the division; the elastic expansion is already set, as minus the permanent
    // expansion.
    if (total == 0.0)
    {
        verdict.m_strPercentPermanent = "Div by Zero";
        verdict.m_strCode = "E";
        verdict.m_strRemark = JacketRemark(jacket, "% Permanent Is Zero", earlierRemark);
        return verdict;
    }
    const double percent = permanent / total * 100.0;
    verdict.m_strPercentPermanent.Format("%.2f", percent);
    // The percent is formatted first, so it still shows; this is the only case that allows a
    // repeat.
    if (total < 0.0 || permanent < 0.0)
    {
        verdict.m_strCode = "E";
        verdict.m_strRemark = JacketRemark(jacket, "Equipment Failure", earlierRemark);
        verdict.m_bRepeatAllowed = true;
        return verdict;
    }
    verdict.m_strRemark = JacketRemark(jacket, earlierRemark);
    // "B" is tested before "C": a total of 50 with 5 permanent is 10 percent, which is "B" at a
    // limit of 10.
    if (percent >= rejectLimit)
    {
        verdict.m_strCode = "B";
        return verdict;
    }
    CString ree = reeText;
    ree.Trim();
    const double reeValue = ParseNumber(ree);
    // With an elastic expansion of 45, an R.E.E. of "40" gives "C" and "50" gives "A"; an empty or
    // unreadable R.E.E. parses to 0 and never gives "C".
    if (!ree.IsEmpty() && reeValue > 0.0 && reeValue <= verdict.m_dElasticExpansion)
    {
        verdict.m_strCode = "C";
        return verdict;
    }
    verdict.m_strCode = "A";
    return verdict;
}

double CHydroJacketJudge::ParseNumber(const CString& text, bool* ok)
{
    CString trimmed = text;
    trimmed.Trim();
    const char* begin = trimmed;
    const char* end = begin + trimmed.GetLength();
    // from_chars takes no leading plus sign, so it is skipped here; a lone "+" leaves nothing to
    // parse and fails.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    // The whole trimmed text must parse, so "12abc" fails; a failure returns 0 and sets ok to
    // false.
    const bool good = begin != end && result.ec == std::errc() && result.ptr == end;
    if (ok != nullptr)
        *ok = good;
    return good ? value : 0.0;
}
