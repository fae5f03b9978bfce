#pragma once
// What the label server knows of one printer it uses: its names, its
// device mode (with the driver's private bytes), resolution, paper list,
// and, for the family's label printers, the model code, feature word and
// the option words the print call sets. Family printers are the spooler
// destinations whose driver (make and model) is one the capabilities
// library describes; their papers come from that library. Any other
// destination, and the file printer, is an ordinary printer.

#include "base/String.h"
#include "print/DevMode.h"
#include "printing/TlPaper.h"

#include <vector>

class CTlPrinterInfo
{
public:
    // A family driver's private part is 30, 3030, 4530 or 30 + 150 x n
    // bytes long when the feature word has this bit.
    static constexpr DWORD kFeatureCustomTapes = 0x800000;
    static constexpr DWORD kFeatureOlderPrivate = 0x80000;
    static constexpr DWORD kFeatureNewDriver = 0x10000000;
    // The ten bytes a family driver of class 1 or 4 puts before its options.
    static constexpr char kDriverMarker[] = "TLOPTIONS:";
    static constexpr int kMaxCopies = 32000;

    CTlPrinterInfo() = default;
    virtual ~CTlPrinterInfo() = default;

    // Opens `name` (or the best printer for `modelCode` when one is given
    // and installed); false when the printer cannot be used.
    BOOL Open(const CString& name, DWORD modelCode = 0);

    const CDevMode* GetDevMode() const { return m_bLoaded ? &m_devMode : nullptr; }
    CDevMode& DevMode() { return m_devMode; }
    // The model code when the information is loaded, else null.
    const DWORD* GetModelCode() const { return m_bLoaded ? &m_dwModelCode : nullptr; }
    BOOL GetName(CString& name) const;
    const CString& GetPrinterName() const { return m_strPrinterName; }
    const CString& GetDriverName() const { return m_strDriverName; }
    bool IsFilePrinter() const { return m_bFilePrinter; }
    int GetDriverClass() const { return m_nDriverClass; }
    DWORD GetFeatureWord() const { return m_dwFeatures; }
    DWORD GetLayoutCaps() const { return m_dwLayoutCaps; }
    DWORD GetSupportedOptions() const { return m_dwSupportedOptions; }
    DWORD GetColorValue() const { return m_dwColorValue; }
    int GetResolutionX() const { return m_nResolutionX; }
    int GetResolutionY() const { return m_nResolutionY; }
    const std::vector<TlPaper>& GetPapers() const { return m_papers; }
    const TlPaper* FindPaper(int id) const;
    int GetMaxCopies() const { return m_nMaxCopies; }

    // The print options the print call stores, masked by what the printer
    // supports.
    DWORD GetPrintOptions() const;
    void SetPrintOptions(DWORD options);

    // Media name for a size in dots: the paper of `paperId` when it has
    // one, else the nearest paper by size (of `repetition` rolls when not
    // 0). `which` 0 the metric name, else the display name.
    BOOL GetPaperName(CString& name, int which, int widthDots, int lengthDots, int repetition,
                      int paperId) const;
    // The job's page in dots (`widthDots` across the feed) and orientation.
    void ApplyPageSize(int widthDots, int lengthDots, bool rotated);

    int DotsFromTenthMmX(int value) const;
    int TenthMmFromDotsX(int value) const;

    // The options into (and out of) the driver's private bytes; every
    // offset is checked against the private part's length first, and a
    // private part that is not valid is left alone.
    void WriteOptionsToDevMode();
    void ReadOptionsFromDevMode();
    bool IsPrivatePartValid() const;
    // The position of the driver marker in the private part, -1 when none
    // (or when the options word after it would not fit).
    int FindDriverMarker() const;

    // Builds the layout and supported-option words from the feature word
    // (used by Open; public for the printer tests).
    void BuildOptionWords();
    void SetFeatureWord(DWORD features) { m_dwFeatures = features; }
    void SetDriverClass(int driverClass) { m_nDriverClass = driverClass; }

protected:
    bool LoadFromLibrary(const CString& library);
    void LoadOrdinaryPapers();

    bool m_bLoaded = false;
    bool m_bFilePrinter = false;
    CString m_strPrinterName;
    CString m_strDriverName;
    CDevMode m_devMode;
    int m_nDriverClass = 0;
    int m_nResolutionX = 0;
    int m_nResolutionY = 0;
    int m_nMaxCopies = 1;
    DWORD m_dwCapabilityFlags = 0x100; // several copies
    DWORD m_dwFeatures = 0;
    DWORD m_dwLayoutCaps = 81;
    DWORD m_dwLayoutFlags = 9;
    DWORD m_dwSupportedOptions = 0;
    DWORD m_dwPrintOptions = 0;
    DWORD m_dwColorValue = 2;
    DWORD m_dwModelCode = 0;
    std::vector<TlPaper> m_papers;
};
