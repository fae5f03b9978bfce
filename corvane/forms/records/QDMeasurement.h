#pragma once
// One reading of the pit-depth unit on a flaw inside a cylinder: the depth
// (always in inches), whether it is shown in millimetres, where the flaw lies,
// what kind of flaw it is, an optional description and a picture of it.
//
// The picture is kept as the bytes of a complete JPEG file, exactly as it was
// taken or read from a data file; whoever shows it decodes it. The bytes are
// shared between copies and never changed in place, so copying a measurement
// is cheap and a copy still holds a picture of its own as far as anyone can
// tell. Stored bytes that do not decode make no picture (the measurement
// has none for everyone who asks), but they are kept and stored back as they
// were read, so saving a file never loses what it held.
//
// Stored record: version (1), depth, metric flag, description, has-picture
// flag, then only with a picture its byte count and bytes, then the
// condition and location codes.

#include "base/Archive.h"
#include "base/Object.h"
#include "base/String.h"

#include <memory>
#include <vector>

class CQDMeasurement : public CObject
{
    DECLARE_SERIAL(CQDMeasurement)

public:
    using Picture = std::vector<BYTE>;

    static constexpr int kVersion = 1;
    static constexpr double kMillimetresPerInch = 25.4;

    // Location codes; any other value reads "Unknown".
    enum Location
    {
        locationSidewall = 0,
        locationBottom = 1,
        locationCrown = 2,
        kLocationCount = 3
    };
    // Condition codes; any other value reads "Unknown".
    enum Condition
    {
        conditionIsolatedPits = 0,
        conditionLineCorrosion = 1,
        conditionGeneralCorrosion = 2,
        conditionDents = 3,
        conditionGougesCutsDings = 4,
        kConditionCount = 5
    };

    // Depth 0, inches, no description, no picture, condition 0, location 0.
    CQDMeasurement() = default;
    ~CQDMeasurement() override = default;
    // Copies every field; the copy shares the (immutable) picture bytes.
    CQDMeasurement(const CQDMeasurement& other) = default;
    CQDMeasurement& operator=(const CQDMeasurement& other) = default;

    // "%.3fin" of the depth, or "%.2fmm" of the depth in millimetres when the
    // measurement is shown metric (0.05 in: "0.050in" or "1.27mm").
    CString FormatDepth() const;
    // The same number without its unit.
    CString FormatDepthValue() const;

    CString GetLocationText() const { return LocationText(m_location); }
    CString GetConditionText() const { return ConditionText(m_condition); }
    // "Sidewall", "Bottom", "Crown", else "Unknown".
    static CString LocationText(int location);
    // "Isolated Pits", "Line Corrosion", "General Corrosion", "Dents",
    // "Gouges/Cuts/Dings", else "Unknown".
    static CString ConditionText(int condition);

    // The depth unit of the "QD Units" preference (non-zero: millimetres),
    // set by the application when it reads its preferences; false until
    // then. A measurement takes it when it is made (ApplyPreferredUnit); a
    // new measurement on its own starts in inches.
    static void SetPreferredUnitMetric(bool metric);
    static bool IsPreferredUnitMetric();
    void ApplyPreferredUnit() { m_metric = IsPreferredUnitMetric() ? 1 : 0; }

    // 1 when a picture is attached, 0 otherwise.
    int HasImage() const { return m_pPicture ? 1 : 0; }
    // The JPEG file's bytes; null without a picture.
    std::shared_ptr<const Picture> GetPicture() const { return m_pPicture; }
    // Picture bytes read from a file that did not decode (damaged, or no
    // JPEG library to read them): no picture, but kept and stored back, and
    // shown as a picture that cannot be shown, never as none. Null otherwise.
    std::shared_ptr<const Picture> GetUndecodedPicture() const { return m_pUndecodedPicture; }
    // Attaches the bytes of a JPEG file (an empty one removes the picture).
    void SetPicture(Picture jpegBytes);
    void SetPicture(std::shared_ptr<const Picture> jpegBytes);
    void RemovePicture();

    // True when the bytes are a JPEG file that decodes.
    static bool PictureDecodes(const Picture& jpegBytes);

    // Loading fails with CArchiveException when the stream ends early or a
    // picture's byte count is more than the stream still holds (checked
    // before anything is allocated).
    void Serialize(CArchive& ar) override;

    double m_depth = 0.0; // inches, whatever the display unit
    int m_metric = 0;     // non-zero: shown in millimetres
    CString m_strDescription;
    int m_condition = conditionIsolatedPits;
    int m_location = locationSidewall;

private:
    void LoadPicture(CArchive& ar);

    std::shared_ptr<const Picture> m_pPicture;
    // Picture bytes read from a file that do not decode, stored back as read.
    std::shared_ptr<const Picture> m_pUndecodedPicture;
};
