#pragma once

// What QuickBooks takes where. The tables are texts in this notation:
//
//     Name:41              a text of at most 41 characters (":text" has no limit)
//     Amount:amount        or id, bool, int, price, quantity, percent, date, datetime, duration, guid
//     TermsRef:ref31       a reference: ListID, FullName of at most 31 characters, or both (":ref" has no limit)
//     Type:enum { A B }    one of these words
//     Address { ... }      an aggregate, with its children in wire order
//     X!  X*  X+           required; repeating; both. An element is otherwise optional and single
//     X@2.1  X@<3.0        only from that version on; only before it
//     X@not-US  X@UK       in every country but that one; in that one only
//     ( A | B C )          alternatives that exclude each other
//     ( A & B )            repeating elements that may be mixed in any order
//     Group = ... ;        names a run of the notation, which $Group then stands for
//     # ...                a comment

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/quickbooks.h"

namespace plqb::qbxml {

enum class Type { Aggregate, Text, Enum, Id, Bool, Int, Amount, Price, Quantity, Percent, Date, Time, Duration, Guid };

/// One element at one place of a table.
struct Rule {
    /// One alternative of one choice among the rule's siblings.
    struct Branch {
        int choice = 0;
        int alternative = 0;
    };

    std::string_view name;
    Type type = Type::Aggregate;
    std::size_t maxLength = std::string::npos;
    bool isRequired = false;
    bool repeats = false;
    QBVersion since;
    QBVersion before{99, 0};
    std::string_view onlyIn;
    std::string_view notIn;
    std::size_t position = 0;  ///< on the wire, among its siblings; shared by those that may be mixed
    std::vector<Branch> branches;
    std::vector<std::string_view> words;  ///< of an enumeration
    std::vector<Rule> children;

    /// Null when there is no such child.
    [[nodiscard]] const Rule* Find(std::string_view child) const;

    /// Raises `kInvalidArgument` when there is no such child.
    [[nodiscard]] const Rule& At(std::string_view child) const;

    [[nodiscard]] bool Excludes(const Rule& sibling) const;
    [[nodiscard]] bool ExistsIn(std::string_view country, QBVersion version) const;
};

class Schema {
public:
    /// The text must outlive the schema. The groups of `base` may be used in it.
    explicit Schema(std::string_view table, const Schema* base = nullptr);

    /// An aggregate without a name, whose children are the table's elements.
    [[nodiscard]] const Rule& Root() const { return m_root; }

private:
    std::map<std::string_view, std::vector<std::string_view>> m_groups;
    Rule m_root;
};

inline constexpr std::string_view kRequests = "QBXMLMsgsRq";
inline constexpr std::string_view kSubscriptionRequests = "QBXMLSubscriptionMsgsRq";

/// The requests that the library sends, under the two names above.
const Schema& RequestSchema();

/// Whether qbXML ever had that version, up to the 3.0 that the library speaks.
bool IsKnownVersion(QBVersion version);

}  // namespace plqb::qbxml
