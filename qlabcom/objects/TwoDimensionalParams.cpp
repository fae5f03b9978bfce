#include "objects/TwoDimensionalParams.h"

#include "objects/RecordIo.h"

#include <algorithm>

using labelrecord::LoadInt;

void Pdf417Params::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << columns << rows << level << columnAuto << rowAuto << truncate << width << aspect;
        for (int value : work)
            ar << value;
        ar << jointData << jointSpace << jointFlag << jointVertical << DWORD{0};
        return;
    }
    columns = LoadInt(ar);
    rows = LoadInt(ar);
    level = LoadInt(ar);
    columnAuto = LoadInt(ar);
    rowAuto = LoadInt(ar);
    truncate = std::min(LoadInt(ar), 1);
    width = LoadInt(ar);
    aspect = LoadInt(ar);
    for (int& value : work)
        value = LoadInt(ar);
    jointData = LoadInt(ar);
    jointSpace = LoadInt(ar);
    jointFlag = LoadInt(ar);
    jointVertical = LoadInt(ar);
    LoadInt(ar);
}

void QrCodeParams::Serialize(CArchive& ar, int schema)
{
    if (ar.IsStoring())
    {
        ar << model << level << work1 << work2 << cellSize << separateFlag << separateKind
           << separateChar << jointFlag << jointData << jointAuto;
        if (schema >= 2)
            ar << jointSpace << jointVertical << versionAuto << version << versionByMouse
               << DWORD{0};
        else if (schema == 1)
            ar << jointSpace << jointVertical;
        else
            ar << std::min(jointSpace / 4, 2);
        return;
    }
    model = LoadInt(ar);
    level = LoadInt(ar);
    work1 = LoadInt(ar);
    work2 = LoadInt(ar);
    cellSize = LoadInt(ar);
    separateFlag = LoadInt(ar);
    separateKind = LoadInt(ar);
    ar >> separateChar;
    jointFlag = LoadInt(ar);
    jointData = LoadInt(ar);
    jointAuto = LoadInt(ar);
    if (schema >= 2)
    {
        jointSpace = LoadInt(ar);
        jointVertical = LoadInt(ar);
        versionAuto = LoadInt(ar);
        version = LoadInt(ar);
        versionByMouse = LoadInt(ar);
        LoadInt(ar);
        return;
    }
    if (schema == 1)
    {
        jointSpace = LoadInt(ar);
        jointVertical = LoadInt(ar);
    }
    else
    {
        // Stored divided by 4 (at most 2); a damaged value must not overflow.
        jointSpace = static_cast<int>(std::clamp<long long>(LoadInt(ar), 0, 0x1FFFFFFF) * 4);
    }
    versionByMouse = 0;
    versionAuto = 1;
    version = 1;
}

void DataMatrixParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << model << cellSize << separateFlag << separateKind << separateChar << jointFlag
           << jointData << jointAuto << jointSpace << fnc << macro << jointVertical << DWORD{0};
        return;
    }
    model = LoadInt(ar);
    cellSize = LoadInt(ar);
    separateFlag = LoadInt(ar);
    separateKind = LoadInt(ar);
    ar >> separateChar;
    jointFlag = LoadInt(ar);
    jointData = LoadInt(ar);
    jointAuto = LoadInt(ar);
    jointSpace = LoadInt(ar);
    fnc = LoadInt(ar);
    macro = LoadInt(ar);
    jointVertical = LoadInt(ar);
    LoadInt(ar);
}
