/*
 * Writes the shop rows that both forms share into a CFormRows, each starting its own row with
 * BeginRow, and joins the two address lines into one text.
 */
#include "forms/printing/ShopRows.h"

#include "document/CorvaneDoc.h"
#include "forms/printing/FormRows.h"

void ShopNameRow(CFormRows& rows, const CCorvaneDoc& doc)
{
    rows.BeginRow();
    rows.Field("Name", doc.m_strShopName, 0.3);
    rows.Field("Phone", doc.m_strShopPhone, 0, true);
}

CString ShopAddress(const CCorvaneDoc& doc)
{
    CString address = doc.m_strShopAddress;
    // A blank second line adds nothing, not even the comma.
    if (!doc.m_strShopAddress2.IsEmpty())
        address += ", " + doc.m_strShopAddress2;
    return address;
}

void ShopCodeRow(CFormRows& rows, const CCorvaneDoc& doc)
{
    rows.BeginRow();
    rows.Field("Store Code", doc.m_strShopCode, 0.2);
    rows.Field("E-Mail Address", doc.m_strShopEmail, 0.8);
}
