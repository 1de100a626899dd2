#include "sync/customers/bill_address.h"

#include "platform/text.h"
#include "sync/common/contacts.h"
#include "sync/customers/customers.h"

namespace plqb {

Value LineOf(const Element& address, std::string_view field) {
    const Value line = address.Get(field);
    return line.Text() == kNoAddressLine ? Value("") : line;
}

bool HasStreetsBelow(const Element& customer, const Element& bill, const HeldAddress& held) {
    const std::string first = LineOf(bill, "Addr1").Text();
    const std::string second = LineOf(bill, "Addr2").Text();
    if (bill.Has("Addr3") || first.empty() || EqualsNoCase(first, second)) return true;
    if (!held.street.empty() && EqualsNoCase(first, held.street)) return false;
    return NamesAddressee(first, {customer.Text("CompanyName"), held.company}) ||
           (!held.street.empty() && EqualsNoCase(second, held.street));
}

}  // namespace plqb
