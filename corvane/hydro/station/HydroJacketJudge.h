#pragma once
// Judging the jackets of a hydro test once the test window has closed: the
// result code ("A" pass, "B" permanent expansion too high, "C" elastic
// expansion at or above the REE, "E" equipment failure) and the remark of
// each loaded jacket, and whether the test may be repeated or saved. It
// works on plain values, so the rules are tested without the dialog.

#include "base/String.h"

class CHydroJacketJudge
{
public:
    // Below this share of the target the cylinder was not really
    // pressurised: the test may be repeated and nothing is coded.
    static constexpr double kRepeatBelowPercent = 90.0;

    // What the test left for one jacket.
    struct Reading
    {
        double m_dTestPressure = 0.0;
        double m_dTotalExpansion = 0.0;
        double m_dPermanentExpansion = 0.0;
        bool m_bNotStable = false;
    };

    // What the grid shows for one jacket after judging.
    struct Verdict
    {
        CString m_strCode;
        CString m_strRemark;
        // Rows 11 to 14 (pressure, total, permanent, elastic) take numbers.
        bool m_bNumbersShown = false;
        double m_dElasticExpansion = 0.0;
        // Row 15: "%.2f" of the percent, or "Div by Zero".
        CString m_strPercentPermanent;
        // A negative expansion: the operator may repeat the test.
        bool m_bRepeatAllowed = false;

        bool IsRed() const { return m_strCode == "B" || m_strCode == "C" || m_strCode == "E"; }
        bool IsGreen() const { return m_strCode == "A"; }
    };

    // Maximum pressure as a percent of the target (0 for no target).
    static double PercentOfTarget(double maxPressure, double target);

    // "J%d - %s" with the earlier remark, "J%d" without one.
    static CString JacketRemark(int jacket, const CString& earlierRemark);
    // "J%d - <what> - <earlier>" or "J%d - <what>".
    static CString JacketRemark(int jacket, const CString& what, const CString& earlierRemark);

    // A jacket of a completed test; `jacket` counts from 1, `reeText` is the
    // R.E.E. row as typed, `rejectLimit` the percent permanent expansion
    // that fails.
    static Verdict Judge(int jacket, const Reading& reading, double rejectLimit,
                         const CString& reeText, const CString& earlierRemark);

    // The remark of a jacket whose test did not complete although the
    // pressure came near the target: "Test Aborted" when the window was
    // cancelled, otherwise the window's stop reason.
    static Verdict Stopped(int jacket, const CString& reason, const CString& earlierRemark);

    // A number typed into the grid, read with the C locale; empty or
    // garbage text reads as 0 and `ok` false.
    static double ParseNumber(const CString& text, bool* ok = nullptr);
};
