#include "platform/qbxml/request.h"

#include <fmt/core.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/error.h"
#include "platform/qbxml/schema.h"
#include "platform/qbxml/wire_text.h"
#include "platform/text.h"

namespace plqb {

using qbxml::Rule;

/// What a set of the SDK way is made for.
struct SdkEdition {
    std::string country;
    QBVersion version;
};

struct RequestNode {
    const Rule& rule;
    const RequestNode* parent = nullptr;
    const SdkEdition* edition = nullptr;  ///< null when the judging is left to QuickBooks
    bool isPresent = false;               ///< by itself, whatever its children are
    std::string text;
    std::vector<std::unique_ptr<RequestNode>> children;  ///< in wire order
};

namespace {

bool IsWritten(const RequestNode& node) {
    return node.isPresent || std::ranges::any_of(node.children, [](const auto& child) { return IsWritten(*child); });
}

void Clear(RequestNode& node) {
    node.isPresent = false;
    node.text.clear();
    for (const auto& child : node.children) Clear(*child);
}

std::string PathOf(const RequestNode& node) {
    return node.parent != nullptr ? fmt::format("{}/{}", PathOf(*node.parent), node.rule.name)
                                  : std::string(node.rule.name);
}

RequestNode& AddChild(RequestNode& parent, const Rule& rule) {
    const auto place = std::ranges::upper_bound(parent.children, rule.position, {},
                                                [](const auto& child) { return child->rule.position; });
    return **parent.children.insert(place, std::make_unique<RequestNode>(RequestNode{rule, &parent, parent.edition}));
}

RequestNode& ChildOf(RequestNode& parent, std::string_view name) {
    for (const auto& child : parent.children) {
        if (child->rule.name == name) return *child;
    }
    return AddChild(parent, parent.rule.At(name));
}

void MakePresent(RequestNode& node) {
    const SdkEdition* edition = node.edition;
    for (const RequestNode* level = &node; edition != nullptr && level != nullptr; level = level->parent) {
        if (level->rule.ExistsIn(edition->country, edition->version)) continue;
        throw Error(errors::kNotInThisVersion,
                    fmt::format("{} is not supported in version {}.{} of qbXML for the country {}.", PathOf(*level),
                                edition->version.major, edition->version.minor, edition->country));
    }
    node.isPresent = true;
}

[[noreturn]] void Refuse(const RequestNode& node, std::string_view problem) {
    throw Error(errors::kRequestNotValid, fmt::format("{}: {}.", PathOf(node), problem));
}

void CheckChoices(const RequestNode& node, const std::vector<const RequestNode*>& written) {
    const Rule* previous = nullptr;
    for (const RequestNode* child : written) {
        // In wire order the members of one choice stand together, so a clash always shows between neighbours.
        if (previous != nullptr && previous->Excludes(child->rule)) {
            Refuse(node, fmt::format("{} and {} exclude each other", previous->name, child->rule.name));
        }
        previous = &child->rule;
    }
}

/// The value itself stays out of the message: it may be an identity number, and the message goes to the log.
void CheckContent(const RequestNode& node, const std::vector<const RequestNode*>& written) {
    if (CharacterCount(node.text) > node.rule.maxLength) {
        Refuse(node, fmt::format("the value is longer than {} characters", node.rule.maxLength));
    }
    if (!HasFormOf(node.rule, node.text)) Refuse(node, "the value is not valid");
    for (const Rule& rule : node.rule.children) {
        const auto follows = [&](const RequestNode* child) { return &child->rule == &rule; };
        if (rule.isRequired && std::ranges::none_of(written, follows)) {
            Refuse(node, fmt::format("{} is missing", rule.name));
        }
    }
}

void Write(std::string& xml, const RequestNode& node, std::string_view attributes = {}) {
    std::vector<const RequestNode*> written;
    for (const auto& child : node.children) {
        if (IsWritten(*child)) written.push_back(child.get());
    }
    CheckChoices(node, written);
    if (node.edition != nullptr) CheckContent(node, written);

    xml.append("<").append(node.rule.name).append(attributes).append(">");
    qbxml::AppendEscaped(xml, node.text);
    for (const RequestNode* child : written) Write(xml, *child);
    xml.append("</").append(node.rule.name).append(">");
}

}  // namespace

RequestElement RequestElement::operator[](std::string_view path) const {
    RequestNode* node = &ChildOf(*m_node, qbxml::TakeStep(path));
    while (!path.empty()) node = &ChildOf(*node, qbxml::TakeStep(path));
    return RequestElement(*node);
}

RequestElement RequestElement::Append(std::string_view name) const {
    const Rule& rule = m_node->rule.At(name);
    if (!rule.repeats) throw Error(errors::kInvalidArgument, fmt::format("{} does not repeat", name));
    RequestNode& child = AddChild(*m_node, rule);
    MakePresent(child);
    return RequestElement(child);
}

void RequestElement::Set(const Value& value) const {
    if (m_node->rule.type == qbxml::Type::Aggregate) {
        throw Error(errors::kInvalidArgument, fmt::format("{} holds elements, not a value", m_node->rule.name));
    }
    std::string text = qbxml::BlankForbidden(WireText(m_node->rule.type, value));
    MakePresent(*m_node);
    m_node->text = std::move(text);
}

void RequestElement::SetCut(std::string_view text) const {
    Set(Cut(text));
}

std::string RequestElement::Cut(std::string_view text) const {
    return CutTo(text, GetMaxLength());
}

void RequestElement::SetCutIfPresent(const Value& text) const {
    if (!text.IsNull()) SetCut(text.Text());
}

void RequestElement::SetDuration(std::chrono::seconds duration) const {
    const auto seconds = std::chrono::abs(duration).count();
    Set(fmt::format("{}PT{}H{}M{}S", duration.count() < 0 ? "-" : "", seconds / 3600, seconds / 60 % 60, seconds % 60));
}

void RequestElement::Keep() const {
    MakePresent(*m_node);
}

void RequestElement::Unset() const {
    Clear(*m_node);
}

bool RequestElement::IsSet() const {
    return IsWritten(*m_node);
}

std::string RequestElement::Text() const {
    return m_node->text;
}

std::size_t RequestElement::GetMaxLength() const {
    return m_node->rule.maxLength;
}

struct MessageSet::Document {
    struct Request {
        std::unique_ptr<RequestNode> node;
        std::string attributes;
    };

    static std::unique_ptr<Document> ForSdk(std::string_view envelope, std::string_view country, QBVersion version) {
        if (!qbxml::IsKnownVersion(version)) {
            throw Error(errors::kVersionNotSupported,
                        "The version of qbXML that was requested is not supported or is unknown.");
        }
        const std::string prefix = EqualsNoCase(country, "CA") || EqualsNoCase(country, "UK") ? ToUpper(country) : "";
        return std::make_unique<Document>(Document{
            .envelope = qbxml::RequestSchema().Root().At(envelope),
            .header = fmt::format(R"(<?xml version="1.0" ?><?qbxml version="{}{}.{}"?>)", prefix, version.major,
                                  version.minor),
            .edition = SdkEdition{prefix.empty() ? "US" : prefix, version},
        });
    }

    RequestElement Append(std::string_view name, std::string attributes) {
        auto node =
            std::make_unique<RequestNode>(RequestNode{envelope.At(name), nullptr, edition ? &*edition : nullptr});
        MakePresent(*node);
        return RequestElement(*requests.emplace_back(Request{std::move(node), std::move(attributes)}).node);
    }

    const Rule& envelope;
    std::string header;
    std::optional<SdkEdition> edition;
    std::vector<Request> requests;
};

std::string CutTo(std::string_view text, std::size_t limit) {
    return Left(qbxml::BlankForbidden(text), limit);
}

std::size_t MaxLengthAt(std::string_view path) {
    const qbxml::Rule* rule = &qbxml::RequestSchema().Root().At(qbxml::kRequests);
    for (const std::string& name : Split(path, "/")) rule = &rule->At(name);
    return rule->maxLength;
}

MessageSet MessageSet::ForSdk(std::string_view country, QBVersion version) {
    return MessageSet(Document::ForSdk(qbxml::kRequests, country, version));
}

MessageSet MessageSet::ForSubscriptions(std::string_view country, QBVersion version) {
    return MessageSet(Document::ForSdk(qbxml::kSubscriptionRequests, country, version));
}

MessageSet MessageSet::ForProcessor(QBVersion version) {
    return MessageSet(std::make_unique<Document>(Document{
        .envelope = qbxml::RequestSchema().Root().At(qbxml::kRequests),
        .header = fmt::format(R"(<?xml version="1.0" encoding='iso-8859-1' ?> <?qbxml version="{}.{}"?> )",
                              version.major, version.minor),
    }));
}

MessageSet::MessageSet(std::unique_ptr<Document> document) : m_document(std::move(document)) {}
MessageSet::MessageSet(MessageSet&&) noexcept = default;
MessageSet& MessageSet::operator=(MessageSet&&) noexcept = default;
MessageSet::~MessageSet() = default;

RequestElement MessageSet::Append(std::string_view request) {
    return m_document->edition ? Append(request, std::to_string(Count())) : m_document->Append(request, {});
}

RequestElement MessageSet::Append(std::string_view request, std::string_view requestId) {
    std::string attribute = " requestID=\"";
    qbxml::AppendEscaped(attribute, requestId);
    return m_document->Append(request, attribute + '"');
}

std::size_t MessageSet::Count() const {
    return m_document->requests.size();
}

std::string_view MessageSet::NameOf(std::size_t request) const {
    if (request >= Count()) throw Error(errors::kSubscriptOutOfRange, "Subscript out of range");
    return m_document->requests[request].node->rule.name;
}

std::string MessageSet::ToXml() const {
    const auto isWritten = [](const Document::Request& request) { return IsWritten(*request.node); };
    if (std::ranges::none_of(m_document->requests, isWritten)) {
        throw Error(errors::kRequestNotValid, "The message set holds no request.");
    }
    const std::string_view envelope = m_document->envelope.name;
    std::string xml = fmt::format("{}<QBXML><{}{}>", m_document->header, envelope,
                                  envelope == qbxml::kRequests ? R"( onError="continueOnError")" : "");
    for (const Document::Request& request : m_document->requests) {
        if (isWritten(request)) Write(xml, *request.node, request.attributes);
    }
    xml.append("</").append(envelope).append("></QBXML>");
    return xml;
}

}  // namespace plqb
