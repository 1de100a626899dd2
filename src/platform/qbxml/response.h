#pragma once

// Reads qbXML answers.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace pugi {
struct xml_node_struct;
}

namespace plqb {

/// The status codes that the library tells apart.
namespace status {

inline constexpr int kOk = 0;
inline constexpr int kNoMatch = 1;
inline constexpr int kUnknownId = 500;  ///< a query for an id that QuickBooks does not have
inline constexpr int kTooLong = 3070;
inline constexpr int kNameInUse = 3100;
inline constexpr int kInvalidValue = 3110;
inline constexpr int kObjectNotFound = 3120;
inline constexpr int kInvalidReference = 3140;
inline constexpr int kCannotModify = 3170;
inline constexpr int kCannotSave = 3180;
inline constexpr int kStaleEditSequence = 3200;

}  // namespace status

/// One element of an answer: a record, an aggregate or a value. Copies are cheap and keep the answer alive.
///
/// An element may be absent, and then all that is asked of it is absent too, so a path needs no tests along the way.
/// A path is a child's name, or several joined as in "ParentRef/ListID".
class Element {
public:
    Element() = default;

    /// The root element of a document. Raises `kAnswerNotUnderstood` when the text is not well-formed.
    static Element Parse(std::string xml);

    explicit operator bool() const { return m_node != nullptr; }

    [[nodiscard]] std::string_view Name() const;

    /// The first element at the path.
    [[nodiscard]] Element operator[](std::string_view path) const;
    [[nodiscard]] bool Has(std::string_view path) const;

    /// The text of this element, or of the one at the path; empty when it is absent.
    [[nodiscard]] std::string Text(std::string_view path = {}) const;

    /// The same text, ready to convert; Null when the element is absent: `line.Get("Amount").Or(0).Money()`.
    [[nodiscard]] Value Get(std::string_view path = {}) const;

    /// Null when there is no such attribute.
    [[nodiscard]] Value Attribute(std::string_view name) const;

    /// The child elements of that name, or all of them, in document order.
    [[nodiscard]] std::vector<Element> Children(std::string_view name = {}) const;

private:
    struct Document;
    Element(std::shared_ptr<const Document> document, pugi::xml_node_struct* node);

    std::shared_ptr<const Document> m_document;
    pugi::xml_node_struct* m_node = nullptr;
};

/// QuickBooks' answer to one request.
struct Response {
    int statusCode = status::kOk;
    std::string statusMessage;
    std::string statusSeverity;
    Element element;  ///< such as CustomerAddRs

    [[nodiscard]] bool IsOk() const { return statusCode == status::kOk; }

    /// The ...Ret children, in order.
    [[nodiscard]] std::vector<Element> Records() const;

    /// The first of them; absent when there is none.
    [[nodiscard]] Element Record() const;
};

/// The responses of one answer, in the order of the requests.
class ResponseSet {
public:
    /// Raises `kAnswerNotUnderstood` when the text is not well-formed or a response has no numeric status code.
    static ResponseSet Parse(std::string xml);

    [[nodiscard]] std::size_t Count() const { return m_responses.size(); }

    /// Raises `kAnswerNotUnderstood` when the answer has no such response.
    [[nodiscard]] Response At(std::size_t index) const;

    [[nodiscard]] auto begin() const { return m_responses.begin(); }
    [[nodiscard]] auto end() const { return m_responses.end(); }

private:
    std::vector<Response> m_responses;
};

/// The record's ListID, or its TxnID; empty when it has neither.
std::string IdOf(const Element& record);

}  // namespace plqb
