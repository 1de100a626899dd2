/*
 * Builds and edits trees of record elements whose shape is set by schema rules, and turns them
 * into packed bytes or XML. Set goes through Ensure, which walks a path step by step and calls
 * Append for a missing element, so children stay in the order of their rules whatever the order of
 * the edits. Prune belongs after the defaults, since a withheld child must still be there to hold
 * its default off.
 */
#include "sandbox/company/node.h"

#include <algorithm>

#include "platform/qbxml/wire_text.h"

namespace plqb::sandbox::qb {
namespace {

using qbxml::Type;

// Packed, each child is one byte for its place among the rules (from 1), its text or its own children, and an end mark.
constexpr char kEnd = '\0';

void PackInto(std::string& packed, const Node& node) {
    for (const Node& child : node.children) {
        // The place starts from 1 because 0 is the end mark, and one byte holds at most 255
        // places. The subtraction needs child.rule to point into the parent rule's own children.
        packed += static_cast<char>(child.rule - node.rule->children.data() + 1);
        if (child.rule->type == Type::Aggregate) {
            PackInto(packed, child);
        } else {
            packed.append(child.text).push_back(kEnd);
        }
    }
    packed += kEnd;
}

Node TakeNode(const qbxml::Rule& rule, std::string_view& packed) {
    Node node{&rule};
    if (rule.type != Type::Aggregate) {
        // A leaf stops before its end mark, so the loop below does not run, and the mark is taken
        // off after it for leaves and aggregates alike.
        node.text = packed.substr(0, packed.find(kEnd));
        packed.remove_prefix(node.text.size());
    }
    while (packed.front() != kEnd) {
        // Without the cast, a place above 127 would be negative where char is signed.
        const qbxml::Rule& child = rule.children[static_cast<unsigned char>(packed.front()) - 1U];
        packed.remove_prefix(1);
        node.children.push_back(TakeNode(child, packed));
    }
    packed.remove_prefix(1);
    return node;
}

}  // namespace

const Node* Node::Find(std::string_view path) const {
    const auto child = std::ranges::find(children, qbxml::TakeStep(path), &Node::Name);
    // Only the first match is followed: when the first A has no B, A/B gives null even if a second
    // A has one.
    if (child == children.end()) return nullptr;
    return path.empty() ? &*child : child->Find(path);
}

std::string Node::Text(std::string_view path) const {
    const Node* found = Find(path);
    return found != nullptr ? found->text : std::string();
}

Currency Node::Money(std::string_view path) const {
    return Currency::Parse(Text(path)).value_or(0);
}

Node& Node::Ensure(std::string_view path) {
    const std::string_view name = qbxml::TakeStep(path);
    const auto found = std::ranges::find(children, name, &Node::Name);
    Node& child = found != children.end() ? *found : Append(name);
    return path.empty() ? child : child.Ensure(path);
}

Node& Node::Append(std::string_view name) {
    const qbxml::Rule& childRule = rule->At(name);
    // A repeat goes behind its equals: with positions 1, 3, 3 a new 3 comes last. The insertion
    // can move siblings, so references to them from earlier calls may no longer hold.
    const auto place = std::ranges::upper_bound(children, childRule.position, {},
                                                [](const Node& child) { return child.rule->position; });
    return *children.insert(place, Node{&childRule});
}

void Node::Remove(std::string_view name) {
    std::erase_if(children, [name](const Node& child) { return child.Name() == name; });
}

void Node::Set(std::string_view path, const Value& value) {
    Node& node = Ensure(path);
    node.text = qbxml::BlankForbidden(WireText(node.rule->type, value));
}

void Node::Default(std::string_view name, const Value& value) {
    if (Find(name) == nullptr && rule->Find(name) != nullptr && !value.IsNull() && value != "") Set(name, value);
}

void Node::Prune() {
    // Children go first, so an aggregate that loses its last child here is dropped too.
    for (Node& child : children) child.Prune();
    std::erase_if(children, [](const Node& child) {
        return child.isWithheld || (child.rule->type == Type::Aggregate && child.children.empty());
    });
}

std::string Pack(const Node& node) {
    std::string packed;
    PackInto(packed, node);
    packed.shrink_to_fit();
    return packed;
}

Node Unpack(const qbxml::Rule& rule, std::string_view packed) {
    return TakeNode(rule, packed);
}

void WriteXml(std::string& xml, const Node& node, std::size_t depth, std::string_view zone) {
    constexpr std::size_t kLocalTimeLength = std::string_view("2013-03-04T14:39:03").size();
    xml.append(depth, '\t').append("<").append(node.Name()).append(">");
    if (node.children.empty()) {
        qbxml::AppendEscaped(xml, node.text);
        // Only a time of exactly 19 characters gets the zone; one that ends in -08:00 has 25 and
        // keeps its own.
        if (node.rule->type == Type::Time && node.text.size() == kLocalTimeLength) xml += zone;
    } else {
        xml += '\n';
        for (const Node& child : node.children) WriteXml(xml, child, depth + 1, zone);
        xml.append(depth, '\t');
    }
    xml.append("</").append(node.Name()).append(">\n");
}

}  // namespace plqb::sandbox::qb
