/*
 * Turns the text of a table into a tree of rules that can be looked up by name and asked which
 * elements exist where and which exclude each other. The Schema constructor drives the work:
 * Tokenize splits the text, the constructor puts the tokens of a group in place of its name, and
 * ReadContent descends through the braces while RuleOf reads each element. Tokens, groups and
 * rules are views into the caller's text, so that text must stay in place. Once built, the tree is
 * only read.
 */
#include "platform/qbxml/schema.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <span>
#include <utility>

#include "platform/error.h"

namespace plqb::qbxml {
namespace {

using Tokens = std::vector<std::string_view>;

// A type that is not listed is taken by ApplyType for a ref or a number, so a misspelt one ends in
// the error of LimitOf.
constexpr std::pair<std::string_view, Type> kTypes[] = {
    {"text", Type::Text},       {"enum", Type::Enum},     {"id", Type::Id},         {"bool", Type::Bool},
    {"int", Type::Int},         {"amount", Type::Amount}, {"price", Type::Price},   {"quantity", Type::Quantity},
    {"percent", Type::Percent}, {"date", Type::Date},     {"datetime", Type::Time}, {"duration", Type::Duration},
    {"guid", Type::Guid},
};

Tokens Tokenize(std::string_view text) {
    constexpr std::string_view kEndsWord = " \n{}()|&=;";
    Tokens tokens;
    for (std::size_t at = 0; (at = text.find_first_not_of(" \n", at)) != std::string_view::npos;) {
        const bool isComment = text[at] == '#';
        // At a brace or another mark the search stops where it began, and the max makes that one
        // character a token; without it the loop would stand still. Only blanks and line feeds
        // separate words, so a tab would become part of one.
        const std::size_t end = std::max(text.find_first_of(isComment ? "\n" : kEndsWord, at), at + 1);
        if (!isComment) tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

/// Cuts off and returns what follows the last `separator`; empty when there is none.
std::string_view TakeSuffix(std::string_view& word, char separator) {
    const std::size_t at = word.rfind(separator);
    if (at == std::string_view::npos) return {};
    const std::string_view suffix = word.substr(at + 1);
    word = word.substr(0, at);
    return suffix;
}

std::size_t LimitOf(std::string_view digits) {
    std::size_t limit = std::string::npos;
    const char* end = digits.data() + digits.size();
    // No digits at all leave the limit at npos, since from_chars then stops at once, which is also
    // the end. "ref31" arrives here as "31" and gives 31, plain "ref" arrives empty and has no
    // limit, and "4x" stops before the x and throws.
    if (std::from_chars(digits.data(), end, limit).ptr != end) {
        throw Error(errors::kInvalidArgument, fmt::format("\"{}\" is no type of element", digits));
    }
    return limit;
}

void ApplyMark(Rule& rule, std::string_view mark) {
    // Reads just the first and last character, so a version has one digit on each side of the dot.
    const auto version = [](std::string_view text) { return QBVersion{text.front() - '0', text.back() - '0'}; };
    if (mark.starts_with("not-")) {
        rule.notIn = mark.substr(4);
    } else if (mark.starts_with('<')) {
        // Tested ahead of the dot, because "<3.0" has one too.
        rule.before = version(mark.substr(1));
    } else if (mark.find('.') != std::string_view::npos) {
        rule.since = version(mark);
    } else {
        rule.onlyIn = mark;
    }
}

void ApplyType(Rule& rule, std::string_view type) {
    if (const auto* known = std::ranges::find(kTypes, type, [](const auto& row) { return row.first; });
        known != std::end(kTypes)) {
        rule.type = known->second;
    } else if (type.starts_with("ref")) {
        // A reference stays an Aggregate, and the limit applies to its FullName alone. The
        // positions are set here because these two rules do not pass through ReadContent.
        rule.children = {{.name = "ListID", .type = Type::Id},
                         {.name = "FullName", .type = Type::Text, .maxLength = LimitOf(type.substr(3)), .position = 1}};
    } else if (!type.empty()) {
        rule.type = Type::Text;
        rule.maxLength = LimitOf(type);
    }
}

Rule RuleOf(std::string_view word) {
    Rule rule;
    // Marks come off from the right, and before the sign that they follow: "ListID:id*@2.0" loses
    // 2.0, then the asterisk, then id, which leaves ListID.
    for (std::string_view mark; !(mark = TakeSuffix(word, '@')).empty();) ApplyMark(rule, mark);
    rule.isRequired = word.ends_with('!') || word.ends_with('+');
    rule.repeats = word.ends_with('*') || word.ends_with('+');
    if (rule.isRequired || rule.repeats) word.remove_suffix(1);
    ApplyType(rule, TakeSuffix(word, ':'));
    rule.name = word;
    return rule;
}

/// Takes the tokens up to the closing brace, or all of them, as the content of `parent`.
void ReadContent(std::span<const std::string_view>& tokens, Rule& parent) {
    // The choices open at this point, outermost first; each rule gets a copy. In "( A | ( B | C )
    // )" A has choice 0 alternative 1 closed to it and holds 0/0, B holds 0/1 and 1/0, and C holds
    // 0/1 and 1/1.
    std::vector<Rule::Branch> branches;
    int choices = 0;
    bool mixes = false;
    while (!tokens.empty()) {
        const std::string_view token = tokens.front();
        tokens = tokens.subspan(1);
        if (token == "}") return;
        if (token == "{") {
            // Braces belong to the element read last, so one must precede them. The span is shared
            // by reference, so this level goes on behind the matching brace.
            ReadContent(tokens, parent.children.back());
        } else if (token == "(") {
            branches.push_back({.choice = choices++});
        } else if (token == "|") {
            ++branches.back().alternative;
        } else if (token == "&") {
            mixes = true;
        } else if (token == ")") {
            branches.pop_back();
        } else if (parent.type == Type::Enum) {
            parent.words.push_back(token);
        } else {
            Rule rule = RuleOf(token);
            // In "A & B C" both A and B get position 0 and C gets 2: positions may have gaps but
            // never go down.
            rule.position = std::exchange(mixes, false) ? parent.children.back().position : parent.children.size();
            rule.branches = branches;
            parent.children.push_back(std::move(rule));
        }
    }
}

}  // namespace

const Rule* Rule::Find(std::string_view child) const {
    const auto found = std::ranges::find(children, child, &Rule::name);
    return found == children.end() ? nullptr : &*found;
}

const Rule& Rule::At(std::string_view child) const {
    if (const Rule* found = Find(child)) return *found;
    throw Error(errors::kInvalidArgument, fmt::format("{} has no element \"{}\"", name, child));
}

bool Rule::Excludes(const Rule& sibling) const {
    // Choices nest, so the first place where the two part decides.
    for (std::size_t i = 0; i < std::min(branches.size(), sibling.branches.size()); ++i) {
        // Different choices at the same depth stand side by side and leave each other free.
        if (branches[i].choice != sibling.branches[i].choice) return false;
        if (branches[i].alternative != sibling.branches[i].alternative) return true;
    }
    return false;
}

// A version equal to since is in, one equal to before is out. The country must not be empty,
// because an unset notIn is empty too and would match it.
bool Rule::ExistsIn(std::string_view country, QBVersion version) const {
    return version >= since && version < before && country != notIn && (onlyIn.empty() || country == onlyIn);
}

Schema::Schema(std::string_view table, const Schema* base) {
    if (base != nullptr) m_groups = base->m_groups;

    const Tokens tokens = Tokenize(table);
    Tokens elements;
    Tokens* target = &elements;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i + 1 < tokens.size() && tokens[i + 1] == "=") {
            // Steps over the name; the loop's own increment then passes the equals sign. The
            // pointer survives later additions, because a map does not move its entries. A name
            // that base has already defined keeps its tokens and gains more.
            target = &m_groups[tokens[i++]];
        } else if (tokens[i] == ";") {
            target = &elements;
        } else if (tokens[i].starts_with('$')) {
            // Throws std::out_of_range for a group not defined yet. References inside the group
            // were replaced when it was read, so one pass is enough.
            const Tokens& group = m_groups.at(tokens[i].substr(1));
            target->insert(target->end(), group.begin(), group.end());
        } else {
            target->push_back(tokens[i]);
        }
    }
    std::span<const std::string_view> rest = elements;
    ReadContent(rest, m_root);
}

bool IsKnownVersion(QBVersion version) {
    constexpr QBVersion kVersions[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}};
    return std::ranges::find(kVersions, version) != std::end(kVersions);
}

}  // namespace plqb::qbxml
