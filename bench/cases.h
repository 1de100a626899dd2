#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "bench/world.h"

namespace plqb::bench {

enum class Way { Send, Fetch };

/// One entity in one direction: how to add the record numbered `i` on the side that it leaves, and which table to
/// transfer. A new entity is one more row of `Cases()`.
struct Case {
    std::string_view entity;
    Way way;
    enTables table;
    void (*add)(World& world, int i);
    bool onQbxmlToo = true;  ///< whether the Australian edition takes part
    /// For a case whose records are not each a record of their own: adds all of them at once, in place of `add`.
    void (*addAll)(World& world, int records) = nullptr;
};

std::span<const Case> Cases();

/// The fetch of one vendor bill whose records are its lines, half of them edited in QuickBooks since it was sent: with
/// the host's rows of the lines holding the bill's TxnID, as after a send whose lines could not be read back, and with
/// each row linked to its line, as after a send that went well.
extern const Case kHeldBillFetched;
extern const Case kLinkedBillFetched;

/// The send of one payment applied to as many invoices as there are records, each of which QuickBooks has: invoices
/// that the host never changed, and invoices that it did, and so dated.
extern const Case kUndatedPaymentSent;
extern const Case kDatedPaymentSent;

/// Those of `Cases()` first, then the two bills and the two payments, for `bench --once`.
const Case& CaseNumbered(std::size_t number);
std::size_t NumberOf(const Case& what);

/// A client that QuickBooks has and the host lacks, and the host's own clients, for the lookup of one row in a large
/// table.
void AddHostClient(World& world, int i);
extern const Case kOneClientFetched;

}  // namespace plqb::bench
