#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/system.h"
#include "sandbox/company/kinds.h"
#include "sandbox/company/node.h"

namespace plqb::sandbox::qb {

/// A stored record.
struct Entry {
    const Kind* kind = nullptr;
    const qbxml::Rule* rule = nullptr;
    std::uint64_t serial = 0;  ///< grows with each record stored
    std::string id;
    std::string label;  ///< the full name of a list's record, the reference number of a transaction
    std::string parentId;
    std::string packed;
};

/// The records with their indexes, and the source of ids and times. It judges nothing.
class Store {
public:
    explicit Store(System& system) : m_system(system) {}

    // Null when there is none. Names compare without case. The pointer holds until the record is erased.
    [[nodiscard]] const Entry* ById(const std::string& id) const;
    [[nodiscard]] const Entry* ById(std::string_view kindOrFamily, const std::string& id) const;
    [[nodiscard]] const Entry* ByName(std::string_view kindOrFamily, std::string_view fullName) const;
    [[nodiscard]] const Entry* ByIdOrName(std::string_view kindOrFamily, const std::string& key) const;

    /// Kind by kind, each in the order of storing.
    [[nodiscard]] std::vector<const Entry*> All(std::string_view kindOrFamily) const;
    [[nodiscard]] std::vector<const Entry*> ChildrenOf(const std::string& id) const;

    /// Whether `id` is `ancestorId` or lies below it.
    [[nodiscard]] bool IsWithin(std::string id, const std::string& ancestorId) const;

    /// Whether another record refers to this one. Looks through them all.
    [[nodiscard]] bool IsInUse(const Entry& entry) const;

    /// The record, with the names that its references have now.
    [[nodiscard]] Node Read(const Entry& entry) const;

    /// Stores a new record, or replaces the one with its id.
    const Entry& Put(const Kind& kind, Node record);
    void Erase(const Entry& entry);

    /// Marks the record as changed now.
    void Touch(Node& record) const;

    /// For a record or a line. Never one that was given before.
    std::string NewId();
    [[nodiscard]] std::uint32_t IdsGiven() const { return m_idsGiven; }
    void SkipIds(std::uint32_t count) { m_idsGiven += count; }

    [[nodiscard]] DateTime Now() const { return m_system.Now(); }

    /// What QuickBooks stamps a change with: the zone's standard time, all year round.
    [[nodiscard]] DateTime StandardTime() const;

    /// The offset that QuickBooks writes after a time, such as "-08:00": the standard one, as the times are.
    [[nodiscard]] std::string Zone() const;

private:
    void Unindex(const Entry& entry);
    void RefreshReferences(Node& node) const;

    System& m_system;
    std::uint32_t m_idsGiven = 0;
    std::uint64_t m_serial = 0;
    std::unordered_map<std::string, Entry> m_byId;
    std::unordered_map<std::string, const Entry*> m_byName;
    std::unordered_map<std::string, std::unordered_set<const Entry*>> m_byParent;
    std::map<const Kind*, std::map<std::uint64_t, const Entry*>> m_byKind;
};

}  // namespace plqb::sandbox::qb
