/*
 * Writes imported expenses to time_expense and decides whether a slip that exists may be changed.
 * OpenSlip gives the row to write or refuses it, and SaveSlip fills that row, saves it and then
 * completes it in a second edit within the same transaction. FindWholeSlip looks for a slip that
 * stands for an entire transaction, so that a line's slip can replace it. FollowSentLine handles
 * slips that the host itself sent out, and changes little more than their quantity and money.
 */
#include "sync/expense_log/slip.h"

#include "platform/text.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/line_lookups.h"
#include "sync/common/bills.h"

namespace plqb::expense_log {
namespace {

constexpr int kExpenseSlipType = 2;

std::string_view ImageOf(Billing billing) {
    if (billing == Billing::NotBillable) return slip_image::kHold;
    return billing == Billing::HasBeenBilled ? slip_image::kBilled : slip_image::kComplete;
}

// A new slip, or one that does not keep the host's terms, takes the line's amount as its total,
// with no markup and the transaction's date. Any other slip keeps its dates, and its own markup
// and taxes are put on the new cost: 2 at a cost of 100 with a markup of 10 and taxes of 5 make
// 200 * 1.10 * 1.05 = 231.
void FillAmounts(Recordset& slip, const SlipContent& content, bool isNew) {
    Currency total = content.amounts.amount;
    if (isNew || !content.keepsHostTerms) {
        slip.Set({{"markup", 0}, {"slip_date", content.date}, {"create_date", content.date}});
    } else {
        const double tax1 = slip["tax1"].Or(0).Double();
        const double tax2 = slip["tax2"].Or(0).Double();
        slip.Set({{"tax1", tax1}, {"tax2", tax2}});
        // The two tax rates are added up and applied together, so the second is not charged on the
        // first.
        total = content.amounts.Charge(slip["markup"].Or(0).Double(), tax1 + tax2);
    }
    slip.Set({{"total", total},
              {"total_with_tax", total},
              {"clc_exp_total", total},
              {"bill_rate", content.amounts.cost},
              {"hours", content.amounts.quantity},
              {"clc_exp_qty", content.amounts.quantity}});
}

void FillBooking(Recordset& slip, const SlipContent& content) {
    slip.Set({{"user_id", content.ownerId},
              {"project_id", content.phase.place.projectId},
              {"account_code_id", content.accountCodeId},
              {"clc_slip_code", Cut{content.slipCode}},
              {"charge_status_id", content.isBillable ? 1 : -1},
              {"completion_image", ImageOf(content.shownAs)},
              {"clc_completion_image", ImageOf(content.shownAs)},
              {"QBLinkID", content.link},
              {"modify_date", NowUTC()}});
    // Without a job code the column is left alone, so a slip that exists keeps the one it has.
    if (!content.jobCodeId.empty()) slip.Set("job_code_id", content.jobCodeId);
    slip.SetCutIfPresent("clc_display_jobcodename", content.jobCodeName);
    slip.SetCutIfPresent("description", content.description);
}

/// A tax without a rate gets a rate of 0 and is not applied, and one with a rate is, even a rate of 0. But a rate of 0
/// leaves a flag that the slip has as it was: it is what the first import of a line wrote for a tax without a rate, and
/// a later import of the same line must not turn that tax on.
void FillTaxes(Recordset& slip) {
    bool isTaxed = false;
    for (const auto& [rate, flag] : {std::pair{"tax1", "flag_tax1"}, {"tax2", "flag_tax2"}}) {
        if (slip.Text(rate).empty()) {
            slip.Set({{rate, 0}, {flag, 0}});
        } else if (slip[rate].Double() != 0 || slip.IsNull(flag)) {
            slip.Set(flag, 1);
        }
        // By now an empty rate has been replaced with 0, so it can be read as a number.
        isTaxed = isTaxed || slip[rate].Double() != 0;
    }
    // The method follows the rates and not the flags: a flag set for a rate of 0 still gives
    // "no_tax".
    slip.Set("tax_method", isTaxed ? "two_rates" : "no_tax");
}

/// Reads the saved slip again, since only then does a new one have the host's default taxes.
void CompleteImportedExpenseSlip(Connection& db, const std::string& slipId, const SlipPhase& phase) {
    Recordset slip = db.Edit(Sql{"SELECT * FROM time_expense WHERE time_expense_id = ?", slipId});
    // The owner is read from the saved row, so the name shown and the project membership agree
    // with what was stored.
    const std::string ownerId = slip.Text("user_id");
    const std::string ownerName =
        db.Scalar(Sql{"SELECT clc_user_name FROM [user_table] WHERE user_id = ?", ownerId}).Text();

    FillTaxes(slip);
    // The value on display is copied from total_with_tax, which FillAmounts has set, so this has
    // to come after the first save. An owner whose name is not found is shown as "QBExpense".
    slip.Set({{"phase_id", phase.place.phaseId},
              {"slip_type_id", kExpenseSlipType},
              {"rate_type_id", 1},
              {"flag_approved", 0},
              {"clc_time_hours", 0},
              {"clc_time_total", 0},
              {"clc_project_number", Cut{phase.projectNumber}},
              {"clc_project_name", Cut{phase.projectName}},
              {"clc_project_status", Cut{phase.projectStatus}},
              {"clc_display_phasename", Cut{phase.phaseName}},
              {"clc_display_slip_value", slip["total_with_tax"]},
              {"clc_display_user_name", Cut{ownerName.empty() ? "QBExpense" : ownerName}}});
    EnsureMember(db, phase.place.projectId, ownerId,
                 {{"sort_order", 3}, {"create_date", TodayUTC()}, {"modify_date", TodayUTC()}});
    slip.Update();
}

bool IsShownBilled(const Recordset& slip) {
    return EqualsNoCase(slip.Text("completion_image"), slip_image::kBilled);
}

}  // namespace

// A billed slip is refused even where the run's options would let it be overwritten. When there is
// no row, the recordset is returned at its end, which SaveSlip takes as the order to add one.
std::optional<Recordset> OpenSlip(const FetchJob& job, const std::string& link, const Element& transaction) {
    Recordset slip = job.db.Edit(Sql{"SELECT * FROM time_expense WHERE QBLinkID = ?", link});
    if (!slip.Eof() &&
        (job.options.KeepsRow(slip, {"modify_date", "modify_date"}, transaction) || IsShownBilled(slip))) {
        return std::nullopt;
    }
    return slip;
}

void SaveSlip(Connection& db, Recordset& slip, const SlipContent& content, std::string_view replacedSlipId) {
    // Settled before AddNew, because the choice of key and the amounts both depend on whether the
    // slip existed.
    const bool isNew = slip.Eof();
    // The key must be known here, since CompleteImportedExpenseSlip uses it to find the row again.
    const std::string slipId = isNew ? NewGUID() : slip.Text("time_expense_id");
    if (isNew) {
        slip.AddNew();
        slip.Set({{"time_expense_id", slipId}, {"qz_client_id", 1}});
    }
    FillBooking(slip, content);
    FillAmounts(slip, content, isNew);

    Transaction transaction(db);
    // Deleted in the same transaction as the new slip is saved, so the host never ends up with the
    // expense missing or counted twice.
    if (!replacedSlipId.empty()) db.Execute(Sql{"DELETE FROM time_expense WHERE time_expense_id = ?", replacedSlipId});
    slip.Update();
    CompleteImportedExpenseSlip(db, slipId, content.phase);
    transaction.Commit();
}

// Nothing means that no slip stands for the whole transaction. One that must stay is still
// returned, with the reason, so that the caller can tell the two cases apart.
std::optional<WholeSlip> FindWholeSlip(const FetchJob& job, const Element& transaction) {
    // Such a slip is linked by the id of the transaction, whereas the slip of a single line
    // carries the line's id.
    const Recordset slip = FindByLink(job.db, Sql{"SELECT * FROM time_expense WHERE QBLinkID = ?", IdOf(transaction)});
    if (slip.Eof()) return std::nullopt;

    std::string_view whyItStays;
    // Being on an invoice is tested first, so that reason is given even when the options would
    // keep the slip as well.
    if (!slip.Text("invoice_id").empty() || IsShownBilled(slip)) {
        whyItStays = "is on an invoice";
    } else if (job.options.KeepsRow(slip, {"modify_date", "modify_date"}, transaction)) {
        whyItStays = "is to stay as it is by the options of the run";
    }
    return WholeSlip{.id = slip.Text("time_expense_id"), .whyItStays = whyItStays};
}

void FollowSentLine(const FetchJob& job, const Element& line, const Element& bill) {
    std::optional<Recordset> slip = OpenSlip(job, line.Text("TxnLineID"), bill);
    const LineAmounts amounts = AmountsOf(line);
    // While the line still charges what was sent, nothing is written, and a total worked out in
    // the host stays exactly as it is.
    if (!slip || ChargesAsSent(line, (*slip)[kSentSlips.sent.quantity], (*slip)[kSentSlips.sent.rate])) return;

    // The slip's markup and taxes are read but not changed. A line with a cost of 50 and a
    // quantity of 3, on a slip with a markup of 20 and no taxes, gives 150 * 1.20 = 180.
    const Currency total = amounts.Charge((*slip)["markup"].Or(0).Double(),
                                          (*slip)["tax1"].Or(0).Double() + (*slip)["tax2"].Or(0).Double());
    slip->Set({{"hours", amounts.quantity},
               {"clc_exp_qty", amounts.quantity},
               {"total", total},
               {"total_with_tax", total},
               {"clc_exp_total", total},
               {"clc_display_slip_value", total},
               {"modify_date", NowUTC()}});
    // A line without a cost leaves the rate as the host had it.
    if (amounts.hasCost) slip->Set("bill_rate", amounts.cost);
    slip->Update();
}

}  // namespace plqb::expense_log
