// The members of the bridge with which the host fills its own screens from QuickBooks.

#include "bridge/bridge.h"
#include "services/list_lookups.h"
#include "services/requests.h"

namespace plqb {

using List = CPLQBBridge::List;

// What sets one QBXML list reader apart from another; ReadXmlList does the rest. The defaults suit
// a query that connects first, asks for inactive records too and leaves the no-records flag alone.
struct CPLQBBridge::XmlListReader {
    std::string_view query;
    std::string_view procedure;
    // When this is false, ReadXmlList makes no attempt to connect and goes straight to the
    // request.
    bool connects = true;
    bool clearsNoRecords = false;
    bool includesInactive = true;
    QBVersion version{2, 1};
};

List CPLQBBridge::ReadList(std::string_view query, std::string_view procedure, bool includeInactive) {
    // Cleared before connecting, so that a failed connection does not leave the true of an earlier
    // call. The host can then tell an empty table from a failure: ReadList sets the flag to true
    // only for a reading that ended with NoMatch.
    m_blnNoRecsInQBTable = false;
    if (!ConnectToQB(true)) return nullptr;

    const SdkListReading reading = ReadSdkList(query, includeInactive, procedure);
    m_blnNoRecsInQBTable = reading.status == Reading::NoMatch;
    return reading.list;
}

std::string CPLQBBridge::ReadXmlList(const XmlListReader& reader) {
    // Without this the flag keeps what an earlier call left in it; nothing in this function sets
    // it to true.
    if (reader.clearsNoRecords) m_blnNoRecsInQBTable = false;
    if (reader.connects && !ConnectToQB(true)) return {};

    // The empty string is the result when building or sending the request raises, the same as
    // after a failed connection, so the text alone does not tell the two apart.
    return OrReport({reader.procedure}, std::string(), [&] {
        MessageSet document = MessageSet::ForProcessor(reader.version);
        const RequestElement query = document.Append(reader.query);
        // The payroll item and class readers leave ActiveStatus out of their queries.
        if (reader.includesInactive) query["ActiveStatus"].Set("All");
        return ProcessRequest(document);
    });
}

// clang-format off
List CPLQBBridge::GetAccounts()              { return ReadList("AccountQueryRq", "GetAccounts()"); }
// GetAll goes on as includeInactive; the readers without such a parameter take the default of
// ReadList.
List CPLQBBridge::GetEmployees(bool GetAll)  { return ReadList("EmployeeQueryRq", "GetEmployees()", GetAll); }
List CPLQBBridge::GetCustomers(bool GetAll)  { return ReadList("CustomerQueryRq", "GetCustomers()", GetAll); }
List CPLQBBridge::GetVendors(bool GetAll)    { return ReadList("VendorQueryRq", "GetVendors()", GetAll); }
List CPLQBBridge::GetInvoices()              { return ReadList("InvoiceQueryRq", "GetInvoices()"); }
List CPLQBBridge::GetPayments()              { return ReadList("ReceivePaymentQueryRq", "GetPayments()"); }
List CPLQBBridge::GetExpCodes(bool GetAll)   { return ReadList("ItemOtherChargeQueryRq", "GetExpCodes()", GetAll); }
List CPLQBBridge::GetActivities(bool GetAll) { return ReadList("ItemServiceQueryRq", "GetActivities()", GetAll); }
List CPLQBBridge::GetTimeEntries()           { return ReadList("TimeTrackingQueryRq", "GetTimeEntries()"); }
List CPLQBBridge::GetChecks()                { return ReadList("CheckQueryRq", "GetChecks()"); }
List CPLQBBridge::GetBills()                 { return ReadList("BillQueryRq", "GetBills()"); }
// clang-format on

List CPLQBBridge::GetPayrollItems() {
    // This reader does not pass through ReadList, so it clears the flag and connects by itself, in
    // the same order.
    m_blnNoRecsInQBTable = false;
    return ConnectToQB(true) ? GetPayrollItems2() : nullptr;
}

List CPLQBBridge::GetClassItems() {
    m_blnNoRecsInQBTable = false;
    return ConnectToQB(true) ? GetClassItems2() : nullptr;
}

// The rows come back through the parameter. This member neither connects nor touches the
// no-records flag itself.
bool CPLQBBridge::GetQBAccounts(AccountRows& strAccounts) {
    return GetQBAccountList(strAccounts, false);
}

std::string CPLQBBridge::GetEmployeesUsingXML(bool /*GetAll*/, bool IsVendor) {
    // IsVendor picks the query. The request asks for inactive records too, whatever the caller
    // passes as GetAll.
    return ReadXmlList(
        {.query = IsVendor ? "VendorQueryRq" : "EmployeeQueryRq", .procedure = "GetEmployeesUsingXML()"});
}

std::string CPLQBBridge::GetExpCodesUsingXML(bool /*GetAll*/) {
    return ReadXmlList({.query = "ItemOtherChargeQueryRq", .procedure = "GetExpCodesUsingXML()", .connects = false});
}

std::string CPLQBBridge::GetPayrollItemsUsingXML() {
    return ReadXmlList({.query = "PayrollItemWageQueryRq",
                        .procedure = "GetPayrollItemsUsingXML()",
                        .clearsNoRecords = true,
                        .includesInactive = false});
}

std::string CPLQBBridge::GetCustomersUsingXML(bool /*GetAll*/) {
    return ReadXmlList({.query = "CustomerQueryRq", .procedure = "GetCustomers()", .version = {3, 0}});
}

std::string CPLQBBridge::GetActivitiesUsingXML(bool /*GetAll*/) {
    return ReadXmlList({.query = "ItemServiceQueryRq", .procedure = "GetActivitiesUsingXML()", .connects = false});
}

std::string CPLQBBridge::GetClassItemsUsingXML() {
    return ReadXmlList({.query = "ClassQueryRq",
                        .procedure = "GetClassItemsUsingXML()",
                        .clearsNoRecords = true,
                        .includesInactive = false});
}

std::string CPLQBBridge::GetAccountsUsingXML() {
    return ReadXmlList({.query = "AccountQueryRq", .procedure = "GetAccountsUsingXML()", .clearsNoRecords = true});
}

}  // namespace plqb
