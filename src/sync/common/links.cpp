/*
 * Decides whether a host row is added to QuickBooks, modified there or left alone, and keeps the
 * link and the name that tie the two together. PlanSend and PlanSend_QBXML check the row's link,
 * each on its own way, and Plan turns the reading into a decision. When an add meets a name in
 * use, RetryWhileNameInUse asks for another attempt, and SentName gives the name for it. The
 * attempt is stored by host key, so that a later run can recognise a numbered name as its own
 * rather than as a change made in QuickBooks.
 */
#include "sync/common/links.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>

#include "platform/text.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/settings.h"
#include "services/state.h"

namespace plqb {
namespace {

// Counts the first try without a number, so the numbers go up to 99.
constexpr int kMaxNameAttempts = 100;

/// By the host's key: the attempt at which an add gave the person or firm their name in QuickBooks.
constexpr std::string_view kNameAttempt = "QBNUMBEREDSEND";
/// Between the attempt and the names that it numbered.
constexpr char kAfterAttempt = '/';
constexpr char kBetweenNames = '|';

Reading Check(SendRun& run, std::string_view link, const std::function<Reading()>& read,
              AfterFailedCheck after = AfterFailedCheck::AskToTransferRest) {
    // A row without a link needs no question to QuickBooks.
    if (IsBlank(link)) return {Reading::NoMatch};
    if (run.HasLost(std::string(link))) return {Reading::UnknownId};
    Reading reading = read();
    // A failed check is not remembered as an answer, since it does not tell whether the record
    // exists.
    if (reading.status == Reading::Failed) {
        run.Note(SyncStatus::Failed);
        if (after == AfterFailedCheck::AskToTransferRest) run.AskToTransferRest();
    } else {
        run.NoteAnswer(std::string(link), reading.status == Reading::Found);  // a child may ask about its parent
    }
    return reading;
}

Reading ReadById_QBXML(std::string_view query, std::string_view link, QBVersion version) {
    MessageSet document = MessageSet::ForProcessor(version);
    document.Append(query)["ListID"].Set(link);

    const Response response = Query_QBXML(document);
    // An absent record is an ordinary answer here. Other refusals are thrown, and fp_GetUpdateXml
    // reports them.
    if (response.statusCode == status::kNoMatch || response.statusCode == status::kUnknownId)
        return {Reading::UnknownId};
    if (!response.IsOk()) throw Error(response.statusCode, response.statusMessage);
    if (!response.Record()) throw Error(errors::kAnswerNotUnderstood, "QuickBooks' answer holds no record.");
    return {Reading::Found, {response.Record()}};
}

SendPlan Plan(const SendRun& run, const Reading& reading, const Recordset& row, DateColumns dates) {
    if (reading.IsAbsent()) return {SendPlan::Add};
    // An empty plan leaves the record alone. It also covers a reading that did not bring exactly
    // one record, where it is unclear what to modify.
    if (reading.records.size() != 1 || run.options.KeepsRecord(reading.records.front(), row, dates)) return {};
    return {SendPlan::Modify, reading.records.front()};
}

void Update(Connection& db, const LinkedTable& table, std::string_view key, SqlName column, const Value& value) {
    // Value and key are bound as parameters, in the order of their question marks. The table and
    // column names become part of the statement itself, so they must come from code and not from
    // data.
    db.Execute("UPDATE " + Sql{table.name} + " SET " + column + Sql{" = ? WHERE ", value} + table.keyColumn +
               Sql{" = ?;", key});
}

}  // namespace

Reading CheckLink(SendRun& run, const RecordSource& source, std::string_view link, AfterFailedCheck after) {
    return Check(
        run, link, [&] { return ApplyQBFiltersAndReadRecords(source, {.id = std::string(link)}); }, after);
}

Reading fp_GetUpdateXml(SendRun& run, std::string_view query, std::string_view link, QBVersion version) {
    return Check(run, link, [&] {
        return OrReport({"fp_GetUpdateXml"}, Reading{}, [&] { return ReadById_QBXML(query, link, version); });
    });
}

SendPlan PlanSend(SendRun& run, const RecordSource& source, const Recordset& row, std::string_view linkColumn,
                  DateColumns dates) {
    return Plan(run, CheckLink(run, source, row.Text(linkColumn)), row, dates);
}

SendPlan PlanSend_QBXML(SendRun& run, std::string_view query, const Recordset& row, std::string_view linkColumn,
                        DateColumns dates) {
    const std::string link = row.Text(linkColumn);
    // A linked row is left without asking, so whether its record still exists is not found out
    // here. PlanSend asks first.
    if (run.options.blnOptNever && !IsBlank(link)) return {};
    return Plan(run, fp_GetUpdateXml(run, query, link), row, dates);
}

RequestElement AppendAdd(MessageSet& set, std::string_view kind) {
    return set.Append(fmt::format("{}AddRq", kind))[fmt::format("{}Add", kind)];
}

RequestElement AppendAdd_QBXML(MessageSet& document, std::string_view kind) {
    return document.Append(fmt::format("{}AddRq", kind), "0")[fmt::format("{}Add", kind)];
}

RequestElement AppendMod(MessageSet& set, std::string_view kind, const Element& record) {
    const RequestElement mod = set.Append(fmt::format("{}ModRq", kind))[fmt::format("{}Mod", kind)];
    // QuickBooks needs both: the ListID finds the record, and the EditSequence shows that it has
    // not changed since it was read. They are set before the caller's fields because qbXML
    // prescribes the order of elements.
    for (const std::string_view field : {"ListID", "EditSequence"}) {
        if (record.Text(field).empty()) {
            throw Error(errors::kAnswerNotUnderstood, fmt::format("QuickBooks' record has no {}.", field));
        }
        mod[field].Set(record.Text(field));
    }
    return mod;
}

std::string NumberedName(std::string_view name, int attempt) {
    return attempt == 0 ? std::string(name) : fmt::format("{}{}", attempt, name);
}

std::string PiledName(std::string_view name, int attempt) {
    std::string piled(name);
    // Each number goes in front of the last result: attempt 3 makes "321Smith" of "Smith", by way
    // of "1Smith" and "21Smith".
    for (int number = 1; number <= attempt; ++number) piled = NumberedName(piled, number);
    return piled;
}

Response RetryWhileNameInUse(const std::function<Response(int attempt)>& add) {
    for (int attempt = 0;; ++attempt) {
        Response response = add(attempt);
        // Any other answer, good or bad, ends the loop. After the last attempt the caller gets the
        // refusal itself, still with kNameInUse.
        if (response.statusCode != status::kNameInUse || attempt + 1 == kMaxNameAttempts) return response;
    }
}

std::string TriedName(std::string_view name, Numbering numbering, int attempt) {
    switch (numbering) {
        case Numbering::InFront: return NumberedName(name, attempt);
        case Numbering::InFrontWithBlank: return attempt == 0 ? std::string(name) : fmt::format("{} {}", attempt, name);
        case Numbering::Piled: break;
    }
    return PiledName(name, attempt);
}

SentName::SentName(std::string name, std::size_t limit, Numbering numbering)
    : m_tried([name = std::move(name), numbering](int attempt) { return TriedName(name, numbering, attempt); }),
      m_limit(limit) {}

SentName::SentName(std::function<std::string(int attempt)> tried, std::size_t limit)
    : m_tried(std::move(tried)), m_limit(limit) {}

std::string SentName::At(int attempt) const {
    // Cut after numbering, so the number survives and the end of the name gives way: with a limit
    // of 5, attempt 1 of "Smith" is "1Smit".
    return CutTo(m_tried(attempt), m_limit);
}

std::optional<int> SentName::AttemptOf(std::string_view quickBooksName) const {
    if (quickBooksName == At(0)) return 0;
    // Only a number in front can make a retry's name; most names have none, and cost no more than this.
    for (int attempt = 1; attempt < kMaxNameAttempts; ++attempt) {
        // Where the attempt is on record, no other number counts: with 1 recorded, "2Smith" is
        // someone else's name. A recorded 0 rules out all the numbers.
        if (m_taken && attempt != *m_taken) continue;
        // The cheap test of the prefix comes before At builds a name. It relies on each attempt's
        // name starting with its own number, which a function passed to the constructor must keep
        // to as well.
        if (quickBooksName.starts_with(std::to_string(attempt)) && quickBooksName == At(attempt)) return attempt;
    }
    return std::nullopt;
}

bool SentName::IsRetry(std::string_view quickBooksName) const {
    return AttemptOf(quickBooksName).value_or(0) > 0;
}

Value SentName::ToKeep(const Value& hostName, const Value& quickBooksName) const {
    // With no host name there is nothing to protect, so QuickBooks' name is taken.
    if (hostName.IsNull()) return quickBooksName;
    return NameToKeep(hostName, quickBooksName, [this](std::string_view name) { return AttemptOf(name).has_value(); });
}

void SentName::KeepRetry(RequestElement field, std::string_view quickBooksName) const {
    // A field left out of a modify stays as it is in QuickBooks. Sending "Smith" for a record that
    // had to become "1Smith" would run into the same name in use again.
    if (field.IsSet() && field.Text() != quickBooksName && IsRetry(quickBooksName)) field.Unset();
}

SentName& SentName::TakenAt(std::optional<int> attempt) {
    // An empty attempt lifts the restriction, and AttemptOf tries all the numbers again.
    m_taken = attempt;
    return *this;
}

void RecordNameAttempt(Connection& db, std::string_view hostKey, int attempt, std::string_view names) {
    WriteTableSetting(db, kNameAttempt, hostKey,
                      names.empty() ? std::to_string(attempt) : fmt::format("{}{}{}", attempt, kAfterAttempt, names));
}

std::optional<NameAttempt> RecordedAdd(Connection& db, std::string_view hostKey) {
    if (hostKey.empty()) return std::nullopt;
    const std::string recorded = ReadTableSetting(db, kNameAttempt, hostKey);
    // Without a slash the whole text is the attempt. "2/Smith|John" gives attempt 2 and the names
    // "Smith|John"; the first slash divides, so the names may hold others.
    const std::size_t end = std::min(recorded.find(kAfterAttempt), recorded.size());
    NameAttempt add;
    // The number must fill the part before the slash completely; an empty or partly numeric text
    // counts as no record.
    if (end == 0 || std::from_chars(recorded.data(), recorded.data() + end, add.attempt).ptr != recorded.data() + end)
        return std::nullopt;
    if (end < recorded.size()) add.names = recorded.substr(end + 1);
    return add;
}

std::optional<int> RecordedNameAttempt(Connection& db, std::string_view hostKey) {
    const std::optional<NameAttempt> add = RecordedAdd(db, hostKey);
    return add ? std::optional(add->attempt) : std::nullopt;
}

std::string JoinNames(std::initializer_list<std::string_view> names) {
    std::string joined;
    bool isFirst = true;
    for (const std::string_view name : names) {
        // A flag, not a test for an empty result, so that an empty first name keeps its place: ""
        // and "Smith" give "|Smith".
        if (!isFirst) joined += kBetweenNames;
        joined += name;
        isFirst = false;
    }
    return joined;
}

bool KeepsQuickBooksNames(const std::optional<NameAttempt>& add, std::string_view hostNames) {
    // An add recorded without names cannot show that the host's names are unchanged, so it gives
    // false.
    return add && !add->names.empty() && add->names == hostNames;
}

Value NameToKeep(const Value& hostName, const Value& quickBooksName,
                 const std::function<bool(std::string_view quickBooksName)>& isSent) {
    if (quickBooksName.IsNull() || hostName.Text() == quickBooksName.Text()) return quickBooksName;
    // A name that we sent is no change made in QuickBooks: for host "Smith", "1Smith" keeps
    // "Smith", while a foreign "Jones" replaces it.
    return isSent(quickBooksName.Text()) ? hostName : quickBooksName;
}

void WriteLink(std::string_view hostKey, std::string_view quickBooksId, const std::function<void()>& statements) {
    try {
        statements();
    } catch (const Error&) {
        // The record already exists in QuickBooks, so both ids are logged to let the pair be
        // joined by hand. The error still goes on to the caller.
        WriteLog(fmt::format(
            "A record was added to QuickBooks, but its link could not be saved. Host ID = {}, QuickBooks ID = {}",
            hostKey, quickBooksId));
        throw;
    }
}

void LinkedTable::Link(Connection& db, std::string_view key, const std::string& link) const {
    WriteLink(key, link, [&] { Update(db, *this, key, "QBLinkID", link); });
    // Reached only when the link was saved, since WriteLink throws again on failure.
    g_strNewQBLinkID = link;
}

void LinkedTable::Stamp(Connection& db, std::string_view key, DateTime time) const {
    // The time is written as given. Host dates are compared in UTC, so the caller passes UTC.
    Update(db, *this, key, modifiedColumn, time);
}

}  // namespace plqb
