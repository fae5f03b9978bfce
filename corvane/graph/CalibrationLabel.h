#pragma once
// The three pictures of the calibration label: the calibration trace
// (1200 x 300), the accelerometer calibration (300 x 300) and the frequency
// sweep (300 x 300), each one bit a pixel in black and white, outlined in
// black, saved as a BMP file for the label server to load. Each picture
// goes to a new file of its own with a unique name in the temporary folder;
// the object removes the files it wrote when it goes, after the label has
// been printed.

#include "base/String.h"
#include "contract/LabelServerContract.h"

#include <memory>
#include <vector>

class CAccelerometer;
class CAngularTrace;
class CCorvaneDoc;
class CDC;
class CDib;
class CFrequencySweepData;

class CCalibrationLabel
{
public:
    enum class Picture
    {
        Trace = 1,         // image index 1 of the label
        Accelerometer = 2, // image index 2
        Sweep = 3          // image index 3
    };

    static constexpr int kTraceWidth = 1200;
    static constexpr int kTraceHeight = 300;
    static constexpr int kSquareSide = 300;
    static constexpr int kFullScale = 1023;
    static constexpr int kDotSize = 3;
    static constexpr const char* kAccelerometerCaption = "Accelerometer Calibration";

    // How the label goes to print, and the barcodes' length.
    static constexpr long kPrintOptions = 0x10000000;
    static constexpr const char* kPrintJob = "Corvane,1";
    static constexpr int kBarcodeLength = 7;

    using PrintResult = LabelServerContract::PrintResult;

    CCalibrationLabel() = default;
    ~CCalibrationLabel();
    CCalibrationLabel(const CCalibrationLabel&) = delete;
    CCalibrationLabel& operator=(const CCalibrationLabel&) = delete;

    // Fills the label template `templatePath` with the document's
    // calibration (date, serial numbers as text and barcodes, the summary
    // line and the three pictures) through the label server and prints it,
    // failures met as CLabelServerClient meets them: the reason in `error`.
    static PrintResult PrintLabel(const CCorvaneDoc& document, const CString& templatePath,
                                  CString* error = nullptr);
    // The probe's name: the string of its probe ID (empty when none).
    static CString GetProbeName(int probeID);

    // The picture's size.
    static void GetPictureSize(Picture picture, int& width, int& height);

    // The picture drawn from the document, one bit a pixel.
    static std::unique_ptr<CDib> MakePicture(Picture picture, const CCorvaneDoc& document);

    // Writes the picture into a new BMP file in the temporary folder and
    // answers its path; empty, with the reason in `error`, when it cannot be
    // written (the label step then leaves the template's picture).
    CString WritePicture(Picture picture, const CCorvaneDoc& document, CString* error = nullptr);
    const std::vector<CString>& GetWrittenFiles() const { return m_files; }

    // The drawings, on a white picture of width x height framed in black.
    static void DrawTracePicture(CDC& dc, int width, int height, const CAngularTrace& trace,
                                 double baseline, double zoom);
    static void DrawAccelerometerPicture(CDC& dc, int width, int height,
                                         const CAccelerometer& accelerometer);
    static void DrawSweepPicture(CDC& dc, int width, int height, const CFrequencySweepData& sweep);

private:
    std::vector<CString> m_files;
};
