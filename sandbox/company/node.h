#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/qbxml/schema.h"
#include "platform/value.h"

namespace plqb::sandbox::qb {

/// A record, or one element of it, while the company works on it. Children stand in wire order.
struct Node {
    const qbxml::Rule* rule = nullptr;
    std::string text;
    std::vector<Node> children;
    bool isWithheld = false;  ///< is to be absent: it takes no default, and in a change it removes what was there

    [[nodiscard]] std::string_view Name() const { return rule->name; }
    [[nodiscard]] bool IsReference() const { return Name().ends_with("Ref"); }

    /// The first element at a path such as "ParentRef/ListID"; null when there is none.
    [[nodiscard]] const Node* Find(std::string_view path) const;
    [[nodiscard]] std::string Text(std::string_view path) const;

    /// Zero when the element is absent or no number.
    [[nodiscard]] Currency Money(std::string_view path) const;

    /// The first element at the path, made when it is missing. Raises for a name that the record does not have.
    Node& Ensure(std::string_view path);
    Node& Append(std::string_view name);
    void Remove(std::string_view name);
    void Set(std::string_view path, const Value& value);

    /// Sets a child that is still absent. Does nothing for an empty value, or a child that this record does not have.
    void Default(std::string_view name, const Value& value);

    /// Drops what is withheld, and the aggregates that are left empty.
    void Prune();
};

/// The node's content in about a tenth of the memory.
std::string Pack(const Node& node);
Node Unpack(const qbxml::Rule& rule, std::string_view packed);

/// Appends the node as indented XML. A time that has no zone offset gets `zone`, such as "-08:00".
void WriteXml(std::string& xml, const Node& node, std::size_t depth, std::string_view zone);

}  // namespace plqb::sandbox::qb
