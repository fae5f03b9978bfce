#pragma once
// The parameter records of the two-dimensional barcodes (PDF417, QR Code,
// DataMatrix) as barcode objects keep and store them. The QR Code record's
// stored form depends on the barcode record's schema word.

#include "base/Archive.h"
#include "base/String.h"

#include <array>

struct Pdf417Params
{
    int rows = 90;
    int columns = 4;
    int level = 1;
    int rowAuto = 1;
    int columnAuto = 1;
    int truncate = 0;
    int width = 12;
    int aspect = 3;
    std::array<int, 5> work{};
    int jointFlag = 0;
    int jointData = 2;
    int jointSpace = 8;
    int jointVertical = 0;

    void Serialize(CArchive& ar);
};

struct QrCodeParams
{
    int versionByMouse = 0;
    int versionAuto = 1;
    int version = 1;
    int jointVertical = 0;
    int model = 1;
    int level = 1;
    int work1 = 4;
    int work2 = -1;
    int cellSize = 4;
    int separateFlag = 0;
    int separateKind = 17;
    CString separateChar;
    int jointFlag = 0;
    int jointData = 16;
    int jointAuto = 0;
    int jointSpace = 8;

    void Serialize(CArchive& ar, int schema);
};

struct DataMatrixParams
{
    int model = 0;
    int cellSize = 4;
    int separateFlag = 0;
    int separateKind = 17;
    CString separateChar;
    int jointFlag = 0;
    int jointData = 16;
    int jointAuto = 0;
    int jointSpace = 8;
    int fnc = 0;
    int macro = 0;
    int jointVertical = 0;

    void Serialize(CArchive& ar);
};
