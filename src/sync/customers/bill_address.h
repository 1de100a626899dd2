#pragma once

// Where a customer's bill address holds its streets, as the import reads them.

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

/// Whether the streets stand below an addressee in the first line, as a fetch reads them (`HasStreetsBelow`). The add
/// puts them in the second and third lines, below the company or the placeholder. The addressee is the company, as
/// QuickBooks has it or the host had it, or the customer's name.
bool HasStreetsBelow(const Element& customer, const HeldAddress& held);

}  // namespace plqb
