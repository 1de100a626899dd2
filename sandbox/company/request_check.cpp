/*
 * Checks request messages in two stages. ReadRequests takes the whole message, from header to raw
 * characters to tree, and throws an Error that rejects all its requests at once. CheckValues then
 * looks at the values of one request and throws a Refusal about that one alone. It needs a request
 * that ReadRequests has accepted under the same envelope, as it looks up each element's rule
 * without asking whether there is one.
 */
#include "sandbox/company/request_check.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/qbxml/wire_text.h"
#include "platform/text.h"
#include "sandbox/company/refusal.h"

namespace plqb::sandbox::qb {
namespace {

using qbxml::Rule;
using qbxml::Type;

/// The real one does not say why. A developer is glad to be told.
[[noreturn]] void RaiseNotParsed(std::string_view reason) {
    throw Error(errors::kRequestNotParsed,
                fmt::format("QuickBooks found an error when parsing the provided XML text stream. ({})", reason));
}

void CheckHeader(std::string_view qbxml, std::string_view envelope, const Edition& edition) {
    constexpr std::string_view kOpening = "<?qbxml version=\"";
    const std::size_t start = qbxml.find(kOpening);
    if (!qbxml.starts_with("<?xml ") || start == std::string_view::npos) RaiseNotParsed("no header");
    qbxml.remove_prefix(start + kOpening.size());
    std::string_view version = qbxml.substr(0, qbxml.find('"'));
    // CA3.0 splits into the country CA and the version 3.0. Without any digit all of it is the
    // country, and the empty version is refused below.
    const std::string_view country = version.substr(0, version.find_first_of("0123456789"));
    version.remove_prefix(country.size());

    const bool isAustralian = edition.country == "AU";
    // No prefix fits the US and Australian editions; the Australian one also takes CA, but only
    // for subscriptions. Elsewhere the prefix must be the edition's own, and a written US fits
    // none.
    const bool fits = country.empty() ? edition.country == "US" || isAustralian
                      : isAustralian  ? country == "CA" && envelope == qbxml::kSubscriptionRequests
                                      : country == edition.country && country != "US";
    // The length is tested before front and back, which need a text that is not empty; 3.0 gives 3
    // and 0.
    if (!fits || version.size() != 3 || !qbxml::IsKnownVersion({version.front() - '0', version.back() - '0'})) {
        throw Error(errors::kVersionNotSupported,
                    "The version of qbXML that was requested is not supported or is unknown.");
    }
}

/// What our own reader forgives and QuickBooks does not.
void CheckCharacters(std::string_view qbxml) {
    if (qbxml::BlankForbidden(qbxml) != qbxml) RaiseNotParsed("a forbidden character");
    for (std::size_t at = qbxml.find('&'); at != std::string_view::npos; at = qbxml.find('&', at + 1)) {
        constexpr std::string_view kReferences[] = {"&#", "&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        const auto startsHere = [&](std::string_view reference) { return qbxml.substr(at).starts_with(reference); };
        // AT&T is refused, as &T opens none of these.
        if (std::ranges::none_of(kReferences, startsHere)) RaiseNotParsed("a bare ampersand");
    }
}

const Rule& RuleOf(const Element& element, const Rule& parent) {
    const Rule* rule = parent.Find(element.Name());
    if (rule == nullptr) RaiseNotParsed(fmt::format("{} is unknown in {}", element.Name(), parent.name));
    return *rule;
}

void CheckStructure(const Element& element, const Rule& rule) {
    const std::string text = element.Text();
    const bool hasStrayText = rule.type == Type::Aggregate && text.find_first_not_of(" \t\r\n") != std::string::npos;
    // A malformed Bool fails the whole message here; other malformed values wait for CheckValues
    // and end one request.
    if (hasStrayText || (rule.type == Type::Bool && !HasFormOf(rule, text)) || qbxml::BlankForbidden(text) != text) {
        RaiseNotParsed(fmt::format("{} cannot hold that text", rule.name));
    }
    const Rule* previous = nullptr;
    for (const Element& child : element.Children()) {
        const Rule& next = RuleOf(child, rule);
        // Comparing with the element just before is enough for the order, since positions may not
        // fall along the way. An equal position passes when the same rule repeats, or when the two
        // rules do not exclude each other.
        if (previous != nullptr &&
            (next.position < previous->position || (&next == previous && !next.repeats) || next.Excludes(*previous))) {
            RaiseNotParsed(fmt::format("{} cannot follow {}", next.name, previous->name));
        }
        CheckStructure(child, next);
        previous = &next;
    }
    // Only an aggregate that is present is asked for its required children; an optional one may be
    // left out together with them.
    for (const Rule& child : rule.children) {
        if (child.isRequired && !element.Has(child.name)) RaiseNotParsed(fmt::format("{} is missing", child.name));
    }
}

int StatusForMalformed(Type type) {
    switch (type) {
        case Type::Id:
        case Type::Guid: return status::kInvalidId;
        case Type::Date:
        case Type::Time: return status::kInvalidDate;
        case Type::Duration: return status::kInvalidDuration;
        case Type::Amount: return status::kInvalidAmount;
        case Type::Price: return status::kInvalidPrice;
        case Type::Percent: return status::kInvalidPercentage;
        case Type::Quantity: return status::kInvalidQuantity;
        default: return status::kInvalidValue;
    }
}

void CheckValuesBy(const Element& element, const Rule& rule) {
    const std::string text = element.Text();
    // Length is tested first, so a text that is both too long and malformed is refused as too
    // long.
    if (CharacterCount(text) > rule.maxLength) throw Refusal(status::kTooLong, text, rule.name);
    if (!HasFormOf(rule, text)) throw Refusal(StatusForMalformed(rule.type), text, rule.name);
    for (const Element& child : element.Children()) CheckValuesBy(child, rule.At(child.Name()));
}

}  // namespace

std::vector<Element> ReadRequests(const std::string& qbxml, std::string_view envelope, const Edition& edition) {
    CheckHeader(qbxml, envelope, edition);
    CheckCharacters(qbxml);
    // A parse failure becomes an empty element, which fails the name test below and is reported
    // like any other unreadable message.
    const Element root = OrOnError(Element(), [&] { return Element::Parse(qbxml); });
    if (root.Name() != "QBXML" || root.Children().size() != 1) RaiseNotParsed("no well-formed qbXML document");

    std::vector<Element> requests = root[envelope].Children();
    if (requests.empty()) RaiseNotParsed(fmt::format("no request in {}", envelope));
    if (envelope == qbxml::kRequests && root[envelope].Attribute("onError") != "continueOnError") {
        RaiseNotParsed("onError is not continueOnError");
    }
    const Rule& rules = qbxml::RequestSchema().Root().At(envelope);
    // All requests are checked before any is returned, so a fault in the third also stops the
    // first two.
    for (const Element& request : requests) CheckStructure(request, RuleOf(request, rules));
    return requests;
}

void CheckValues(const Element& request, std::string_view envelope) {
    CheckValuesBy(request, qbxml::RequestSchema().Root().At(envelope).At(request.Name()));
}

}  // namespace plqb::sandbox::qb
