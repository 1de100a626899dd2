#pragma once

// Where a customer's bill address holds its streets, as the import reads them and the modify writes them.

#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/response.h"

namespace plqb {

/// The line as the send means it: the placeholder is no line.
Value LineOf(const Element& address, std::string_view field);

/// What the host holds of a client's address; nothing for a new client.
struct HeldAddress {
    std::string company, street;
};

/// Whether the streets stand below an addressee in the first line. The add puts them in the second and third lines,
/// below the company or the placeholder. Of three lines the first is the addressee in any case, and so is a first line
/// that the second repeats, as a modify left an address written in QuickBooks with its street on top before it wrote
/// such an address from its first line down. Else a first line that is the street the host holds stays a street,
/// whatever it names; a first line that is the company, as QuickBooks has it or the host had it, names the client; and
/// so does a first line above the street the host holds, for it may be a company renamed since on either side. Any
/// other first line was typed in QuickBooks as a street, with whatever stands below it.
bool HasStreetsBelow(const Element& customer, const Element& bill, const HeldAddress& held);

}  // namespace plqb
