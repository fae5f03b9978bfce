#include "inspectionlist/InspectionQueryChoices.h"

#include "base/MessageBox.h"
#include "database/core/CustomersRecordset.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/Inspectors.h"
#include "database/core/SelectionValues.h"
#include "database/core/ShopInfoRecordset.h"
#include "odbc/DBException.h"

namespace
{
template <class Recordset>
void ReadChoices(Recordset& recordset, std::vector<InspectionQueryChoices::Choice>& choices)
{
    recordset.Open(CRecordset::forwardOnly);
    for (; !recordset.IsEOF(); recordset.MoveNext())
        choices.push_back({recordset.m_strName, recordset.m_ID});
}
} // namespace

InspectionQueryChoices InspectionQueryChoices::Load(CDatabaseConnection* database)
{
    InspectionQueryChoices choices;
    if (!database || !database->IsOpen())
        return choices;
    try
    {
        CCustomersRecordset customers(database);
        ReadChoices(customers, choices.customers);
        CInspectors inspectors(database);
        ReadChoices(inspectors, choices.inspectors);
        CShopInfoRecordset shops(database);
        ReadChoices(shops, choices.shops);
        CSelectionValues values(database);
        if (values.OpenByValueType(kManufacturerValueType))
            for (; !values.IsEOF(); values.MoveNext())
                choices.manufacturers.push_back(values.m_strVal);
    }
    catch (const CDBException& e)
    {
        ShowErrorWithDetail("The customers, inspectors, shops and manufacturers to choose from "
                            "could not be read from the database.",
                            e);
    }
    return choices;
}
