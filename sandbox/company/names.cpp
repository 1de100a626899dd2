/*
 * Names records, places them in the tree of their list, and turns references into pairs of id and
 * full name. References have to be resolved before `PlaceInList`, which builds the full name from
 * that of the parent, and an employee must have been named by then, as a blank name is refused.
 * After a renaming, `RenameDescendants` carries the new path down the tree.
 */
#include "sandbox/company/names.h"

#include <algorithm>

#include "platform/text.h"
#include "sandbox/company/refusal.h"

namespace plqb::sandbox::qb {
namespace {

constexpr std::string_view kNameParts[] = {"FirstName", "MiddleName", "LastName"};

void Resolve(const Store& store, std::string_view target, Node& reference, Source source) {
    const std::string id = reference.Text("ListID");
    const std::string name = reference.Text("FullName");
    // An id goes before a name, and a name before bare text such as "Acme:Tower", which may be
    // either.
    const std::string key = !id.empty() ? id : !name.empty() ? name : reference.text;
    // Only a request that leaves a required reference empty goes on to the lookup.
    if (key.empty() && (source != Source::Request || !reference.rule->isRequired)) {
        reference.isWithheld = true;
        return;
    }

    const Entry* entry = !id.empty()     ? store.ById(target, id)
                         : !name.empty() ? store.ByName(target, name)
                                         : store.ByIdOrName(target, key);
    // Both are set, so a given name that differs from that of the record with this id is
    // corrected. Outside a request, a reference with both parts that leads nowhere stays as given.
    if (entry != nullptr) {
        reference.Set("ListID", entry->id);
        reference.Set("FullName", entry->label);
    } else if (source == Source::Request || id.empty() || name.empty()) {
        throw Refusal(status::kInvalidReference, key, target);
    }
}

void SetFullName(const Store& store, Node& record) {
    if (record.rule->Find("FullName") == nullptr) return;
    const std::string parentName = record.Text("ParentRef/FullName");
    const Entry* parent = store.ById(record.Text("ParentRef/ListID"));
    // Without a stored parent, the colons tell its level: "Acme:Tower" has one, so it is at level
    // 1 and its child at 2.
    const std::int64_t parentLevel = parent != nullptr ? NullIfEmpty(store.Read(*parent).Text("Sublevel")).Or(0).Int()
                                                       : std::ranges::count(parentName, ':');
    record.Set("FullName", (parentName.empty() ? "" : parentName + ':') + record.Text("Name"));
    record.Set("Sublevel", parentName.empty() ? 0 : parentLevel + 1);
}

}  // namespace

void ResolveReferences(const Store& store, const Kind& owner, Node& node, Source source) {
    for (Node& child : node.children) {
        if (child.IsReference()) {
            Resolve(store, TargetOf(child.Name(), owner), child, source);
        } else {
            ResolveReferences(store, owner, child, source);
        }
    }
    // Taken out only after the loop, so that one leading nowhere is still refused. The recursion
    // does this at each level it reaches.
    node.Remove("OverrideItemAccountRef");
}

bool HasNameParts(const Node& record) {
    return std::ranges::any_of(kNameParts, [&](std::string_view part) { return record.Find(part) != nullptr; });
}

void NameEmployee(Node& record) {
    if (record.Name() != "EmployeeRet") return;
    std::vector<std::string> parts;
    // Blank parts are skipped, so that no double space arises. If all are blank, a given `Name`
    // stays.
    for (const std::string_view part : kNameParts) {
        if (!IsBlank(record.Text(part))) parts.push_back(Trim(record.Text(part)));
    }
    if (!parts.empty()) record.Set("Name", Join(parts, " "));
}

void PlaceInList(const Store& store, const Kind& kind, Node& record) {
    const std::string id = record.Text("ListID");
    if (IsBlank(record.Text("Name"))) throw Refusal(status::kCannotSave, "The name must not be blank.", kind.name);
    // Has to be refused before anything is stored: with a parent below the record,
    // `RenameDescendants` would go round in a circle without end.
    if (store.IsWithin(record.Text("ParentRef/ListID"), id)) {
        throw Refusal(status::kInvalidReference, record.Text("ParentRef/FullName"), kind.name);
    }
    SetFullName(store, record);

    const std::string fullName = record.Text(record.Find("FullName") != nullptr ? "FullName" : "Name");
    // Looks through the whole family, not just the kind. A record that is being changed may find
    // itself, which is no conflict.
    const Entry* holder = store.ByName(kind.family, fullName);
    if (holder == nullptr || holder->id == id) return;
    if (kind.nameInUse == status::kNameInUse) throw Refusal(status::kNameInUse, fullName);
    throw Refusal(kind.nameInUse, StatusMessage(status::kNameInUse, fullName), kind.name);
}

void RenameDescendants(Store& store, const Entry& parent) {
    for (const Entry* child : store.ChildrenOf(parent.id)) {
        Node record = store.Read(*child);
        SetFullName(store, record);
        // The child is stored before its own children are visited, because `SetFullName` reads the
        // parent's level from the store.
        RenameDescendants(store, store.Put(*child->kind, std::move(record)));
    }
}

}  // namespace plqb::sandbox::qb
