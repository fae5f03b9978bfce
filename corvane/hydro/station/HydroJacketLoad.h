#pragma once
// What the preparation dialog keeps of the cylinder loaded into a jacket
// besides its three row keys: whether it is a retest of a test that failed
// by equipment failure, with the earlier test's date and the inspectors of
// the inspection it repeats.

#include "base/OleDateTime.h"
#include "base/String.h"

class CHydroJacketLoad
{
public:
    CHydroJacketLoad() { m_PreviousTestDate.SetStatus(COleDateTime::null); }
    void Reset() { *this = CHydroJacketLoad(); }

    // A date as the hydro station shows months: "%m/%Y", empty for none.
    static CString FormatMonthYear(const COleDateTime& date)
    {
        return date.GetStatus() == COleDateTime::valid ? date.Format("%m/%Y") : CString();
    }

    BYTE m_bRetest = 0;
    COleDateTime m_PreviousTestDate;
    double m_dPreviousREE = 0.0;
    int m_nDataEntryByID = 0;
    int m_nVisualInspectionByID = 0;
};
