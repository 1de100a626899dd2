/*
 * Turns what was said about a record, as path and value fields or as XML elements, into a tree of
 * nodes, and merges such a tree into an existing record. Both forms start from the rule of the
 * kind's record and are filled in recursively. An element said to be absent stays in the tree as
 * withheld, so that a merge can tell it from one that was not mentioned.
 */
#include "sandbox/company/drafts.h"

#include <fmt/core.h>

#include "platform/error.h"

namespace plqb::sandbox::qb {
namespace {

using qbxml::Type;

void Fill(Node& node, const RecordFields& fields) {
    for (const RecordField& field : fields) {
        if (!field.content.empty()) {
            const std::size_t slash = field.path.rfind('/');
            Node& parent = slash == std::string::npos ? node : node.Ensure(field.path.substr(0, slash));
            // `Append` makes a new node each time, so two `Line` fields of one path give two
            // lines. Without a slash, npos + 1 wraps to 0 and the whole path is the name.
            Fill(parent.Append(field.path.substr(slash + 1)), field.content);
            continue;
        }
        Node& target = node.Ensure(field.path);
        target.isWithheld = field.value.IsNull();
        // A reference may take a plain value, its id or full name, and null may withhold a whole
        // aggregate.
        if (target.rule->type == Type::Aggregate && !target.IsReference() && !target.isWithheld) {
            throw Error(errors::kInvalidArgument, fmt::format("{} holds elements, not a value", field.path));
        }
        node.Set(field.path, field.value);
    }
}

/// What the record calls an element of a request.
std::string RecordName(std::string_view name) {
    // "InvoiceLineAdd" becomes "InvoiceLineRet", and "SalesOrPurchaseMod" becomes
    // "SalesOrPurchase".
    std::string stem(name.substr(0, name.size() - 3));
    if (name.ends_with("Add")) return stem + "Ret";
    if (name.ends_with("Mod")) return stem;
    return std::string(name == "PaymentAmount" ? "Amount" : name);
}

void Fill(Node& node, const Element& content) {
    const std::vector<Element> elements = content.Children();
    // A reference without elements keeps its bare text as the key to look up. An empty one is not
    // withheld yet, because that depends on the source, which is known only when references are
    // resolved.
    if (node.rule->type != Type::Aggregate || (node.IsReference() && elements.empty())) {
        node.text = content.Text();
        node.isWithheld = node.text.empty() && !node.IsReference();
    }
    for (const Element& element : elements) Fill(node.Append(RecordName(element.Name())), element);
}

}  // namespace

Node DraftOf(const Kind& kind, const RecordFields& fields) {
    Node draft{&kind.Record()};
    Fill(draft, fields);
    return draft;
}

Node DraftOf(const Kind& kind, const Element& content) {
    Node draft{&kind.Record()};
    Fill(draft, content);
    return draft;
}

void Merge(Node& record, const Node& draft) {
    // A pass of its own: erasing while appending would let the second new line remove the first.
    // Elements that exclude a named one go too, unless that one is withheld and so takes no place.
    for (const Node& change : draft.children) {
        std::erase_if(record.children, [&](const Node& old) {
            return old.rule == change.rule ? old.rule->repeats : old.rule->Excludes(*change.rule) && !change.isWithheld;
        });
    }
    for (const Node& change : draft.children) {
        if (change.rule->repeats) {
            record.Append(change.Name()) = change;
        } else if (change.rule->type == Type::Aggregate && !change.IsReference() && !change.isWithheld) {
            // Only the named parts change: a new City leaves the rest of an address. A reference
            // is replaced whole instead, since an old `ListID` beside a new `FullName` would win
            // when it is resolved.
            Merge(record.Ensure(change.Name()), change);
        } else {
            record.Ensure(change.Name()) = change;
        }
    }
}

}  // namespace plqb::sandbox::qb
