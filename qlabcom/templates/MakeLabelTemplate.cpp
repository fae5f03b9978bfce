// Writes a label file from its description:
//   qlabcom-make-template <description> <label file>

#include "printing/Spooler.h"
#include "server/TlDoc.h"
#include "templates/LabelTemplate.h"

#include <cstdio>
#include <fstream>

namespace
{
// The templates are written at build time: the build machine's printers
// must not give them a printer name, media or margins of their own.
class NoPrinters : public ISpooler
{
public:
    std::vector<CPrinterInfo> GetPrinters() override { return {}; }
    bool Submit(const CString&, const CString&, const CString&, const CDevMode&,
                CString& error) override
    {
        error = "The template writer prints nothing.";
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <description> <label file>\n", argv[0]);
        return 2;
    }
    std::ifstream description(argv[1]);
    if (!description)
    {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    NoPrinters noPrinters;
    SetSpooler(&noPrinters);
    CTlDoc document;
    CString error;
    if (!LabelTemplate::Build(description, document, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.GetString());
        return 1;
    }
    if (!document.OnSaveDocument(argv[2]))
    {
        error = document.GetLastError();
        std::fprintf(stderr, "%s: %s\n", argv[1], error.GetString());
        return 1;
    }
    return 0;
}
