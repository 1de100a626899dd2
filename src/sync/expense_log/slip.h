#pragma once

// The row of an imported expense slip, whatever it was made from.

#include <optional>
#include <string>

#include "sync/common/job.h"
#include "sync/common/slips.h"
#include "sync/expense_log/transactions.h"

namespace plqb::expense_log {

/// The slip with that link, to be changed; at its end when there is none. Nothing when it must stay as it is: because
/// the run's options say so, or because it has been billed.
std::optional<Recordset> OpenSlip(const FetchJob& job, const std::string& link, const Element& transaction);

struct SlipContent {
    std::string link;
    SlipPhase phase;
    std::string ownerId;
    std::string accountCodeId;
    std::string slipCode;
    std::string jobCodeId;
    std::optional<std::string> jobCodeName;
    std::optional<std::string> description;
    LineAmounts amounts;
    DateTime date;
    bool isBillable = true;
    Billing shownAs = Billing::Billable;

    /// Whether a slip that exists keeps its dates, and its markup and taxes on top of the new cost.
    bool keepsHostTerms = true;
};

/// Writes the slip that `OpenSlip` gave, all or nothing, and makes its owner a member of the project. The slip with the
/// key `replacedSlipId`, if one is given, is deleted with it.
void SaveSlip(Connection& db, Recordset& slip, const SlipContent& content, std::string_view replacedSlipId = {});

/// The slip of a whole check or card charge, found when one of its lines is to have a slip of its own: the host must
/// hold the transaction's money once.
struct WholeSlip {
    std::string id;
    std::string_view whyItStays;  ///< empty when the line's slip may take its place
};

std::optional<WholeSlip> FindWholeSlip(const FetchJob& job, const Element& transaction);

/// A slip that went out as that line of the bill stays the host's. Only where the line no longer charges what was sent
/// does the slip take its quantity, rate and amount, on top of its own markup and taxes, as the run's options allow.
void FollowSentLine(const FetchJob& job, const Element& line, const Element& bill);

}  // namespace plqb::expense_log
