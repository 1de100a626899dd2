/*
 * Answers from one constant table which kinds of record there are, which of them share names, and
 * where a reference leads. The lookups are linear and hand out references into the table, which
 * last as long as the program. The order of the table carries meaning: loading a company file
 * sorts records by it, so that targets come before what refers to them.
 */
#include "sandbox/company/kinds.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/error.h"

namespace plqb::sandbox::qb {
namespace {

// A new kind belongs after all those it refers to. A `family` makes it a list, and names are
// unique within the family: a vendor cannot take the name of a customer, as both are "Entity".
// `ItemPayment` alone answers a taken name with another status.
constexpr Kind kKinds[] = {
    {.name = "SalesTaxCode", .family = "SalesTaxCode"},
    {.name = "StandardTerms", .family = "StandardTerms"},
    {.name = "JobType", .family = "JobType"},
    {.name = "Class", .family = "Class"},
    {.name = "PaymentMethod", .family = "PaymentMethod"},
    {.name = "Account", .family = "Account"},
    {.name = "PayrollItemWage", .family = "PayrollItemWage"},
    {.name = "Customer", .family = "Entity"},
    {.name = "Employee", .family = "Entity"},
    {.name = "Vendor", .family = "Entity"},
    {.name = "OtherName", .family = "Entity"},
    {.name = "ItemService", .family = "Item"},
    {.name = "ItemOtherCharge", .family = "Item"},
    {.name = "ItemNonInventory", .family = "Item"},
    {.name = "ItemInventory", .family = "Item"},
    {.name = "ItemDiscount", .family = "Item"},
    {.name = "ItemPayment", .family = "Item", .nameInUse = status::kCannotSave},
    {.name = "ItemSalesTax", .family = "Item"},
    {.name = "ItemSubtotal", .family = "Item"},
    {.name = "ItemGroup", .family = "Item"},
    {.name = "TimeTracking", .party = "EntityRef"},
    {.name = "Estimate", .party = "CustomerRef"},
    {.name = "Invoice", .party = "CustomerRef"},
    {.name = "CreditMemo", .party = "CustomerRef"},
    {.name = "ReceivePayment", .party = "CustomerRef"},
    {.name = "Bill", .party = "VendorRef"},
    {.name = "Check", .party = "PayeeEntityRef"},
    {.name = "CreditCardCharge", .party = "PayeeEntityRef"},
};

/// By the ending of the reference's name. Any other reference is named after its target.
constexpr std::pair<std::string_view, std::string_view> kTargets[] = {
    {"AccountRef", "Account"},     {"VendorRef", "Vendor"},        {"EntityRef", "Entity"},
    {"TermsRef", "StandardTerms"}, {"TaxCodeRef", "SalesTaxCode"}, {"TaxCodeForSaleRef", "SalesTaxCode"},
};

}  // namespace

const qbxml::Rule& Kind::Record() const {
    return RecordRule(fmt::format("{}Ret", name));
}

std::span<const Kind> AllKinds() {
    return kKinds;
}

// The match is exact, so case counts and "Ret" must already be cut off.
const Kind& KindNamed(std::string_view name) {
    const Kind* kind = std::ranges::find(kKinds, name, &Kind::name);
    if (kind != std::end(kKinds)) return *kind;
    throw Error(errors::kInvalidArgument, fmt::format("The company keeps no records of the kind \"{}\"", name));
}

// "Customer" and "Entity" both give "Entity". A transaction kind has no family and gives the empty
// text.
std::string_view FamilyOf(std::string_view kindOrFamily) {
    const Kind* kind = std::ranges::find(kKinds, kindOrFamily, &Kind::name);
    return kind != std::end(kKinds) ? kind->family : kindOrFamily;
}

// A parent must be of the owner's own kind, not merely of its family. Otherwise "PayeeEntityRef"
// ends in "EntityRef" and leads to "Entity", while "ItemRef" matches no ending and loses its
// "Ref", which leaves the family "Item".
std::string_view TargetOf(std::string_view reference, const Kind& owner) {
    if (reference == "ParentRef") return owner.name;
    for (const auto& [ending, target] : kTargets) {
        if (reference.ends_with(ending)) return target;
    }
    return reference.substr(0, reference.rfind("Ref"));
}

}  // namespace plqb::sandbox::qb
