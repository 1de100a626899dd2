/*
 * Strips or blanks unwanted characters in field texts, formats phone numbers and reduces RTF to
 * plain text. The short functions differ only in the characters they pick and in whether those are
 * dropped or blanked. StripRTF walks through its input with a count of open groups and leaves
 * control sequences to ReadControl.
 */
#include "services/cleaning.h"

#include "platform/text.h"

namespace plqb {
namespace {

/// Reads the control sequence at the front of `rtf`, adds what it stands for to `plain`, and returns its length.
std::size_t ReadControl(std::string_view rtf, std::string& plain) {
    // An escaped backslash or brace is literal text, so it must not be taken for a control word or
    // change the group depth.
    if (rtf.size() > 1 && std::string_view("\\{}").find(rtf[1]) != std::string_view::npos) {
        plain += rtf[1];
        return 2;
    }
    // The search starts after the sequence's own backslash. In \b\par it stops at index 2, where
    // the next sequence begins.
    const std::size_t end = rtf.find_first_of("\\{} \r", 1);
    if (end == std::string_view::npos) return rtf.size();

    const char delimiter = rtf[end];
    // The whole word must match, so \pard adds nothing. A \par directly before a brace adds
    // nothing either, which spares the text a trailing return.
    if (rtf.substr(0, end) == "\\par" && delimiter != '{' && delimiter != '}') plain += '\r';
    // A blank or carriage return that ends the word is swallowed with it: "\par Text" gives 5, and
    // reading goes on at the T. A backslash or brace is left for the caller.
    return delimiter == ' ' || delimiter == '\r' ? end + 1 : end;
}

}  // namespace

std::string RemoveCommas(std::string_view text) {
    return ReplaceEach(text, ",", "");
}

std::string BlankCommas(std::string_view text) {
    return ReplaceEach(text, ",", " ");
}

std::string RemoveVerticalTabs(std::string_view text) {
    return ReplaceEach(text, "\v", "");
}

std::string BlankVerticalTabs(std::string_view text) {
    return ReplaceEach(text, "\v", " ");
}

std::string ReplaceJunkChars(std::string_view text) {
    return ReplaceEach(text, ",#;:'", " ");
}

std::string RemoveSpecialChars(std::string_view text) {
    return ReplaceEach(text, " ().-_[],", "");
}

std::string FormatPhoneNumber(std::string_view text) {
    std::string number = "(";
    int digits = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        number += c;
        ++digits;
        // 5551234567 gets its bracket after the third digit and its dash after the sixth. Digits
        // beyond the tenth are simply appended.
        if (digits == 3) number += ")-";
        if (digits == 6) number += '-';
    }
    if (digits == 0) return {};
    // With one or two digits the bracket is still open, so 12 becomes (12).
    return digits < 3 ? number + ')' : number;
}

std::string StripRTF(std::string_view text) {
    std::string plain;
    int depth = 0;  // the text proper is in the outer group; tables of fonts and the like lie deeper
    for (std::string_view rest = text; !rest.empty();) {
        const char c = rest.front();
        std::size_t length = 1;
        if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
        } else if (depth == 1 && c == '\\') {
            length = ReadControl(rest, plain);
        } else if (depth == 1 && c != '\r' && c != '\n') {
            plain += c;
        }
        rest.remove_prefix(length);
    }
    // A text without braces never reaches depth 1, so nothing was collected and it is returned
    // unchanged.
    return plain.empty() ? std::string(text) : plain;
}

}  // namespace plqb
