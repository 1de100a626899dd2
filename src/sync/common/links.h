#pragma once

// A link is the QuickBooks id kept on a host row. A row that loses its link, or never gets it, is added to the books a
// second time; so every send checks, plans and writes its links through here.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/qbxml/request.h"
#include "services/reader.h"
#include "sync/common/send_loop.h"

namespace plqb {

/// What a send does once a failed link check has been shown: ask whether to go on with the other rows, or go on.
enum class AfterFailedCheck { AskToTransferRest, GoOn };

/// Asks QuickBooks for the linked record, the SDK way. An empty link is absent without asking. When the check fails,
/// so does the run, and by default the user is asked whether to go on with the other rows. Add only when `IsAbsent()`.
Reading CheckLink(SendRun& run, const RecordSource& source, std::string_view link,
                  AfterFailedCheck after = AfterFailedCheck::AskToTransferRest);

/// The same on the qbXML way, with a query such as "CustomerQueryRq" in that version.
Reading fp_GetUpdateXml(SendRun& run, std::string_view query, std::string_view link, QBVersion version = {2, 1});

/// What becomes of one row of a list.
struct SendPlan {
    enum Action { PassOver, Add, Modify };

    Action action = PassOver;
    Element record;  ///< to modify
};

/// A row is added when QuickBooks has no record for it, and modified when it has one and the run's options allow that.
/// A link that names a record of another kind is passed over.
SendPlan PlanSend(SendRun& run, const RecordSource& source, const Recordset& row, std::string_view linkColumn,
                  DateColumns dates);

/// The same on the qbXML way, where never-overwrite passes over a linked row without asking whether it still exists.
SendPlan PlanSend_QBXML(SendRun& run, std::string_view query, const Recordset& row, std::string_view linkColumn,
                        DateColumns dates);

/// Appends `<kind>AddRq` and returns the `<kind>Add` in it.
RequestElement AppendAdd(MessageSet& set, std::string_view kind);

/// The same with the requestID that the adds of the qbXML way carry.
RequestElement AppendAdd_QBXML(MessageSet& document, std::string_view kind);

/// Appends `<kind>ModRq` and returns the `<kind>Mod` in it, with the record's ListID and EditSequence.
RequestElement AppendMod(MessageSet& set, std::string_view kind, const Element& record);

/// The name, then "1" + name, "2" + name and so on.
std::string NumberedName(std::string_view name, int attempt);

/// The name, then "1" + name, "21" + name, "321" + name and so on: each attempt numbers the name of the one before.
std::string PiledName(std::string_view name, int attempt);

/// Repeats an add for as long as the name is in use, and returns the last response. Attempts count from 0. There is a
/// limit to them, after which the response still says that the name is in use.
Response RetryWhileNameInUse(const std::function<Response(int attempt)>& add);

/// How a retry of an add numbers a name that is in use.
enum class Numbering {
    InFront,           ///< "1Name", "2Name"
    InFrontWithBlank,  ///< "1 Name", "2 Name"
    Piled,             ///< "1Name", "21Name", "321Name": each retry numbers the name that the one before tried
};

/// What a send makes of a host's name in one field of QuickBooks. An add writes the name as it is and each retry
/// numbers it, and QuickBooks keeps what fits the field, with a blank for each character that XML forbids. Where
/// QuickBooks would read a ":" as a level, the name that the first attempt writes has a blank there already.
///
/// A fetch then keeps the host's name wherever QuickBooks' is one that a send made of it, or the next send would find
/// the host row changed; and a modify does not write the host's name over a retry's, which QuickBooks would refuse as
/// in use, and with it everything else that the modify carries.
class SentName {
public:
    /// `name` as the first attempt writes it, in a field of `limit` characters.
    SentName(std::string name, std::size_t limit, Numbering numbering = Numbering::InFront);

    /// A name that a retry numbers in a part of it: `tried(attempt)` is what the add writes then, before the cut.
    SentName(std::function<std::string(int attempt)> tried, std::size_t limit);

    /// What the add writes at that attempt, from 0, before the cut.
    [[nodiscard]] std::string Tried(int attempt) const { return m_tried(attempt); }

    /// The same, cut as QuickBooks keeps it.
    [[nodiscard]] std::string At(int attempt) const;

    /// The attempt under whose name QuickBooks holds the record. Nothing when QuickBooks' name is none of them, that
    /// is, when it was changed there.
    [[nodiscard]] std::optional<int> AttemptOf(std::string_view quickBooksName) const;

    /// Whether QuickBooks' name is one that a retry made: an attempt after the first.
    [[nodiscard]] bool IsRetry(std::string_view quickBooksName) const;

    /// The host's name when QuickBooks' is one that an add made of it; else QuickBooks' name, also where the host has
    /// no name.
    [[nodiscard]] Value ToKeep(const Value& hostName, const Value& quickBooksName) const;

    /// Takes a modify's field out again where it would write another name over a retry's that QuickBooks holds.
    void KeepRetry(RequestElement field, std::string_view quickBooksName) const;

    /// Where the add wrote down the attempt that QuickBooks took (`RecordedNameAttempt`), only that attempt's number is
    /// the add's: any other in front of the name is one that a user typed. Without it, any attempt's is the add's.
    SentName& TakenAt(std::optional<int> attempt);

private:
    std::function<std::string(int attempt)> m_tried;
    std::size_t m_limit;
    std::optional<int> m_taken;
};

/// What an add wrote down of the name that it gave a person or firm in QuickBooks.
struct NameAttempt {
    int attempt = 0;  ///< 0 where the name was free, or where a fetch added them
    /// Where the add had to number the name: the host's names as they stood then, as `JoinNames` joins them. Empty
    /// where it did not, and once the host's names have gone to QuickBooks renamed.
    std::string names;
};

/// Writes down, by the host's key of a person or firm, the attempt at which an add gave them their name in QuickBooks:
/// 0 where the name was free, or where a fetch added them. Only this tells a number that a send put in front of a name
/// in use from one that a user types there. Kept in PLSTable whatever the settings' mode.
void RecordNameAttempt(Connection& db, std::string_view hostKey, int attempt, std::string_view names = {});

/// What `RecordNameAttempt` wrote down; nothing for a person or firm that an earlier version added.
std::optional<NameAttempt> RecordedAdd(Connection& db, std::string_view hostKey);

/// The attempt alone.
std::optional<int> RecordedNameAttempt(Connection& db, std::string_view hostKey);

/// A person's names, one after the other, as `NameAttempt::names` holds them.
std::string JoinNames(std::initializer_list<std::string_view> names);

/// Whether a modify leaves QuickBooks' names of a person whose add had to number them, because their name was in use:
/// so it does for as long as the host's names (`JoinNames`) are those that the add numbered. QuickBooks then holds the
/// add's number or a name that its user typed since, and the host's name would be refused as in use, and with it the
/// street and all else that the modify carries. A name that the host's user types goes as any other.
bool KeepsQuickBooksNames(const std::optional<NameAttempt>& add, std::string_view hostNames);

/// The host's name when QuickBooks' is one that a send made of it; else QuickBooks' name.
Value NameToKeep(const Value& hostName, const Value& quickBooksName,
                 const std::function<bool(std::string_view quickBooksName)>& isSent);

/// Runs the statements that store a new link; call it straight after the add. When one fails, both ids are logged, so
/// that the link can be made by hand, and the error is raised again to end the run.
void WriteLink(std::string_view hostKey, std::string_view quickBooksId, const std::function<void()>& statements);

/// A host table that keeps links in QBLinkID.
struct LinkedTable {
    SqlName name, keyColumn, modifiedColumn;

    /// `WriteLink` for one row, and the link becomes the host's NewQBLinkID.
    void Link(Connection& db, std::string_view key, const std::string& link) const;

    /// Sets the row's modification date.
    void Stamp(Connection& db, std::string_view key, DateTime time) const;
};

}  // namespace plqb
