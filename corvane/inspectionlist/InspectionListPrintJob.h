#pragma once
// The printed inspection list: every row of the list through the grid's
// print pages, landscape, across the page's whole printable width, with the
// page texts of the inspection report (the shop's name, RIN and address
// centred on top) or of the hydrostatic test
// log (registration, company and address, the regulations, the result-code
// legend and the signature line). Cells print without their screen colours
// and without the yellow of the open record.

#include "base/String.h"
#include "print/Printable.h"

#include <optional>
#include <vector>

class CDC;
class CInspectionList;

struct ShopHeaderFields
{
    CString name, address, address2, city, state, zipCode, phone, email, shopCode, rin;
};

class CInspectionListPrintJob : public IPrintable
{
public:
    static constexpr const char* kListTitle = "Corvane Inspection List";
    static constexpr const char* kHydroTitle = "Corvane Hydro Test Log";

    // One header or footer line.
    struct PageText
    {
        int position = 0;  // 0 header, 1 footer
        int alignment = 1; // 0 left, 2 right, other centred
        int line = 0;
        CString text; // empty: "Page: %d" in a footer
        bool large = false;
        bool percent = false;
        int percentValue = 0;
    };

    explicit CInspectionListPrintJob(CInspectionList& list);
    ~CInspectionListPrintJob() override;

    bool OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(CDC& dc, CPrintInfo& info) override;
    void OnPrint(CDC& dc, CPrintInfo& info) override;
    void OnEndPrinting(CDC& dc, CPrintInfo& info) override;

    // The page texts of a shop in either mode; without the shop's row
    // (nullopt) the texts built from it are empty.
    static std::vector<PageText> PageTexts(const std::optional<ShopHeaderFields>& shop, bool hydro);
    // Draws one line as the report places it.
    static void DrawPageText(CDC& dc, const PageText& item, int page, int topMarginMm,
                             int bottomMarginMm, const CString& windowTitle);

    const CString& Title() const { return m_title; }

private:
    std::optional<ShopHeaderFields> ReadShop() const;
    void RestoreCurrentRow();

    CInspectionList& m_list;
    CString m_title;
    std::vector<PageText> m_texts;
    int m_nPages = 0;
    // The current row before every row was read; -1 once it is back.
    long m_nRememberedRow = -1;
};
