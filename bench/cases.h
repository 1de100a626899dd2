#pragma once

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
};

std::span<const Case> Cases();

/// A client that QuickBooks has and the host lacks, and the host's own clients, for the lookup of one row in a large
/// table.
void AddHostClient(World& world, int i);
extern const Case kOneClientFetched;

}  // namespace plqb::bench
