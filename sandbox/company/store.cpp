/*
 * Keeps the records in packed form in one map by id, with indexes by name, parent and kind that
 * point into it. Put and Erase keep these in step, and both take an existing entry out of the
 * indexes by its old keys first. Read unpacks a copy and brings the names in its references up to
 * date, so a rename need not touch the records that refer to it.
 */
#include "sandbox/company/store.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/decimal.h"
#include "platform/text.h"

namespace plqb::sandbox::qb {
namespace {

// The family is part of the key, so the same name can stand in two families.
std::string NameKey(std::string_view family, std::string_view fullName) {
    return fmt::format("{}/{}", family, ToUpper(fullName));
}

std::string LabelOf(const Kind& kind, const Node& record) {
    if (!kind.IsList()) return record.Text("RefNumber");
    return record.Text(record.Text("FullName").empty() ? "Name" : "FullName");
}

std::int64_t UnixTime(DateTime time) {
    return (time - DateTime(1970, 1, 1)).count();
}

}  // namespace

const Entry* Store::ById(const std::string& id) const {
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : &found->second;
}

const Entry* Store::ById(std::string_view kindOrFamily, const std::string& id) const {
    const Entry* entry = ById(id);
    return entry != nullptr && entry->kind->Is(kindOrFamily) ? entry : nullptr;
}

const Entry* Store::ByName(std::string_view kindOrFamily, std::string_view fullName) const {
    const auto found = m_byName.find(NameKey(FamilyOf(kindOrFamily), fullName));
    // The name is looked up in the whole family, so the entry found may be of another kind than
    // the one asked for.
    return found != m_byName.end() && found->second->kind->Is(kindOrFamily) ? found->second : nullptr;
}

const Entry* Store::ByIdOrName(std::string_view kindOrFamily, const std::string& key) const {
    const Entry* entry = ById(kindOrFamily, key);
    return entry != nullptr ? entry : ByName(kindOrFamily, key);
}

std::vector<const Entry*> Store::All(std::string_view kindOrFamily) const {
    std::vector<const Entry*> all;
    for (const auto& [kind, entries] : m_byKind) {
        if (!kind->Is(kindOrFamily)) continue;
        for (const auto& [serial, entry] : entries) all.push_back(entry);
    }
    return all;
}

std::vector<const Entry*> Store::ChildrenOf(const std::string& id) const {
    const auto found = m_byParent.find(id);
    if (found == m_byParent.end()) return {};
    return {found->second.begin(), found->second.end()};
}

bool Store::IsWithin(std::string id, const std::string& ancestorId) const {
    // Climbs from parent to parent, and ends at a record without one, whose empty parentId finds
    // no entry. Parents must not form a circle, or this might not end.
    while (id != ancestorId) {
        const Entry* entry = ById(id);
        if (entry == nullptr) return false;
        id = entry->parentId;
    }
    return true;
}

bool Store::IsInUse(const Entry& entry) const {
    // The NUL marks the end of the id, so that 80000001-17 is not found in 80000001-170.
    const std::string packedId = entry.id + '\0';
    return std::ranges::any_of(m_byId, [&](const auto& other) {
        return &other.second != &entry && other.second.packed.find(packedId) != std::string::npos;
    });
}

Node Store::Read(const Entry& entry) const {
    Node record = Unpack(*entry.rule, entry.packed);
    RefreshReferences(record);
    return record;
}

// A reference whose target is not in the store keeps the name it was stored with, and one without
// a FullName gets none.
void Store::RefreshReferences(Node& node) const {
    if (!node.IsReference()) {
        for (Node& child : node.children) RefreshReferences(child);
    } else if (const Entry* target = ById(node.Text("ListID")); target != nullptr && node.Find("FullName") != nullptr) {
        node.Ensure("FullName").text = target->label;
    }
}

const Entry& Store::Put(const Kind& kind, Node record) {
    const std::string id = record.Text(kind.IdElement());
    // A record that is put again keeps its entry: pointers to it stay valid, and its old serial
    // keeps its place in All.
    const auto [place, isNew] = m_byId.try_emplace(id, Entry{&kind, record.rule, ++m_serial, id});
    Entry& entry = place->second;
    // Must come before the label and the parentId change, since the index keys are made from them.
    if (!isNew) Unindex(entry);

    entry.label = LabelOf(kind, record);
    entry.parentId = record.Text("ParentRef/ListID");
    record.Prune();
    entry.packed = Pack(record);

    m_byKind[&kind][entry.serial] = &entry;
    if (kind.IsList()) m_byName[NameKey(kind.family, entry.label)] = &entry;
    if (!entry.parentId.empty()) m_byParent[entry.parentId].insert(&entry);
    return entry;
}

void Store::Erase(const Entry& entry) {
    Unindex(entry);
    // Erases by iterator, because a key passed by reference would live in the entry that is being
    // destroyed.
    m_byId.erase(m_byId.find(entry.id));
}

void Store::Unindex(const Entry& entry) {
    m_byKind[entry.kind].erase(entry.serial);
    if (entry.kind->IsList()) m_byName.erase(NameKey(entry.kind->family, entry.label));
    if (!entry.parentId.empty()) m_byParent[entry.parentId].erase(&entry);
}

void Store::Touch(Node& record) const {
    const auto previous = ParseScaled(record.Text("EditSequence"), 0, Halves::ToEven);
    // Counts on from the old number, such as 41 to 42, or starts from the clock when there is none
    // to read.
    record.Set("EditSequence", previous ? *previous + 1 : UnixTime(Now()));
    record.Set("TimeModified", StandardTime());
}

std::string Store::NewId() {
    std::string id;
    do {
        // The first id begins with 80000001. The count goes up with each try, so an id that is
        // taken is not tried again.
        id = fmt::format("{:X}-{}", 0x8000'0000U + ++m_idsGiven, UnixTime(Now()));
    } while (m_byId.contains(id));
    return id;
}

DateTime Store::StandardTime() const {
    const TimeZone zone = m_system.CurrentTimeZone();
    // The bias is added with its own sign: at -60 minutes, 15:00 in daylight time becomes 14:00.
    return zone.isDaylightTime ? Now() + zone.daylightBias : Now();
}

std::string Store::Zone() const {
    const auto bias = m_system.CurrentTimeZone().bias.count();
    // The bias is what must be added to local time to reach UTC, so the sign turns: 480 gives
    // "-08:00" and -330 gives "+05:30".
    return fmt::format("{}{:02}:{:02}", bias > 0 ? '-' : '+', std::abs(bias) / 60, std::abs(bias) % 60);
}

}  // namespace plqb::sandbox::qb
