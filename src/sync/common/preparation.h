#pragma once

// Some sends name records that the host may know nothing of: an account, special items, payment methods. Nothing is
// asked before their adds: every run adds them again, and QuickBooks refuses those that it has. Where the host holds a
// row of such a record's name, that row follows the record that QuickBooks holds of the name now.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    /// Sees the answer to each of the adds, by the number of its request from 0, before the first is judged. Where the
    /// document had no usable answer, it sees that one response alone.
    std::function<void(const Response& answer, std::size_t request)> onAnswer;
};

/// The host rows that may stand for a record that a preparation adds, by its name.
struct NamedRows {
    SqlName table, keyColumn, nameColumn;

    /// The row's modification date, which a relink moves past the record's: the record holds none of the row's values.
    SqlName modifiedColumn;

    /// Whether the row of that key stands for a record at the top level; without it, every row does.
    bool (*isAtTop)(Connection& db, const std::string& key) = nullptr;

    /// Where no index serves the name column: the key that a fetch gives the row of a record at the top level of that
    /// name. The rows of the name are then looked for by that key, and by their link to QuickBooks' record of the name,
    /// and read all only where neither finds one: where the host holds no row of the record under that key, or its row
    /// stands for a record that QuickBooks no longer holds there.
    std::string (*keyAtTop)(std::string_view name) = nullptr;

    /// Where the row keeps the item's price, which the next fetch would take from the new record.
    std::optional<SqlName> priceColumn = std::nullopt;
};

/// QuickBooks takes a record that a preparation adds as new only when it has none of that name at the top level: the
/// one that a fetch made the host's row of was deleted there, moved or renamed. In each table, a row of that name that
/// stands for one at the top level then stands for the new record from now on, or the next fetch would make a second
/// row of it, and the send of the row's own table would add the old one again as a numbered twin. A row of the old
/// record's new place or name then comes with the next fetch. Each row's record is asked for by its id, in the order of
/// the keys: the first row whose record is gone is taken, else the first whose record QuickBooks holds under another
/// name or place, so that a row that the host's user gave the name while it stood for another record is passed over
/// where the one that QuickBooks lost is there. The row taken is dated after the record, which holds none of its
/// values: under the options that let the newer side win, the next send of its table gives the record them, and no
/// fetch takes the record's for newer.
///
/// Where QuickBooks answers that the name is in use, a run before may have added the record and lost its answer, or
/// not saved the link: QuickBooks' record of the name is asked for, and a table none of whose rows of the name stands
/// for it follows it in the same way. Any other answer changes nothing. A link that cannot be saved is logged with both
/// ids, and the error raised again.
///
/// The add knows nothing of the host's price for the record, and the next fetch would write the new record's price over
/// the row's. So where a row that followed the record keeps a price, the first such (in the order of the tables) goes
/// to the record in a modify, unless the record has it already, before the rows are dated after the record. A modify
/// that QuickBooks refuses is logged with both ids; the link stays.
void FollowNewRecord(Connection& db, const Response& answer, std::string_view name,
                     const std::vector<NamedRows>& tables);

/// Whether QuickBooks has the first record now. When not, the user has been told. Never raises.
bool Prepare(const Preparation& preparation);

/// The same on the qbXML way, where a refusal is told by its code alone.
bool Prepare_QBXML(const Preparation& preparation, QBVersion version = {3, 0});

}  // namespace plqb
