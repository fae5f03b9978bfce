#include "program/FormDatabase.h"

#include "database/core/CustomersRecordset.h"
#include "database/core/DatabaseConnection.h"
#include "database/core/Inspectors.h"
#include "odbc/DBException.h"

namespace
{
FormCustomer FromRecord(const CCustomersRecordset& record)
{
    FormCustomer customer;
    customer.m_nID = record.m_ID;
    customer.m_strName = record.m_strName;
    customer.m_strAddress = record.m_strAddress;
    customer.m_strCity = record.m_strCity;
    customer.m_strState = record.m_strState;
    customer.m_strZip = record.m_strZipCode;
    customer.m_strPhone = record.m_strPhone;
    customer.m_strEmail = record.m_strEmail;
    customer.m_strCertification = record.m_strCertification;
    return customer;
}

} // namespace

namespace FormDatabase
{
std::vector<FormCustomer> ListCustomers(CDatabaseConnection* connection)
{
    return ReportingDBErrors("The customers could not be read from the database.",
                             std::vector<FormCustomer>(),
                             [&]
                             {
                                 std::vector<FormCustomer> customers;
                                 CCustomersRecordset records(connection);
                                 if (!records.Open())
                                     return customers;
                                 for (; !records.IsEOF(); records.MoveNext())
                                     customers.push_back(FromRecord(records));
                                 return customers;
                             });
}

std::optional<FormCustomer> FindCustomerByName(CDatabaseConnection* connection, const CString& name)
{
    if (name.IsEmpty())
        return std::nullopt;
    return ReportingDBErrors("The customer could not be looked up in the database.",
                             std::optional<FormCustomer>(),
                             [&]() -> std::optional<FormCustomer>
                             {
                                 CCustomersRecordset records(connection);
                                 if (!records.FindByName(name) || records.IsEOF())
                                     return std::nullopt;
                                 return FromRecord(records);
                             });
}

std::vector<FormInspector> ListInspectors(CDatabaseConnection* connection)
{
    return ReportingDBErrors("The inspectors could not be read from the database.",
                             std::vector<FormInspector>(),
                             [&]
                             {
                                 std::vector<FormInspector> inspectors;
                                 CInspectors records(connection);
                                 if (!records.Open())
                                     return inspectors;
                                 for (; !records.IsEOF(); records.MoveNext())
                                     inspectors.push_back({records.m_ID, records.m_strName,
                                                           records.m_strPSIInspectorNumber});
                                 return inspectors;
                             });
}

int StoreCustomer(CDatabaseConnection* connection, const FormCustomer& customer, bool withContact)
{
    return ReportingDBErrors(
        "The customer could not be stored in the database.", customer.m_nID,
        [&]
        {
            CCustomersRecordset records(connection);
            CString name = customer.m_strName;
            name.Trim();
            // An id below 1 names no customer. The name is looked up again
            // and added only when it is still missing, in one step: another
            // station may have added it while the form was open, and its
            // row is then taken as it is.
            if (customer.m_nID <= 0)
            {
                if (name.IsEmpty())
                    return 0;
                bool added = false;
                return records.FindOrAddCustomer(
                    name, customer.m_strAddress, customer.m_strCity, customer.m_strState,
                    customer.m_strZip, customer.m_strPhone,
                    withContact ? customer.m_strEmail : CString(),
                    withContact ? customer.m_strCertification : CString(), added);
            }
            // A blank name is no owner: it never empties a stored
            // customer's name.
            if (name.IsEmpty() || !records.FindByID(customer.m_nID, CRecordset::dynaset) ||
                records.IsEOF())
                return customer.m_nID;
            records.Edit();
            records.m_strName = customer.m_strName;
            records.m_strAddress = customer.m_strAddress;
            records.m_strCity = customer.m_strCity;
            records.m_strState = customer.m_strState;
            records.m_strZipCode = customer.m_strZip;
            records.m_strPhone = customer.m_strPhone;
            if (withContact)
            {
                records.m_strEmail = customer.m_strEmail;
                records.m_strCertification = customer.m_strCertification;
            }
            records.Update();
            return customer.m_nID;
        });
}
} // namespace FormDatabase
