/*
 * Gathers the lines of one invoice in the order they are added, taking amounts from the current
 * query row and accounts and classes from lookups for its project. The steps share two members:
 * SetAsideFixedFee must run before AddFurtherAmounts, or the fee gets no line, and
 * AddBasicServices must run before the expense summary and the further amounts, or these go out
 * without the project's class.
 */
#include "sync/invoices/export_draft.h"

#include "platform/text.h"
#include "services/line_lookups.h"
#include "services/list_lookups.h"
#include "sync/common/retainer_items.h"
#include "sync/invoices/export_items.h"

namespace plqb {
namespace {

/// One of the amounts that an invoice has beside its services and expenses.
struct FurtherAmount {
    LineItemType kind;
    std::string_view item;
    Value amount;
    std::string_view classId;
    bool isSalesTax = false;
};

// Turns a stored deduction into a negative charge: 25 becomes -25. Null becomes 0, which then gets
// no line.
Value Negated(const Value& amount) {
    return -amount.Or(0).Money();
}

}  // namespace

std::string InvoiceDraft::ProjectId() const {
    return Trim(row.Text("ProjectID"));  // the query pads it with blanks
}

std::string InvoiceDraft::IncomeAccount(LineItemType kind) const {
    return GetQBProjectIncomeAccountID(db, ProjectId(), kind);
}

std::string InvoiceDraft::ClassOfService(std::string_view itemLink) const {
    return GetQBClassIDForLine(db, {.job = row.Text("ProjectQBLInkID"), .serviceItem = itemLink});
}

std::string InvoiceDraft::ClassOfExpense(std::string_view itemLink) const {
    return GetQBClassIDForLine(db, {.job = row.Text("ProjectQBLInkID"), .otherChargeItem = itemLink});
}

// The amount is taken as it comes, without Cents, and the line carries no class.
void InvoiceDraft::AddAdjustment(Currency amount) {
    Add({.itemName = std::string(kAdjustmentItem),
         .description = "Adjustment",
         .price = amount,
         .incomeAccountId = IncomeAccount(LineItemType::ServiceAmount)});
}

Currency InvoiceDraft::SetAsideFixedFee(const Contract& contract) {
    if (contract.isCostPlus) m_fixedFee = row["FixedFee"].Or(0).Money();
    return m_fixedFee;
}

void InvoiceDraft::AddBasicServices(Currency amount) {
    // An empty item link asks for the class of the project without regard to an item; it is kept
    // for later lines.
    m_projectClass = ClassOfService({});
    Add({.itemName = std::string(kBasicServicesItem),
         .pricing = InvoiceLine::Lump,
         .price = Cents(amount),
         .classId = m_projectClass,
         .incomeAccountId = IncomeAccount(LineItemType::ServiceAmount)});
}

// Cents raises for Null and nothing stands in for it here, so ExpAmt must be set. An amount of 0
// still gets a line.
void InvoiceDraft::AddExpenseSummary() {
    Add({.itemName = std::string(kExpenseItem),
         .pricing = InvoiceLine::Lump,
         .price = Cents(row["ExpAmt"]),
         .classId = m_projectClass,
         .incomeAccountId = IncomeAccount(LineItemType::ExpenseAmount),
         .isTaxCodeRequired = true});
}

void InvoiceDraft::AddFurtherAmounts(const FurtherAmounts& amounts) {
    using enum LineItemType;
    // The table below holds views, so these names need variables that outlive the loop; a view of
    // a temporary would dangle.
    const std::string pstItem = amounts.taxPrefix + "-PST";
    const std::string gstItem = amounts.taxPrefix + "-GST";
    const std::string lateFeeItem = LateFeeItem();
    // A fixed fee is charged only on an invoice with a billed amount: with 0 or Null there, a fee
    // of 500 enters the table as 0 and is skipped.
    const bool hasTotal = row["TransactionInvBillAmt"].Or(0).Money() != 0;

    const FurtherAmount table[] = {
        {MiscAmount, kMiscItem, amounts.misc},
        {ServiceTaxAmount, pstItem, row["ServiceTaxAmt"], {}, g_blnHasPSTItem},
        {ExpenseTaxAmount, gstItem, row["ExpTaxAmt"], m_projectClass, g_blnHasGSTItem},
        {MainServiceTax, kMainServiceTaxItem, row["MainServiceTaxAmt"], m_projectClass, g_blnHasMainServiceTaxItem},
        {MainExpenseTax, kMainExpenseTaxItem, row["MainExpenseTaxAmt"], m_projectClass, g_blnHasMainExpenseTaxItem},
        {Discount, kDiscountItem, Negated(row["TransactionInvDiscount"]), m_projectClass},
        {RetainerAmount, kRetainerChargeItem, Negated(row["InvRetainerAmtApplied"]), m_projectClass},
        {LateFeeAmount, lateFeeItem, amounts.lateFee},
        {FixedFee, kFixedFeeItem, hasTotal ? m_fixedFee : 0},
    };
    for (const FurtherAmount& further : table) {
        // Drops Null before Cents could raise on it. The test sees the unrounded amount.
        if (further.amount.Or(0).Double() == 0) continue;
        Add({.itemName = std::string(further.item),
             .pricing = InvoiceLine::Lump,
             .price = Cents(further.amount),
             .classId = std::string(further.classId),
             .incomeAccountId = IncomeAccount(further.kind),
             .isSalesTax = further.isSalesTax,
             .isTaxCodeRequired = true});
    }
}

// Rounds once, straight to two places: 0.12496 gives 0.12, while four places first would give
// 0.1250 and then 0.13.
Currency Cents(const Value& amount) {
    // Not by way of four places: a tax of 0.12496 would be rounded twice, and up.
    return Currency::FromDouble(RoundAway(amount.Double(), 2));
}

// Halves move away from zero on both sides, so at two places 0.125 gives 0.13 and -0.125 gives
// -0.13, and a charge and its reversal cancel out.
double RoundAway(double number, int places) {
    return Round(number, places, Halves::AwayFromZero);
}

}  // namespace plqb
