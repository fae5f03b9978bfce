#pragma once
// The form sheets' database steps: the customers and inspectors they list
// and look up, and the owner a filled form writes back. Database errors are
// shown and give empty answers.

#include "forms/psi/FormCustomer.h"

#include <optional>
#include <vector>

class CDatabaseConnection;

namespace FormDatabase
{
std::vector<FormCustomer> ListCustomers(CDatabaseConnection* connection);
std::optional<FormCustomer> FindCustomerByName(CDatabaseConnection* connection,
                                               const CString& name);
std::vector<FormInspector> ListInspectors(CDatabaseConnection* connection);
// When its id is 0 (and its name is not blank): the customer of that name,
// added with the form's fields when there is none (one step that another
// station cannot enter meanwhile), and its id; otherwise updates the row of that id, when there is
// one and the name is not blank, and returns the id. E-mail and
// certification are written only with `withContact`.
int StoreCustomer(CDatabaseConnection* connection, const FormCustomer& customer, bool withContact);
} // namespace FormDatabase
