#pragma once

// The rules by which records are added, changed and deleted. What they refuse is raised as `Refusal`.

#include "sandbox/company/store.h"

namespace plqb::sandbox::qb {

enum class Source {
    Request,  ///< judged as QuickBooks would
    Hand,     ///< a test or a seed: may overpay, and may name a missing record by giving both its id and its name
    Saved,    ///< the same, and the other records already show its effects
};

/// What the draft gives stands; the rest is filled in.
const Entry& AddRecord(Store& store, const Kind& kind, Node draft, Source source);

void ChangeRecord(Store& store, const Entry& entry, Node draft, Source source);

/// Whether or not it is in use. What a payment paid is open again.
void DeleteRecord(Store& store, const Entry& entry);

/// The record with that id, or a refusal.
const Entry& Existing(const Store& store, std::string_view kind, const std::string& id);

}  // namespace plqb::sandbox::qb
