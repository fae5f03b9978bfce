#pragma once
// What the label server's tests share: a spooler with a family label
// printer and an ordinary printer in place of CUPS, a private registry, a
// temporary folder, and labels built from a short description.

#include "printing/PrinterDiscovery.h"
#include "printing/Spooler.h"
#include "printing/TlPrinterList.h"
#include "registry/testing/TempConfigHome.h"
#include "server/TlDoc.h"
#include "templates/LabelTemplate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace servertest
{
class FakeSpooler : public ISpooler
{
public:
    std::vector<CPrinterInfo> GetPrinters() override
    {
        CPrinterInfo family;
        family.m_strName = "ShopLabels";
        family.m_strMakeAndModel = "Tapeline R-300";
        CPrinterInfo tape;
        tape.m_strName = "TapeWriter";
        tape.m_strMakeAndModel = "Tapeline T-360";
        CPrinterInfo office;
        office.m_strName = "Office";
        office.m_strMakeAndModel = "Generic PostScript Printer";
        return {family, tape, office};
    }
    bool Submit(const CString& printer, const CString& pdfPath, const CString& title,
                const CDevMode& devMode, CString& error) override
    {
        if (refuse)
        {
            error = "The queue does not accept jobs.";
            return false;
        }
        submitted.push_back(printer);
        devModes.push_back(devMode);
        std::filesystem::copy_file(pdfPath.GetString(), keep + "/" + title.GetString() + ".pdf",
                                   std::filesystem::copy_options::overwrite_existing);
        return true;
    }
    CCupsCapabilities GetCapabilities(const CString& printer) override
    {
        const auto found = capabilities.find(printer.GetString());
        return found != capabilities.end() ? found->second : CCupsCapabilities{};
    }
    std::vector<CString> submitted;
    // The device mode each job went with.
    std::vector<CDevMode> devModes;
    // What a queue says it prints, by its name (nothing by default).
    std::map<std::string, CCupsCapabilities> capabilities;
    std::string keep;
    bool refuse = false;
};

class ServerTest : public ::testing::Test
{
protected:
    ServerTest()
    {
        m_folder = m_config.Root() + "/work";
        std::filesystem::create_directories(m_folder);
        m_spooler.keep = m_folder;
        SetSpooler(&m_spooler);
        PrinterDiscovery::SetLibraryFolder(TLDEVCAP_FOLDER);
        CTlPrinterList::SetFileFolder(m_folder.c_str());
        GetPrinterList().RemoveAll();
        // The file printer is the current one, as on a machine whose user
        // chose it; a test that wants a label printer attaches it.
        GetPrinterList().GetDefaultPrinter("Save as PDF");
    }
    ~ServerTest() override
    {
        GetPrinterList().RemoveAll();
        SetSpooler(nullptr);
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // A document holding the label of `description` (LabelTemplate's form).
    static void Build(CTlDoc& document, const std::string& description)
    {
        std::istringstream in(description);
        CString error;
        ASSERT_TRUE(LabelTemplate::Build(in, document, error)) << error.GetString();
    }
    static std::vector<BYTE> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    TempConfigHome m_config;
    FakeSpooler m_spooler;
    std::string m_folder;
};

constexpr const char* kTwoLineLabel = "label 720 2880\n"
                                      "text 60 30 2820 170 110 TextLine1\n"
                                      "text 60 190 2820 330 110 TextLine2\n"
                                      "barcode 60 510 1500 700 0 0000000\n"
                                      "picture 1600 400 2000 700\n"
                                      "picture 2100 400 2500 700\n";
} // namespace servertest
