// The company as a file: its ...Ret records and its subscriptions under one root.

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/text.h"
#include "sandbox/company/books.h"
#include "sandbox/company/company.h"
#include "sandbox/company/drafts.h"
#include "sandbox/company/server.h"

namespace plqb::sandbox {
namespace {

using namespace qb;

[[noreturn]] void RaiseFileAccess(const std::filesystem::path& file) {
    throw Error(errors::kFileAccess, "Path/File access error: " + file.string());
}

// Binary mode hands the bytes to the parser unchanged. An empty file is no access error here; it
// gives an empty text.
std::string ReadFile(const std::filesystem::path& file) {
    const std::ifstream in(file, std::ios::binary);
    if (!in) RaiseFileAccess(file);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// "CustomerRet" is cut to "Customer"; a name without "Ret" is looked up whole. The pointer leads
// into the table of kinds, so comparing two of them compares their places in it. An unknown kind
// raises.
const Kind* KindOf(const Element& record) {
    return &KindNamed(record.Name().substr(0, record.Name().rfind("Ret")));
}

void Restore(CompanyState& company, const Element& root) {
    // Kept so that the id of a deleted record, which the host may still hold as a link, is not given to another.
    company.store.SkipIds(static_cast<std::uint32_t>(root.Attribute("idsGiven").Or(0).Int()));

    std::vector<Element> records;
    for (const Element& element : root.Children()) {
        if (element.Name() == "Subscription") {
            company.subscriptions.insert({element.Attribute("type").Text(), ToUpper(element.Text())});
        } else {
            records.push_back(element);
        }
    }
    // Sorts by place in the table of kinds, where a kind refers only to itself and earlier ones. A
    // file may thus list an invoice before its customer. The sort is stable, so that within a kind
    // a parent written before its child stays before it.
    std::ranges::stable_sort(records, {}, KindOf);
    for (const Element& record : records) {
        const Kind& kind = *KindOf(record);
        // An id shows that the record was saved by a company; without one it was written by hand.
        AddRecord(company.store, kind, DraftOf(kind, record), IdOf(record).empty() ? Source::Hand : Source::Saved);
    }
}

}  // namespace

// The file is read outside the `try`, because that error already has the path in its text. Errors
// from parsing and adding get it here and keep their number.
void Company::Load(const std::filesystem::path& file) {
    std::string text = ReadFile(file);
    try {
        Restore(m_server->company, Element::Parse(std::move(text)));
    } catch (const Error& error) {
        throw Error(error.Number(), fmt::format("{}: {}", file.string(), error.Description()));
    }
}

void Company::Save(const std::filesystem::path& file) const {
    const Store& store = m_server->company.store;
    const std::string zone = store.Zone();
    std::string xml =
        fmt::format("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Company idsGiven=\"{}\">\n", store.IdsGiven());
    // `idsGiven` above is what `Restore` hands to `SkipIds`. The records follow in the order of
    // the kinds, the same that loading sorts them into.
    for (const Kind& kind : AllKinds()) {
        for (const Entry* entry : store.All(kind.name)) WriteXml(xml, store.Read(*entry), 1, zone);
    }
    for (const auto& [type, subscriber] : m_server->company.subscriptions) {
        xml += fmt::format("\t<Subscription type=\"{}\">{}</Subscription>\n", type, subscriber);
    }

    std::ofstream out(file, std::ios::binary);
    // The flush comes before the test, so that a write failing only when the buffer is emptied is
    // noticed. A file that could not be opened ends up here too.
    if (!(out << xml << "</Company>\n").flush()) RaiseFileAccess(file);
}

}  // namespace plqb::sandbox
