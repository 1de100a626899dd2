#pragma once

// The host application comes in two editions, Plandrel and Girdlex.

#include <string>
#include <string_view>

namespace plqb {

/// Sets the product name, and the log prefix and the title that go with it. Any name but "Plandrel" is Girdlex.
void SetHostEdition(std::string productName);

/// The host database's edition value; "0", which is also what any failure gives, is Plandrel.
std::string gf_GetGXVersion();

/// "Plandrel" or "Girdlex", by the host database.
std::string ProductNameOfDatabase();

/// The title under which QuickBooks knows that product.
std::string AppNameOf(std::string_view productName);

}  // namespace plqb
