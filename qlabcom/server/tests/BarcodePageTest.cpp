#include "server/tests/ServerTestSupport.h"

#include "barcode/testing/ZxingDecode.h"
#include "gdi/ImageDC.h"
#include "objects/BcdObj.h"

#include <gtest/gtest.h>

#include <string>

using namespace servertest;

namespace
{
class BarcodePage : public ServerTest
{
protected:
    // The page as the print job draws it off screen: 720 label units an
    // inch onto a 300-dpi picture; `printing` as a printer page.
    std::string DrawAndDecode(bool printing)
    {
        const int dpi = 300;
        CImageDC page(2880 * dpi / 720, 720 * dpi / 720, RGB(255, 255, 255), dpi);
        page.m_bPrinting = printing ? TRUE : FALSE;
        page.SetMapMode(MM_ANISOTROPIC);
        page.SetWindowExt(720, 720);
        page.SetViewportExt(dpi, dpi);
        page.SetWindowOrg(0, 0);
        page.SetViewportOrg(0, 0);
        m_doc.DrawObjects(&page, nullptr, 0);
        page.Flush();
        return zxingtest::DecodeSurface(page.GetSurface()).text;
    }

    CTlDoc m_doc;
};
} // namespace

TEST_F(BarcodePage, TheSerialNumberSetByTheCallerDecodesFromThePage)
{
    Build(m_doc, kTwoLineLabel);
    EXPECT_TRUE(m_doc.SetBarcodeData(0, "SN-0815"));
    EXPECT_EQ(DrawAndDecode(false), "SN-0815");
    EXPECT_EQ(DrawAndDecode(true), "SN-0815");
}

TEST_F(BarcodePage, DataTheProtocolRefusesIsReportedToTheCaller)
{
    Build(m_doc, kTwoLineLabel);
    // Code 39 has no "_": the call fails and says why; nothing prints.
    EXPECT_FALSE(m_doc.SetBarcodeData(0, "SN_0815"));
    EXPECT_NE(std::string(m_doc.GetLastError().GetString()).find("barcode"), std::string::npos);
    EXPECT_EQ(DrawAndDecode(true), "");
    EXPECT_TRUE(m_doc.SetBarcodeData(0, "SN-0816"));
    EXPECT_EQ(DrawAndDecode(true), "SN-0816");
}

TEST_F(BarcodePage, APrinterWithoutBarcodesDrawsTheFallbackAndTheLabelKeepsItsBarcode)
{
    Build(m_doc, kTwoLineLabel);
    ASSERT_TRUE(m_doc.SetBarcodeData(0, "SN-0817"));
    CTlPrinterInfo* printer = GetPrinterList().FindPrinter("ShopLabels", 0);
    ASSERT_NE(printer, nullptr);
    // A model whose feature word takes the barcode capability away.
    printer->SetFeatureWord(0x8);
    printer->BuildOptionWords();
    ASSERT_EQ(printer->GetLayoutCaps() & 1, 0u);
    m_doc.GetCurrentPage().m_sheet.SetPrinter(printer);

    EXPECT_EQ(DrawAndDecode(false), "");
    EXPECT_EQ(DrawAndDecode(true), "");
    const std::string path = Path("kept.lbl");
    ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str()));

    // Read back with the printer able again: the barcode was never lost.
    printer->SetFeatureWord(0);
    printer->BuildOptionWords();
    CTlDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    CBcdObj* barcode = nullptr;
    for (CTlObj* object : reopened.GetCurrentPage().m_objects)
        if ((barcode = dynamic_cast<CBcdObj*>(object)) != nullptr)
            break;
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->m_settings.Protocol, 0);
    EXPECT_EQ(barcode->m_strData, "SN-0817");
    EXPECT_TRUE(barcode->IsDrawable());
}
