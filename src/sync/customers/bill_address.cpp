/*
 * Reads a customer's bill address for the import, blanking the send's placeholder line and handing
 * the names that may head the address to the shared street test.
 */
#include "sync/customers/bill_address.h"

#include "sync/common/contacts.h"

namespace plqb {

Value LineOf(const Element& address, std::string_view field) {
    const Value line = address.Get(field);
    return line.Text() == kNoAddressLine ? Value("") : line;
}

bool HasStreetsBelow(const Element& customer, const HeldAddress& held) {
    return HasStreetsBelow(AddressLinesOf(customer["BillAddress"]),
                           {customer.Text("CompanyName"), customer.Text("Name"), held.company}, held.street);
}

}  // namespace plqb
