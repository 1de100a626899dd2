#include "platform/qbxml/response.h"

#include <fmt/core.h>

#include <array>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "platform/error.h"
#include "platform/qbxml/wire_text.h"
#include "platform/text.h"

namespace plqb {
namespace {

[[noreturn]] void RaiseNotUnderstood(std::string_view problem) {
    throw Error(errors::kAnswerNotUnderstood, fmt::format("The answer of QuickBooks cannot be read: {}.", problem));
}

bool IsElementNamed(pugi::xml_node node, std::string_view name) {
    return node.type() == pugi::node_element && (name.empty() || name == node.name());
}

/// The first child element of that name, or the first of any name. A record's fields are found this way, one lookup
/// for each: pugixml walks the children itself once it has the name as C text, which costs a fraction of a walk of
/// our own that asks each child for its type and name.
pugi::xml_node ChildNamed(pugi::xml_node node, std::string_view name) {
    if (name.empty()) return node.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; });
    // Only elements have names, since the answers are parsed without declarations or processing instructions.
    std::array<char, 64> buffer{};
    if (name.size() >= buffer.size()) return node.child(std::string(name).c_str());
    std::memcpy(buffer.data(), name.data(), name.size());
    return node.child(buffer.data());
}

pugi::xml_node Follow(pugi::xml_node_struct* from, std::string_view path) {
    pugi::xml_node node(from);
    while (node && !path.empty()) node = ChildNamed(node, qbxml::TakeStep(path));
    return node;
}

/// The first run of text lies in the element itself; a comment or a CDATA section starts another.
std::string TextOf(pugi::xml_node node) {
    std::string text = node.value();
    for (const pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) text += child.value();
    }
    return text;
}

int StatusCodeOf(const Element& response) {
    const std::string text = Trim(response.Attribute("statusCode").Text());
    const char* end = text.data() + text.size();
    int code = 0;
    const auto [stop, problem] = std::from_chars(text.data(), end, code);
    if (problem != std::errc{} || stop != end) RaiseNotUnderstood(fmt::format("{} has no status", response.Name()));
    return code;
}

}  // namespace

/// The tree points into the text, so an answer is held once however large it is.
struct Element::Document {
    std::string text;
    pugi::xml_document tree;
};

Element::Element(std::shared_ptr<const Document> document, pugi::xml_node_struct* node)
    : m_document(std::move(document)), m_node(node) {}

Element Element::Parse(std::string xml) {
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_embed_pcdata | pugi::parse_ws_pcdata_single;
    auto document = std::make_shared<Document>();
    document->text = std::move(xml);
    // The text has been made UTF-8 on its way here, whatever encoding it still declares.
    const pugi::xml_parse_result result =
        document->tree.load_buffer_inplace(document->text.data(), document->text.size(), kOptions, pugi::encoding_utf8);
    if (!result) RaiseNotUnderstood(result.description());

    const pugi::xml_node root = document->tree.document_element();
    if (root.next_sibling()) RaiseNotUnderstood("More follows the root element");
    return {std::move(document), root.internal_object()};
}

std::string_view Element::Name() const {
    return pugi::xml_node(m_node).name();
}

Element Element::operator[](std::string_view path) const {
    const pugi::xml_node node = Follow(m_node, path);
    return node ? Element(m_document, node.internal_object()) : Element();
}

bool Element::Has(std::string_view path) const {
    return !Follow(m_node, path).empty();
}

std::string Element::Text(std::string_view path) const {
    return TextOf(Follow(m_node, path));
}

Value Element::Get(std::string_view path) const {
    const pugi::xml_node node = Follow(m_node, path);
    return node ? Value(TextOf(node)) : Value();
}

Value Element::Attribute(std::string_view name) const {
    for (const pugi::xml_attribute attribute : pugi::xml_node(m_node).attributes()) {
        if (name == attribute.name()) return attribute.value();
    }
    return kNull;
}

std::vector<Element> Element::Children(std::string_view name) const {
    std::vector<Element> children;
    for (const pugi::xml_node child : pugi::xml_node(m_node).children()) {
        if (IsElementNamed(child, name)) children.push_back({m_document, child.internal_object()});
    }
    return children;
}

std::vector<Element> Response::Records() const {
    std::vector<Element> records = element.Children();
    std::erase_if(records, [](const Element& child) { return !child.Name().ends_with("Ret"); });
    return records;
}

Element Response::Record() const {
    const std::vector<Element> records = Records();
    return records.empty() ? Element() : records.front();
}

ResponseSet ResponseSet::Parse(std::string xml) {
    ResponseSet set;
    for (const Element& envelope : Element::Parse(std::move(xml)).Children()) {
        if (!envelope.Name().ends_with("MsgsRs")) continue;
        for (const Element& response : envelope.Children()) {
            set.m_responses.push_back({.statusCode = StatusCodeOf(response),
                                       .statusMessage = response.Attribute("statusMessage").Text(),
                                       .statusSeverity = response.Attribute("statusSeverity").Text(),
                                       .element = response});
        }
    }
    return set;
}

Response ResponseSet::At(std::size_t index) const {
    if (index >= m_responses.size()) RaiseNotUnderstood("A response is missing");
    return m_responses[index];
}

std::string IdOf(const Element& record) {
    return record.Text(record.Has("ListID") ? "ListID" : "TxnID");
}

}  // namespace plqb
