// Build-time tool: writes the hydro test report layout the program ships
// ("DefaultHR.crr"), which start-up copies to the user's "Hydro Test
// Report.crr" when there is none: the columns of a hydrostatic test log,
// no filter beyond hydro-tested records, and no saved widths.

#include "base/DWordArray.h"
#include "inspectionlist/InspectionRecordQuery.h"
#include "inspectionlist/ReportFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: corvane-make-default-report <DefaultHR.crr>\n");
        return 2;
    }
    // Serial number, owner, manufacturer and date, specification, service
    // pressure, then the test: date, pressure and units, REE, expansions,
    // ratio, plus and star, result code, tester and remarks.
    const DWORD columns[] = {2,  1,  3,  7,  12, 37, 45, 49, 50, 51,
                             55, 56, 60, 61, 65, 66, 62, 46, 57};
    CDWordArray selected;
    for (DWORD column : columns)
        selected.Add(column);
    // A fixed "now": the shipped file is the same whenever it is built.
    CInspectionRecordQuery query(COleDateTime(2024, 1, 1, 0, 0, 0));
    query.m_bHydro = 1;
    CString error;
    if (!ReportFile::Write(CString::FromUtf8(argv[1]), selected, query, CDWordArray(), error))
    {
        std::fprintf(stderr, "%s\n", error.GetString());
        return 1;
    }
    return 0;
}
