#pragma once

namespace plqb {

/// How the transfer of one table, or of one step of it, ended. In rising order of weight: the status of several steps
/// is the greatest of theirs.
enum class SyncStatus {
    UnknownId,         ///< QuickBooks does not have the record that was asked for by its id
    NoRecords,         ///< nothing matched the query; a success, but not one that is dated
    Done,              ///< also when there was nothing to do
    DoneWithRefusals,  ///< a success, but a change did not get through: not dated, so the next send offers it again
    DoneWithErrors,    ///< the user went on past a failed record; a fetch succeeds so, a send does not
    Failed,
    Stopped,  ///< by Cancel, or by No to a question
};

/// Unwinds an import when the user has stopped the one nested in it. Deliberately no `Error`: nothing reports it.
struct RunStopped {};

}  // namespace plqb
