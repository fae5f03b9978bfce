#pragma once
// What the label server knows of one printer it uses: its names, its
// device mode (with the driver's private bytes), resolution, paper list,
// and, for the family's label printers, the model code, feature word and
// the option words the print call sets. Family printers are the spooler
// destinations whose driver (make and model) is one the capabilities
// library describes; their papers come from that library. Any other
// destination, and the file printer, is an ordinary printer.

#include "base/Rect.h"
#include "base/String.h"
#include "print/CupsPrinters.h"
#include "print/DevMode.h"
#include "printing/TlCustomTape.h"
#include "printing/TlPageSetup.h"
#include "printing/TlPaper.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CDC;

// One record of the capabilities library's extra list (capability 270):
// a code byte and a 16-bit value (a margin in dots); the other 100 bytes
// are carried unread.
struct TlExtraRecord
{
    static constexpr int kSize = 103;
    BYTE code = 0;
    WORD value = 0;
    std::array<BYTE, 100> rest{};

    static TlExtraRecord FromBytes(const std::uint8_t* record);
};

class CTlPrinterInfo
{
public:
    // A family driver's private part is 30, 3030, 4530 or 30 + 150 x n
    // bytes long when the feature word has this bit.
    static constexpr DWORD kFeatureCustomTapes = 0x800000;
    static constexpr DWORD kFeatureOlderPrivate = 0x80000;
    static constexpr DWORD kFeatureNewDriver = 0x10000000;

    // The bits of the supported-option and print-option words. The feature
    // word grants them (BuildOptionWords); the print call sets them; the
    // driver's private part carries them to the driver.
    //
    // Three driver switches. The older private layout keeps the first two
    // in bit 6 of its byte 107 and the third in bit 7, and is given the
    // second and third back in bits 6 and 7 of byte 89.
    static constexpr DWORD kOptionSwitch1 = 0x1;
    static constexpr DWORD kOptionSwitch2 = 0x2;
    static constexpr DWORD kOptionSwitch3 = 0x4;
    // The printer prints in colour (the spooler's colour capability): its
    // colour value is full colour, and its sheets are not monochrome.
    static constexpr DWORD kOptionColour = 0x8;
    // The printer prints a second colour: colour value 4, and its sheets
    // are not monochrome; the older layout keeps it in bit 0 of word 2650.
    static constexpr DWORD kOptionSecondColour = 0x40;
    // Driver switches the server only passes on, in the same bit of the
    // private DWORD at offset 22.
    static constexpr DWORD kOptionPassed80 = 0x80;
    // Written back as the current paper says: set unless the paper has
    // media flag 8.
    static constexpr DWORD kOptionPassed100 = 0x100;
    static constexpr DWORD kOptionPassed200 = 0x200;
    static constexpr DWORD kOptionPassed800 = 0x800;
    // A driver switch of its own; with kOptionInverted supported it is
    // also where the stored word keeps that option, inverted.
    static constexpr DWORD kOptionStoredInverse = 0x400;
    // Supported: the print word's bits 0x1000 to 0x8000 are one choice of
    // four, and only the first of them that is set is written back.
    static constexpr DWORD kOptionChoiceOfFour = 0x2000;
    static constexpr DWORD kOptionChoiceMask = 0xF000;
    // Granted by feature bit 0x80; a driver that reads its private part
    // (class 0) keeps it as a byte of 1 or 0 at the model index.
    static constexpr DWORD kOptionModelByte = 0x10000;
    // The caller's word has this bit where the driver wants the opposite:
    // it travels as kOptionStoredInverse cleared.
    static constexpr DWORD kOptionInverted = 0x4000000;

    // The device mode field of the resolution along (DM_YRESOLUTION): a
    // printer that takes it is handed the chosen one of its several.
    static constexpr DWORD kFieldYResolution = 0x2000;

    // The ten bytes a family driver of class 1 or 4 puts before its options.
    static constexpr char kDriverMarker[] = "TLOPTIONS:";
    static constexpr int kMaxCopies = 32000;

    CTlPrinterInfo() = default;
    virtual ~CTlPrinterInfo() = default;

    // Opens `name` (or the best printer for `modelCode` when one is given
    // and installed); false when the printer cannot be used.
    BOOL Open(const CString& name, DWORD modelCode = 0);

    const CDevMode* GetDevMode() const { return m_bLoaded ? &m_devMode : nullptr; }
    // The device mode as the printer's driver is handed it: a family
    // driver gets its models' size fixes (a width of 5.9 mm is 6 mm; four
    // tape models take a page 4.2 or 4.0 mm longer than asked).
    CDevMode GetDriverDevMode() const;
    CDevMode& DevMode() { return m_devMode; }
    // The model code when the information is loaded, else null.
    const DWORD* GetModelCode() const { return m_bLoaded ? &m_dwModelCode : nullptr; }
    BOOL GetName(CString& name) const;
    const CString& GetPrinterName() const { return m_strPrinterName; }
    const CString& GetDriverName() const { return m_strDriverName; }
    bool IsFilePrinter() const { return m_bFilePrinter; }
    // Why the printer's driver names a capabilities library that could not
    // be used (missing, or without its entry point), in the user's words;
    // empty when there is none or it answered. Such a printer keeps the
    // spooler's papers but prints no label.
    const CString& GetLibraryProblem() const { return m_strLibraryProblem; }
    // 0: not a family driver; 1: a family driver whose capabilities
    // library answered; 3: a mobile-series driver known by its name; 4: a
    // family driver whose key holds a "MiniDriver" value.
    int GetDriverClass() const { return m_nDriverClass; }
    // The driver key's "MiniDriver" and "InboxVersion" values (0: none).
    DWORD GetMiniDriver() const { return m_dwMiniDriver; }
    DWORD GetInboxVersion() const { return m_dwInboxVersion; }
    DWORD GetFeatureWord() const { return m_dwFeatures; }
    DWORD GetLayoutCaps() const { return m_dwLayoutCaps; }
    DWORD GetSupportedOptions() const { return m_dwSupportedOptions; }
    DWORD GetColorValue() const { return m_dwColorValue; }
    // The kind of media the printer cuts (the sheet's kind): from the
    // model code's first character on a newer family driver ('1' 10, '2'
    // and 'A' 2), else 10 with feature bit 0x20000; 0 for any other.
    WORD GetMediaKind() const { return m_wMediaKind; }
    // Whether a picture may be resampled to the printer's own pixels before
    // it is sent: on full-colour printers only. A label printer's driver
    // screens a picture at its own resolution and takes it as it is.
    bool PermitsPictureResampling() const { return m_dwColorValue == 0xFFFFFF; }
    int GetResolutionX() const { return m_nResolutionX; }
    int GetResolutionY() const { return m_nResolutionY; }
    // The resolutions the spooler lists, ascending.
    const std::vector<std::pair<int, int>>& GetResolutions() const { return m_resolutions; }
    bool IsColorDevice() const { return m_bColorDevice; }
    void GetExtents(SIZE& minimum, SIZE& maximum) const
    {
        minimum = m_minExtent;
        maximum = m_maxExtent;
    }
    const std::vector<TlPaper>& GetPapers() const { return m_papers; }
    const TlPaper* FindPaper(int id) const;
    // The most copies the spooler says the printer makes (0: it does not
    // say), at most kMaxCopies, and the angle it turns a landscape page by
    // (0: none).
    int GetMaxCopies() const { return m_nMaxCopies; }
    int GetLandscapeAngle() const { return m_nLandscapeAngle; }
    // A paper of the library's list holds several rolls side by side.
    bool HasRepeatedRolls() const { return m_bRepeatedRolls; }
    // The page counters: 2, 2 and 1 for an ordinary printer, else 0.
    const std::array<int, 3>& GetPageCounters() const { return m_pageCounters; }
    // The value saved with the printer's print options ("%lx,%lu").
    DWORD GetSavedValue() const { return m_dwSavedValue; }
    void SetSavedValue(DWORD value) { m_dwSavedValue = value; }
    // The library's several-copies value (271) and roll repetition count
    // (276), 1 when it gives none.
    int GetCopiesValue() const { return m_nCopiesValue; }
    int GetRepetitionCount() const { return m_nRepetitionCount; }
    // The two adjustment pairs in dots (274 and 275).
    POINT GetAdjustment(int which) const { return m_adjust[which == 0 ? 0 : 1]; }
    bool IsSpecialTapeRequested() const { return m_bSpecialTape; }
    // The printer's name as lists show it: with the special-tape suffix
    // when the special tape was asked for.
    CString GetDisplayName() const;

    // The "DirectPrint" setting of "Settings\Print" (non-zero: labels are
    // drawn straight onto the page, not through a picture); by default
    // what `printer` asks for, its layout capability bit 0x10000 (0
    // without a printer).
    static DWORD DirectPrintSetting(const CTlPrinterInfo* printer);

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

    // --- Page set-up ---
    void GetPageSetup(TlPageSetup& setup) const { setup = m_setup; }
    // The current set-up with the margins a label is printed within: a
    // die-cut label's (and with mode 1, or mode 2 on a printer that sets
    // no length, any paper's) offsets on every side.
    void GetLabelMargins(TlPageSetup& record, int mode) const;
    // Applies the fields of `setup` named by `changes` (TlPageSetup's
    // flags); answers the set-up now in force (null when the request was
    // refused) and copies it into `setup` either way.
    const TlPageSetup* ApplyPageSetup(DWORD changes, TlPageSetup& setup);
    // Adjusts a request to what the printer can do; FALSE when it cannot.
    BOOL CheckPageSetup(DWORD changes, TlPageSetup& setup) const;
    // The current page and its margins from the device mode.
    void RecomputePage();
    // Minimum and maximum page width and length from the spooler's paper
    // extents (0.1 mm; 0 when the spooler gives none) or the paper list.
    void ComputeSizeLimits();
    void SetExtents(SIZE minimum, SIZE maximum)
    {
        m_minExtent = minimum;
        m_maxExtent = maximum;
    }
    void SetInitialPageSetup();
    void GetSizeLimits(SIZE& minimum, SIZE& maximum) const
    {
        minimum = m_minSize;
        maximum = m_maxSize;
    }
    const std::vector<TlCustomTape>& GetCustomTapes() const { return m_customTapes; }
    // The custom tape the device mode names (feature bit 0x800000), if any.
    const TlCustomTape* CurrentCustomTape() const;
    bool IsCustomTape() const { return m_bCustomTape; }
    const TlPaper* GetCurrentPaper() const;
    // Where the printer starts printing on the current paper, in dots.
    CPoint GetPrintingOffsets() const;
    // Device pixels to shift a tape printer's page along the feed, from
    // the page's physical height and offset (0: none).
    int GetPositionCorrection(CDC* printerDC) const;
    int GetPositionCorrection(int physicalHeight, int physicalOffsetY) const;
    // The shortest page the driver allows on paper `paperId`, in dots: the
    // length it corrects a 0.1 mm page to, else the spooler's minimum.
    int GetDriverMinLength(int paperId);
    // The extra list (capability 270) and its last record.
    const std::vector<TlExtraRecord>& GetExtraList() const { return m_extraList; }
    const TlExtraRecord& GetLastExtraRecord() const { return m_lastExtra; }
    // Takes `count` records of TlExtraRecord::kSize bytes.
    void SetExtraList(const std::uint8_t* records, int count);
    // The extra record for margins whose smaller one is `margin` (from the
    // last backwards, the first whose value is at most it); an all-zero
    // record when none is.
    TlExtraRecord ExtraRecordForMargin(int margin) const;
    void SetModelCode(DWORD code) { m_dwModelCode = code; }
    void SetResolution(int x, int y)
    {
        m_nResolutionX = x;
        m_nResolutionY = y;
    }
    void SetPapers(std::vector<TlPaper> papers) { m_papers = std::move(papers); }
    void SetDriverName(const CString& name) { m_strDriverName = name; }

    // Sets the page length of the next page; `position` is 0 for a whole
    // label, 1, 2 and 3 for the first, a middle and the last cut piece,
    // which a driver with custom tapes learns as cut bits on a roll. True
    // when the printer takes the page again (a new length, or the same
    // length for a middle or last piece).
    bool SetPageLength(int lengthDots, int position);
    int GetResetCount() const { return m_nResets; }
    int GetPageLength() const { return m_nPageLength; }
    // Writes the current set-up into the driver's private part for a
    // driver that reads it there (class 0), then the options.
    void RefreshPrivatePart();
    int GetPiecePosition() const { return m_nPiecePosition; }

    // Dots from tenths of a millimetre and back, at the resolution across
    // (X) or along (Y) the feed.
    int DotsFromTenthMmX(int value) const;
    int TenthMmFromDotsX(int value) const;
    int DotsFromTenthMmY(int value) const;
    int TenthMmFromDotsY(int value) const;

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
    static WORD MediaKindFor(DWORD features, DWORD modelCode);
    void SetFeatureWord(DWORD features) { m_dwFeatures = features; }
    void SetDriverClass(int driverClass) { m_nDriverClass = driverClass; }
    void SetMiniDriver(DWORD value) { m_dwMiniDriver = value; }

    // Where the private part keeps the byte of option kOptionModelByte.
    size_t ModelByteIndex() const;

protected:
    // Reads the driver's key: 5 with a "MiniDriver" value, 2 for a driver
    // whose key names the family's library (its "InboxVersion" read too),
    // 3 for a mobile-series name, else 0.
    int ReadDriverKey();
    bool LoadFromLibrary(const CString& library);
    // The driver's custom tapes from its private part: the newer layout
    // with feature bit 0x800000 (a valid part only), else the older one
    // with 0x80000.
    void ReadCustomTapes();
    // The spooler's papers (the name after the last "|" their display
    // name where `splitNames`), without those the printer's kind does not
    // take.
    void LoadOrdinaryPapers(bool splitNames);
    // The resolution from the spooler's list and the device mode's quality
    // (0 when they leave it open).
    void ChooseResolution();
    // The spooler's answers (colour, resolutions, extents) for the printer.
    void ReadSpoolerCapabilities(const CCupsCapabilities& caps);
    // The resolution nearest to what the papers' own dots give.
    void ResolutionFromPapers();
    const TlPaper* FindPaperByDriverId(int driverId) const;
    // The paper `paper` links to (its id copy) when that is another one.
    const TlPaper* LinkedPaper(const TlPaper* paper) const;
    const TlPaper* NearestPaper(int width, int length, int repetition) const;
    const TlPaper* PaperByRepetition(int id, int repetition) const;
    void ComputeMargins(const TlPaper& paper);

    bool m_bLoaded = false;
    bool m_bFilePrinter = false;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strLibraryProblem;
    CDevMode m_devMode;
    int m_nDriverClass = 0;
    // The driver key's "MiniDriver" value (0: none) and "InboxVersion".
    DWORD m_dwMiniDriver = 0;
    DWORD m_dwInboxVersion = 0;
    int m_nResolutionX = 0;
    int m_nResolutionY = 0;
    int m_nMaxCopies = 0;
    int m_nLandscapeAngle = 0;
    bool m_bRepeatedRolls = false;
    std::array<int, 3> m_pageCounters{};
    DWORD m_dwSavedValue = 0;
    // The device mode fields the driver takes: orientation and copies.
    DWORD m_dwCapabilityFlags = 0x101;
    // What the library says of copies and roll repetitions (271, 276).
    WORD m_nCopiesValue = 1;
    int m_nRepetitionCount = 1;
    // The printer was asked for with its special tape.
    bool m_bSpecialTape = false;
    DWORD m_dwFeatures = 0;
    DWORD m_dwLayoutCaps = 81;
    DWORD m_dwLayoutFlags = 9;
    DWORD m_dwSupportedOptions = 0;
    DWORD m_dwPrintOptions = 0;
    DWORD m_dwColorValue = 2;
    DWORD m_dwModelCode = 0;
    WORD m_wMediaKind = 0;
    std::vector<TlPaper> m_papers;
    // The spooler's resolutions, ascending by x times y, and its papers.
    std::vector<std::pair<int, int>> m_resolutions;
    std::vector<CCupsMedia> m_spoolerMedia;
    bool m_bColorDevice = true;
    std::vector<TlCustomTape> m_customTapes;
    std::vector<TlExtraRecord> m_extraList;
    TlExtraRecord m_lastExtra;
    TlPageSetup m_setup;
    SIZE m_minExtent{0, 0};
    SIZE m_maxExtent{0, 0};
    SIZE m_minSize{0, 0}; // dots: width, length
    SIZE m_maxSize{0, 0};
    POINT m_adjust[2]{{0, 0}, {0, 0}};
    // The device mode names its own width and length (no paper by id).
    bool m_bOwnSize = false;
    bool m_bCustomTape = false;
    bool m_bSetupComplete = false;
    int m_nPiecePosition = 0;
    int m_nPageLength = 0;
    int m_nResets = 0;
};
