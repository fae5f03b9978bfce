#include "print/CupsPrinters.h"

#include <cups/cups.h>

#include <algorithm>
#include <string>

namespace
{

CString Option(const cups_dest_t& dest, const char* name)
{
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value != nullptr ? CString::FromUtf8(value) : CString();
}

CString DestName(const cups_dest_t& dest)
{
    CString name = CString::FromUtf8(dest.name);
    if (dest.instance != nullptr)
        name += "/" + CString::FromUtf8(dest.instance);
    return name;
}

// cupsGetDests2's list, freed when it goes.
class DestList
{
public:
    DestList() { m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~DestList() { cupsFreeDests(m_count, m_dests); }
    DestList(const DestList&) = delete;
    DestList& operator=(const DestList&) = delete;
    const cups_dest_t* begin() const { return m_dests; }
    const cups_dest_t* end() const { return m_dests + m_count; }

private:
    cups_dest_t* m_dests = nullptr;
    int m_count = 0;
};

} // namespace

std::vector<CPrinterInfo> CCupsPrinters::GetPrinters()
{
    std::vector<CPrinterInfo> printers;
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
    std::stable_partition(printers.begin(), printers.end(),
                          [](const CPrinterInfo& p) { return p.m_bDefault; });
    return printers;
}

CString CCupsPrinters::GetDefaultPrinterName()
{
    DestList dests;
    for (const cups_dest_t& dest : dests)
        if (dest.is_default)
            return DestName(dest);
    return CString();
}

CDevMode CCupsPrinters::GetDefaultDevMode(const CString& printer)
{
    CDevMode mode;
    mode.m_strDeviceName = printer;
    DestList dests;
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
    DestList dests;
    for (const cups_dest_t& dest : dests)
    {
        if (DestName(dest) != printer)
            continue;
        auto* destination = const_cast<cups_dest_t*>(&dest);
        cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination);
        if (info == nullptr)
            return false;
        cups_size_t size{};
        bool found = !media.IsEmpty() &&
                     cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, destination, info,
                                            media.ToUtf8().c_str(), CUPS_MEDIA_FLAGS_DEFAULT,
                                            &size) != 0;
        if (!found)
            found = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, destination, info,
                                            CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
        cupsFreeDestInfo(info);
        if (!found)
            return false;
        margins[0] = size.left;
        margins[1] = size.top;
        margins[2] = size.right;
        margins[3] = size.bottom;
        return true;
    }
    return false;
}

int CCupsPrinters::SubmitPdf(const CString& printer, const CString& pdfPath, const CString& title,
                             const CDevMode& devMode, CString& error)
{
    const std::string name = printer.ToUtf8();
    const std::string::size_type slash = name.find('/');
    const std::string queue = slash == std::string::npos ? name : name.substr(0, slash);

    cups_option_t* options = nullptr;
    int count = 0;
    const std::string copies = std::to_string(std::max<int>(1, devMode.dmCopies));
    count = cupsAddOption("copies", copies.c_str(), count, &options);
    // The pages are already laid out on the sheet as they must print.
    count = cupsAddOption("media", devMode.GetMediaName().ToUtf8().c_str(), count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdfPath.ToUtf8().c_str(),
                                   title.ToUtf8().c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0)
        error.Format("The job could not be sent to the printer \"%s\": %s", printer.GetString(),
                     CString::FromUtf8(cupsLastErrorString()).GetString());
    return job;
}
