#pragma once

// Some sends name records that the host knows nothing of: an account, special items, payment methods. Nothing is
// remembered about them and nothing is asked. Every run adds them again, and QuickBooks refuses those that it has.

#include <functional>

#include "platform/database.h"
#include "platform/qbxml/request.h"
#include "platform/qbxml/response.h"
#include "services/errors.h"

namespace plqb {

struct Preparation {
    /// How an error in building or sending is shown.
    ErrorReport report;

    /// Appends the adds. Only the answer to the first is judged.
    std::function<void(MessageSet& set)> fill;

    /// Tells of an answer that is neither a success nor means that the record exists.
    std::function<void(const Response& response)> onRefusal = ShowQBError;

    /// A status beside `status::kNameInUse` by which QuickBooks says that the record exists.
    int alsoMeansExists = status::kNameInUse;

    bool showsHourglass = false;

    /// Sees each answer before the first is judged: on the SDK way those to all of the adds, in their order, on the
    /// qbXML way the first one's.
    std::function<void(const Response& answer)> onAnswer;
};

/// The host rows that may stand for a record that a preparation adds, by its name.
struct NamedRows {
    SqlName table, keyColumn, nameColumn;

    /// Whether the row of that key stands for a record at the top level; without it, every row does.
    bool (*isAtTop)(Connection& db, const std::string& key) = nullptr;
};

/// QuickBooks takes a record that a preparation adds as new only when it has none of that name at the top level: the
/// one that a fetch made the host's row of was deleted there, moved or renamed. The first row of that name that is
/// linked to another record and stands for one at the top level stands for the new record from now on, or the next
/// fetch would make a second row of it, and the send of the row's own table would add the old one again as a numbered
/// twin. A row of the old record's new place or name then comes with the next fetch. Any other answer changes nothing.
void FollowNewRecord(Connection& db, const Response& answer, const NamedRows& rows);

/// Whether QuickBooks has the first record now. When not, the user has been told. Never raises.
bool Prepare(const Preparation& preparation);

/// The same on the qbXML way, where a refusal is told by its code alone.
bool Prepare_QBXML(const Preparation& preparation, QBVersion version = {3, 0});

}  // namespace plqb
