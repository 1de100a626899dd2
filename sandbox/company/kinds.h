#pragma once

#include <span>
#include <string_view>

#include "platform/qbxml/response.h"
#include "platform/qbxml/schema.h"

namespace plqb::sandbox::qb {

/// One kind of record. Its elements are in record_table.cpp.
struct Kind {
    std::string_view name;    ///< "Customer", for CustomerRet, CustomerAddRq and so on
    std::string_view family;  ///< of a list: the kinds of one family share their names
    std::string_view party;   ///< of a transaction: the reference that an entity filter looks at
    int nameInUse = status::kNameInUse;

    [[nodiscard]] bool IsList() const { return !family.empty(); }
    [[nodiscard]] std::string_view IdElement() const { return IsList() ? "ListID" : "TxnID"; }
    [[nodiscard]] const qbxml::Rule& Record() const;

    /// Whether the name is that of this kind or of its family.
    [[nodiscard]] bool Is(std::string_view kindOrFamily) const {
        return kindOrFamily == name || kindOrFamily == family;
    }
};

/// A record refers only to its own kind and to those before it.
std::span<const Kind> AllKinds();

/// Raises `kInvalidArgument` when there is no such kind.
const Kind& KindNamed(std::string_view name);

/// The family of a kind; a family's own name stays as it is.
std::string_view FamilyOf(std::string_view kindOrFamily);

/// The kind or family to which a reference such as "TermsRef" points from a record of the `owner` kind.
std::string_view TargetOf(std::string_view reference, const Kind& owner);

/// The elements of a record such as "CustomerRet".
const qbxml::Rule& RecordRule(std::string_view name);

}  // namespace plqb::sandbox::qb
