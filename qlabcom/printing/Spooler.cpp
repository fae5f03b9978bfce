#include "printing/Spooler.h"

#include "print/CupsPrinters.h"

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
