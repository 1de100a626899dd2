#pragma once

// Builds qbXML requests. Fields may be set in any order: one table of elements (schema.h) knows their order on the
// wire, their types and limits, the choices among them, and the versions and countries that have them.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/quickbooks.h"
#include "platform/value.h"

namespace plqb {

struct RequestNode;

/// A handle on one element of a request, valid as long as its `MessageSet` lives.
///
/// Naming an element does not put it into the request: it is written only once it, or something inside it, has been
/// given a value (an empty text included), or it was made by `Append` or marked with `Keep`.
class RequestElement {
public:
    explicit RequestElement(RequestNode& node) : m_node(&node) {}

    /// The child of that name; "ParentRef/ListID" goes down several levels. Raises `kInvalidArgument` for a name that
    /// the table does not have at this place.
    RequestElement operator[](std::string_view path) const;

    /// One more of a repeating child, after those already there.
    RequestElement Append(std::string_view name) const;

    /// Sets or replaces the value. A text goes out as it is. Anything else is written as the element's type demands: an
    /// amount with two decimals, a price or quantity with up to five (halves away from zero), a date, a date with its
    /// time, "true" or "false". Null counts as the empty text.
    void Set(const Value& value) const;

    /// Sets a text, cut to `GetMaxLength`.
    void SetCut(std::string_view text) const;

    /// The text that `SetCut` would write, without setting it.
    [[nodiscard]] std::string Cut(std::string_view text) const;

    /// `SetCut`, except that Null leaves the element out.
    void SetCutIfPresent(const Value& text) const;

    /// "PT1H30M0S".
    void SetDuration(std::chrono::seconds duration) const;

    /// Has the element written even if it stays empty.
    void Keep() const;

    /// Takes the element, and all that is inside it, out of the request again. Handles stay valid.
    void Unset() const;

    [[nodiscard]] bool IsSet() const;

    /// The value as it will be written.
    [[nodiscard]] std::string Text() const;

    /// The most characters that QuickBooks takes here; `std::string::npos` when there is no limit.
    [[nodiscard]] std::size_t GetMaxLength() const;

private:
    RequestNode* m_node;
};

/// What `RequestElement::Cut` writes in a field that takes at most `limit` characters.
std::string CutTo(std::string_view text, std::size_t limit);

/// The most characters that QuickBooks takes at that place of a request, such as "CustomerAddRq/CustomerAdd/Name".
/// Raises `kInvalidArgument` for a place that requests do not have.
std::size_t MaxLengthAt(std::string_view path);

/// One request document, always with onError="continueOnError". It can be changed and extended after it was sent.
///
/// Characters that XML forbids are written as blanks, and all others beyond ASCII as character references, so the text
/// means the same in whatever encoding it travels.
class MessageSet {
public:
    /// A set for the session manager, as strict as the SDK's own. Requests are numbered from 0. Appending or setting
    /// what the country ("US", "CA", "UK") or the version lacks raises `kNotInThisVersion`, and `ToXml` raises
    /// `kRequestNotValid` over a missing required element or a value that is too long or of the wrong form.
    /// Raises `kVersionNotSupported` for a version that does not exist.
    static MessageSet ForSdk(std::string_view country, QBVersion version);

    /// The same for subscription requests, whose envelope has no onError attribute.
    static MessageSet ForSubscriptions(std::string_view country, QBVersion version);

    /// A document for the request processor. It is put into wire order and otherwise left for QuickBooks to judge. Its
    /// text starts with `<?xml version="1.0" encoding='iso-8859-1' ?> <?qbxml version="2.1"?> `.
    static MessageSet ForProcessor(QBVersion version = {2, 1});

    MessageSet(MessageSet&&) noexcept;
    MessageSet& operator=(MessageSet&&) noexcept;
    ~MessageSet();

    /// Appends a request such as "CustomerQueryRq", and returns its element.
    RequestElement Append(std::string_view request);

    /// The same, with that requestID attribute.
    RequestElement Append(std::string_view request, std::string_view requestId);

    [[nodiscard]] std::size_t Count() const;

    /// The name of a request, such as "CustomerAddRq".
    [[nodiscard]] std::string_view NameOf(std::size_t request) const;

    /// Raises `kRequestNotValid` for an empty set, and when two elements that exclude each other are both set.
    [[nodiscard]] std::string ToXml() const;

private:
    struct Document;
    explicit MessageSet(std::unique_ptr<Document> document);

    std::unique_ptr<Document> m_document;
};

}  // namespace plqb
