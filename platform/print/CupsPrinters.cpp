/*
 * Answers the print layer's questions about CUPS queues and sends PDF jobs to them, using the
 * libcups table loaded at run time. Every public method first calls CupsMissing and returns an
 * empty or failing answer when libcups cannot be opened; only after that do the helpers call
 * Cups(). Destination lists come from cupsGetDests2 inside DestList, and per-queue details from
 * cupsGetNamedDest and cupsCopyDestInfo inside NamedDestInfo. Both free what libcups allocated
 * when they leave scope. Sizes arrive from CUPS in hundredths of a millimetre and become tenths
 * for capabilities.
 */
#include "print/CupsPrinters.h"

#include "print/CupsCalls.h"

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace
{

// libcups' calls for the helpers below; every public call first makes sure
// the library is there (CupsMissing) and answers as without a server if not.
const CupsCalls& Cups()
{
    // Get's result is dereferenced as is, so this holds only after CupsMissing has returned false;
    // the error text is not kept.
    std::string error;
    return *CupsCalls::Get(error);
}

// True, and once said on standard error, when libcups cannot be opened;
// `error` holds why.
bool CupsMissing(std::string& error)
{
    if (CupsCalls::Get(error) != nullptr)
        return false;
    // The static once_flag prints the message at most once per process, however many callers fail;
    // each later call still fills `error` for its own use, as SubmitPdf does.
    static std::once_flag told;
    std::call_once(told, [&] { std::fprintf(stderr, "corvane: %s\n", error.c_str()); });
    return true;
}

bool CupsMissing()
{
    std::string error;
    return CupsMissing(error);
}

CString Option(const cups_dest_t& dest, const char* name)
{
    // cupsGetOption searches only the destination's own option list; an absent option becomes an
    // empty string, so callers cannot tell missing from blank.
    const char* value = Cups().cupsGetOption(name, dest.num_options, dest.options);
    return value != nullptr ? CString::FromUtf8(value) : CString();
}

CString DestName(const cups_dest_t& dest)
{
    CString name = CString::FromUtf8(dest.name);
    // An instance is appended after a slash, as in "Office/draft"; QueueOf cuts it off again to
    // reach the queue.
    if (dest.instance != nullptr)
        name += "/" + CString::FromUtf8(dest.instance);
    return name;
}

// cupsGetDests2's list, freed when it goes.
class DestList
{
public:
    // cupsGetDests2 allocates the array and returns its length; when it finds none the count is 0,
    // begin() equals end(), and range loops do nothing.
    DestList() { m_count = Cups().cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~DestList() { Cups().cupsFreeDests(m_count, m_dests); }
    DestList(const DestList&) = delete;
    DestList& operator=(const DestList&) = delete;
    const cups_dest_t* begin() const { return m_dests; }
    const cups_dest_t* end() const { return m_dests + m_count; }

private:
    cups_dest_t* m_dests = nullptr;
    int m_count = 0;
};

// Hundredths of a millimetre to tenths, rounded.
int Tenths(int hundredths)
{
    // Adding 5 rounds half up for non-negative values: 21000 becomes 2100, and 635 becomes 64.
    return (hundredths + 5) / 10;
}

// The custom-size range from media-supported's "custom_min_..." and
// "custom_max_..." names.
void ReadCustomRange(ipp_attribute_t* media, CCupsCapabilities& caps)
{
    // The null check sits in the loop condition because the caller passes cupsFindDestSupported's
    // result straight in, and an absent attribute must skip the loop.
    for (int i = 0; media != nullptr && i < Cups().ippGetCount(media); ++i)
    {
        const char* name = Cups().ippGetString(media, i, nullptr);
        if (name == nullptr)
            continue;
        // Both prefixes are 11 characters long. pwgMediaForPWG then parses the size from the full
        // name, and a later entry of the same kind overwrites an earlier one.
        const bool minimum = std::strncmp(name, "custom_min_", 11) == 0;
        const bool maximum = std::strncmp(name, "custom_max_", 11) == 0;
        if (!minimum && !maximum)
            continue;
        if (const pwg_media_t* size = Cups().pwgMediaForPWG(name))
        {
            (minimum ? caps.minWidth : caps.maxWidth) = Tenths(size->width);
            (minimum ? caps.minLength : caps.maxLength) = Tenths(size->length);
        }
    }
}

// The queue of a printer name: an instance ("queue/instance") prints on its
// queue.
std::string QueueOf(const CString& printer)
{
    const std::string name = printer.ToUtf8();
    // find gives npos for a name without a slash, and substr(0, npos) keeps the whole name:
    // "Office/draft" gives "Office", and "Office" stays "Office".
    return name.substr(0, name.find('/'));
}

// What CUPS says a named queue supports, freed when it goes; empty (no
// destination) when the queue is unknown or cannot be asked.
class NamedDestInfo
{
public:
    explicit NamedDestInfo(const CString& printer)
    {
        // cupsGetNamedDest returns a single destination, which is why the destructor frees a count
        // of 1; the info is asked for only when the queue was found.
        m_dest = Cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, QueueOf(printer).c_str(), nullptr);
        if (m_dest != nullptr)
            m_info = Cups().cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest);
    }
    ~NamedDestInfo()
    {
        if (m_info != nullptr)
            Cups().cupsFreeDestInfo(m_info);
        if (m_dest != nullptr)
            Cups().cupsFreeDests(1, m_dest);
    }
    NamedDestInfo(const NamedDestInfo&) = delete;
    NamedDestInfo& operator=(const NamedDestInfo&) = delete;
    // Known means the info was obtained, not just the destination, since every capability lookup
    // needs both.
    bool IsKnown() const { return m_info != nullptr; }
    cups_dest_t* Dest() const { return m_dest; }
    cups_dinfo_t* Info() const { return m_info; }

private:
    cups_dest_t* m_dest = nullptr;
    cups_dinfo_t* m_info = nullptr;
};

} // namespace

CCupsCapabilities CCupsPrinters::GetCapabilities(const CString& printer)
{
    CCupsCapabilities caps;
    if (CupsMissing())
        return caps;
    const NamedDestInfo named(printer);
    if (!named.IsKnown())
        return caps;
    cups_dest_t* dest = named.Dest();
    cups_dinfo_t* info = named.Info();
    // From here the answer counts as known even if every attribute below is absent; anything not
    // found keeps its default, such as m_nColor -1 and maxCopies 0.
    caps.m_bKnown = true;
    if (ipp_attribute_t* color =
            Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "color"))
        caps.m_nColor = Cups().ippGetBoolean(color, 0) != 0 ? 1 : 0;
    if (ipp_attribute_t* resolutions =
            Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution"))
        for (int i = 0; i < Cups().ippGetCount(resolutions); ++i)
        {
            int y = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            // ippGetResolution returns the horizontal value and writes the vertical one and its
            // units through the pointers.
            int x = Cups().ippGetResolution(resolutions, i, &y, &units);
            if (units == IPP_RES_PER_CM)
            {
                // Dots per centimetre times 2.54, rounded: 118 dpcm gives (29972 + 50) / 100 = 300
                // dpi.
                x = (x * 254 + 50) / 100;
                y = (y * 254 + 50) / 100;
            }
            if (x > 0 && y > 0)
                caps.m_resolutions.emplace_back(x, y);
        }
    // The count and the index lookups use the same flags, so indices 0 to count-1 address the same
    // list.
    const int count =
        Cups().cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i)
    {
        cups_size_t size{};
        // An entry that cannot be read, or has no positive size, is skipped rather than ending the
        // loop.
        if (!Cups().cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i,
                                            CUPS_MEDIA_FLAGS_DEFAULT, &size) ||
            size.width <= 0 || size.length <= 0)
            continue;
        CCupsMedia media;
        media.m_strName = CString::FromUtf8(size.media);
        const char* shown = Cups().cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info,
                                                         CUPS_MEDIA_FLAGS_DEFAULT, &size);
        // Without the queue's own text, the paper's usual name ("A4").
        const pwg_media_t* known = shown == nullptr ? Cups().pwgMediaForPWG(size.media) : nullptr;
        // The display name falls back from the queue's localized text, to the PWG table's
        // PPD-style name, to the raw media name.
        media.m_strDisplay = shown != nullptr ? CString::FromUtf8(shown)
                             : known != nullptr && known->ppd != nullptr
                                 ? CString::FromUtf8(known->ppd)
                                 : media.m_strName;
        media.width = Tenths(size.width);
        media.length = Tenths(size.length);
        media.left = Tenths(size.left);
        media.top = Tenths(size.top);
        media.right = Tenths(size.right);
        media.bottom = Tenths(size.bottom);
        caps.m_media.push_back(media);
    }
    // The attribute may be null here; ReadCustomRange then leaves the range at 0, meaning no
    // custom sizes.
    ReadCustomRange(Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media"), caps);
    if (ipp_attribute_t* copies =
            Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "copies"))
    {
        int upper = 0;
        // Only the upper bound of the first range is kept; a negative one is clamped to 0, which
        // reads as the queue not saying.
        Cups().ippGetRange(copies, 0, &upper);
        caps.maxCopies = std::max(0, upper);
    }
    return caps;
}

std::vector<CPrinterInfo> CCupsPrinters::GetPrinters()
{
    std::vector<CPrinterInfo> printers;
    if (CupsMissing())
        return printers;
    DestList dests;
    for (const cups_dest_t& dest : dests)
    {
        CPrinterInfo info;
        info.m_strName = DestName(dest);
        info.m_strMakeAndModel = Option(dest, "printer-make-and-model");
        info.m_strLocation = Option(dest, "printer-location");
        info.m_strDescription = Option(dest, "printer-info");
        info.m_bDefault = dest.is_default != 0;
        printers.push_back(info);
    }
    // stable_partition moves default destinations to the front while both groups keep CUPS' order.
    std::stable_partition(printers.begin(), printers.end(),
                          [](const CPrinterInfo& p) { return p.m_bDefault; });
    return printers;
}

CString CCupsPrinters::GetDefaultPrinterName()
{
    if (CupsMissing())
        return CString();
    DestList dests;
    // The first destination flagged as default wins.
    for (const cups_dest_t& dest : dests)
        if (dest.is_default)
            return DestName(dest);
    return CString();
}

CDevMode CCupsPrinters::GetDefaultDevMode(const CString& printer)
{
    CDevMode mode;
    mode.m_strDeviceName = printer;
    if (CupsMissing())
        return mode;
    DestList dests;
    // The loop does not stop at a match, so if two entries share the name, the last one's media
    // applies. A media name CDevMode does not know leaves the Letter default.
    for (const cups_dest_t& dest : dests)
        if (DestName(dest) == printer)
        {
            const CString media = Option(dest, "media");
            if (!media.IsEmpty())
                mode.SetPaperByMediaName(media);
        }
    return mode;
}

bool CCupsPrinters::GetPrintableMargins(const CString& printer, const CString& media,
                                        int margins[4])
{
    if (CupsMissing())
        return false;
    const NamedDestInfo named(printer);
    if (!named.IsKnown())
        return false;
    cups_size_t size{};
    bool found =
        !media.IsEmpty() &&
        Cups().cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, named.Dest(), named.Info(),
                                      media.ToUtf8().c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
    // The named paper is tried first, then the queue's default; an empty name goes straight to the
    // default.
    if (!found)
        found = Cups().cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, named.Dest(), named.Info(),
                                               CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
    if (!found)
        return false;
    // Copied in CUPS' hundredths of a millimetre, unlike GetCapabilities, which converts to
    // tenths.
    margins[0] = size.left;
    margins[1] = size.top;
    margins[2] = size.right;
    margins[3] = size.bottom;
    return true;
}

int CCupsPrinters::SubmitPdf(const CString& printer, const CString& pdfPath, const CString& title,
                             const CDevMode& devMode, CString& error)
{
    std::string missing;
    // `missing` carries the load failure's text into the job error, since CupsMissing prints it to
    // standard error only once.
    if (CupsMissing(missing))
    {
        error.Format("The job could not be sent to the printer \"%s\": %s", printer.GetString(),
                     CString::FromUtf8(missing).GetString());
        return 0;
    }
    const std::string queue = QueueOf(printer);
    // cupsAddOption returns the new count and may move `options`, so each call feeds both back.
    // The list starts empty and is freed once after submission, whatever the outcome.
    cups_option_t* options = nullptr;
    int count = 0;
    // A copy count of 0 or less is sent as "1".
    const std::string copies = std::to_string(std::max<int>(1, devMode.dmCopies));
    count = Cups().cupsAddOption("copies", copies.c_str(), count, &options);
    // The pages are already laid out on the sheet as they must print.
    count = Cups().cupsAddOption("media", devMode.GetMediaName().ToUtf8().c_str(), count, &options);
    // Any other dmColor, including 0, adds no colour option, so the queue's default applies.
    if (devMode.dmColor == DMCOLOR_COLOR || devMode.dmColor == DMCOLOR_MONOCHROME)
        count = Cups().cupsAddOption("print-color-mode",
                                     devMode.dmColor == DMCOLOR_COLOR ? "color" : "monochrome",
                                     count, &options);
    if (devMode.dmPrintQuality > 0 && devMode.dmYResolution > 0)
    {
        // Sent only when both axes were chosen: dmPrintQuality 600 with dmYResolution 300 gives
        // "600x300dpi".
        const std::string resolution = std::to_string(devMode.dmPrintQuality) + "x" +
                                       std::to_string(devMode.dmYResolution) + "dpi";
        count = Cups().cupsAddOption("printer-resolution", resolution.c_str(), count, &options);
    }
    // The instance part was cut from the name, so the job goes to the bare queue. A job id of 0
    // means submission failed, and cupsLastErrorString holds why.
    const int job =
        Cups().cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdfPath.ToUtf8().c_str(),
                              title.ToUtf8().c_str(), count, options);
    Cups().cupsFreeOptions(count, options);
    if (job == 0)
        error.Format("The job could not be sent to the printer \"%s\": %s", printer.GetString(),
                     CString::FromUtf8(Cups().cupsLastErrorString()).GetString());
    return job;
}
