#pragma once

// A link is the QuickBooks id kept on a host row. A row that loses its link, or never gets it, is added to the books a
// second time; so every send checks, plans and writes its links through here.

#include <functional>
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

/// Repeats an add for as long as the name is in use, and returns the last response. Attempts count from 0. There is a
/// limit to them, after which the response still says that the name is in use.
Response RetryWhileNameInUse(const std::function<Response(int attempt)>& add);

/// The attempt of an add under whose name QuickBooks holds a record: `sentAs(attempt)` is the name that the add writes
/// then, cut as QuickBooks keeps it. Nothing when QuickBooks' name is none of them, that is, when it was changed there.
///
/// A send cuts a name to QuickBooks' limit, turns ":" into a blank and numbers a name that is in use. A fetch then
/// keeps the host's name wherever QuickBooks' is one that a send made of it, or the next send would find the host row
/// changed; and a modify does not write the host's name over a numbered one, which QuickBooks would refuse as in use.
std::optional<int> AttemptOf(std::string_view quickBooksName, const std::function<std::string(int attempt)>& sentAs);

/// Whether QuickBooks' name is one that a retry of the add made (an attempt after the first). A modify leaves such a
/// name as it is: QuickBooks would refuse the host's own as in use, and with it everything else that the modify
/// carries.
bool IsRetriedName(std::string_view quickBooksName, const std::function<std::string(int attempt)>& sentAs);

/// The host's name when QuickBooks' is one that a send made of it; else QuickBooks' name.
Value NameToKeep(const Value& hostName, const Value& quickBooksName,
                 const std::function<std::string(int attempt)>& sentAs);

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
