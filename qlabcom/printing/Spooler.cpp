#include "printing/Spooler.h"

#include "print/CupsPrinters.h"
#include "print/DevMode.h"
#include "printing/DriverPrivatePart.h"

namespace
{
class CCupsSpooler : public ISpooler
{
public:
    std::vector<CPrinterInfo> GetPrinters() override { return CCupsPrinters::GetPrinters(); }
    bool Submit(const CString& printer, const CString& pdfPath, const CString& title,
                const CDevMode& devMode, CString& error) override
    {
        return CCupsPrinters::SubmitPdf(printer, pdfPath, title, devMode, error) != 0;
    }
    CCupsCapabilities GetCapabilities(const CString& printer) override
    {
        return CCupsPrinters::GetCapabilities(printer);
    }
    // A queue whose driver (make and model) is a family label printer model
    // starts with the private bytes that model's driver writes, so that
    // its options, cut bits and custom tapes have their places.
    void FillDevMode(const CString& printer, CDevMode& devMode) override
    {
        for (const CPrinterInfo& info : CCupsPrinters::GetPrinters())
            if (info.m_strName == printer)
            {
                devMode.m_driverExtra = DriverPrivatePart::ForModel(info.m_strMakeAndModel);
                return;
            }
    }
};

ISpooler* g_spooler = nullptr;
} // namespace

ISpooler& GetSpooler()
{
    static CCupsSpooler cups;
    return g_spooler != nullptr ? *g_spooler : cups;
}

void SetSpooler(ISpooler* spooler)
{
    g_spooler = spooler;
}
