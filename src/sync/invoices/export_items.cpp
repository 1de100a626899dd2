#include "sync/invoices/export_items.h"

#include <fmt/core.h>

#include <algorithm>
#include <set>
#include <vector>

#include "services/keys.h"
#include "services/list_lookups.h"
#include "services/requests.h"
#include "services/settings.h"
#include "services/state.h"
#include "sync/common/item_import.h"
#include "sync/common/links.h"
#include "sync/common/preparation.h"
#include "ui/messages.h"

namespace plqb {
namespace {

/// A row of the host's screen of invoice accounts.
struct AccountRow {
    int number;                   ///< ends the keys of its settings
    std::string_view defaultKey;  ///< of the setting that names the account when the row chooses none
    bool isTax = false;
};

constexpr std::string_view kServiceSide = "INVOICE_SERVICE_ACCOUNT";
constexpr std::string_view kExpenseSide = "INVOICE_EXP_ACCOUNT";

constexpr AccountRow kDiscount{1, kServiceSide};
constexpr AccountRow kRetainer{2, kServiceSide};
constexpr AccountRow kMisc{3, kServiceSide};
constexpr AccountRow kPaid{4, kServiceSide};
constexpr AccountRow kServices{5, kServiceSide};
constexpr AccountRow kOtherServices{5, kExpenseSide};
constexpr AccountRow kPst{6, kServiceSide, true};
constexpr AccountRow kExpenses{7, kExpenseSide};
constexpr AccountRow kGst{8, kExpenseSide, true};
constexpr AccountRow kMainServiceTax{9, kServiceSide, true};
constexpr AccountRow kMainExpenseTax{10, kExpenseSide, true};
constexpr AccountRow kLateFee{12, kServiceSide};
constexpr AccountRow kFixedFee{13, kServiceSide};

struct SpecialItem {
    SpecialItem(std::string_view itemName, std::string_view text, AccountRow accounts, std::string_view alias = {})
        : name(itemName), description(text), row(accounts), expenseAlias(alias) {}

    std::string name;
    std::string description;
    AccountRow row;
    std::string expenseAlias;  ///< a FullName that goes along with a chosen expense account; the ListID wins over it
};

bool IsGirdlex() {
    return g_varProductName == "Girdlex";
}

std::vector<SpecialItem> SpecialItems() {
    const std::string prefix = EditionPrefix();
    const std::string& product = g_varProductName;
    const SpecialItem discount{prefix + "InvDiscount", product + " Invoice Discount Amount", kDiscount};
    const SpecialItem expenses{prefix + "ExpenseAmt", product + " Expense Amount", kExpenses};
    const SpecialItem fixedFee{prefix + "FixedFee", "Fixed Fee Charges", kFixedFee};

    std::vector<SpecialItem> items{
        discount,
        {prefix + "InvRetainerAmtApplied", product + " Retainer Amount Applied", kRetainer},
        {prefix + "-DPE-DSE-MiscAmt", product + " Misc Amount", kMisc},
        {kBasicServicesItem, "Basic Services", kServices},
        {prefix + "-PST", " " + product + " Provincial Sales Tax", kPst},
        expenses,
        {prefix + "-GST", product + " Goods and Services Tax", kGst},
        {kAdjustmentItem, "Adjustment", kOtherServices, kAdjustmentItem},
        {FallbackItem(), "Standard Services", kOtherServices, FallbackItem()},
        {LateFeeItem(), "Late Fee Charges", kLateFee},
        fixedFee,
    };
    if (IsGirdlex()) {
        // The lines name these three alike in both editions.
        items.emplace_back(kExpenseItem, expenses.description, kExpenses);
        items.emplace_back(kDiscountItem, discount.description, kDiscount);
        items.emplace_back(kFixedFeeItem, fixedFee.description, kFixedFee);
    }
    return items;
}

std::vector<SpecialItem> SpecialItems_QBXML() {
    const std::string product = " " + g_varProductName;
    std::vector<SpecialItem> items{
        {kDiscountItem, product + " Invoice Discount Amount", kDiscount},
        {"PLInvRetainerAmtApplied", product + " Retainer Amount Applied", kRetainer},
        {kMiscItem, product + " Misc Amount", kMisc},
        {"PL-DPE-DSE-PaidToday", product + " Amount Paid", kPaid},
        {kBasicServicesItem, " Basic Services", kServices},
        {"PL-PST", product + " Provincial Sales Tax", kPst},
        {kExpenseItem, product + " Expense Amount", kExpenses},
        {"PL-GST", product + " Goods and Services Tax", kGst},
        {kMainServiceTaxItem, product + " Main Service Tax Amount", kMainServiceTax},
        {kMainExpenseTaxItem, product + " Main Expense Tax Amount", kMainExpenseTax},
        {kAdjustmentItem, "Write Up / Down Adjustments", kOtherServices, kAdjustmentItem},
        {FallbackItem(), "Standard Services", kOtherServices, kAdjustmentItem},
        {"PLLateFeeAmt", "Late Fee Charges", kLateFee},
        {kFixedFeeItem, "Fixed Fee Charges", kFixedFee},
    };
    // The one name that follows the edition on this way.
    if (IsGirdlex()) items.emplace_back(LateFeeItem(), "Late Fee Charges", kLateFee);
    return items;
}

std::string SettingOf(const AccountRow& row, std::string_view name) {
    return ReadSetting("GENERAL", fmt::format("{}_No{}", name, row.number));
}

AccountRows ReadAccounts() {
    AccountRows accounts;
    if (!GetQBAccountList(accounts, true)) {
        throw Error(errors::kSubscriptOutOfRange, "The accounts could not be read from QuickBooks.");
    }
    return accounts;
}

/// A tax that is owed to a vendor through a liability account is a sales-tax item. Empty for any other row.
std::string TaxVendorOf(const AccountRow& row, const AccountRows& accounts) {
    if (!row.isTax) return {};
    const std::string chosen = SettingOf(row, "InvIncomeAcct");
    const bool isLiability = std::ranges::any_of(accounts, [&](const auto& account) {
        const auto& [listId, fullName, name, type] = account;
        return listId == chosen && type == "OtherCurrentLiability";
    });
    return isLiability ? SettingOf(row, "InvVendorID") : "";
}

void SetAccount(RequestElement reference, const AccountRow& row, std::string_view setting,
                std::string_view alias = {}) {
    if (const std::string chosen = SettingOf(row, setting); chosen.empty()) {
        reference["FullName"].Set(ReadSetting("GENERAL", row.defaultKey, "Other Income"));
    } else {
        reference["ListID"].Set(chosen);
        if (!alias.empty()) reference["FullName"].Set(alias);
    }
}

void FillServiceItem(RequestElement request, const SpecialItem& item, bool withPrices) {
    request["Name"].Set(item.name);

    const RequestElement trade = request["SalesAndPurchase"];
    trade["SalesDesc"].Set(item.description);
    SetAccount(trade["IncomeAccountRef"], item.row, "InvIncomeAcct");
    SetAccount(trade["ExpenseAccountRef"], item.row, "InvExpenseAcct", item.expenseAlias);
    if (withPrices) {
        trade["SalesPrice"].Set(1);
        trade["PurchaseCost"].Set(1);
    }
}

void FillSalesTaxItem(RequestElement request, const SpecialItem& item, const std::string& vendor) {
    request["Name"].Set(item.name);
    request["ItemDesc"].Set(item.description);
    request["TaxRate"].Set(0);
    request["TaxVendorRef/ListID"].Set(vendor);
}

/// Gives the names of the adds, in their order.
std::vector<std::string> AppendItems(MessageSet& set) {
    const AccountRows accounts = ReadAccounts();
    std::vector<std::string> names;
    for (const SpecialItem& item : SpecialItems()) {
        if (const std::string vendor = TaxVendorOf(item.row, accounts); vendor.empty()) {
            FillServiceItem(AppendAdd(set, "ItemService"), item, g_strQBCountry == "CA");
        } else {
            FillSalesTaxItem(AppendAdd(set, "ItemSalesTax"), item, vendor);
        }
        names.push_back(item.name);
    }
    return names;
}

/// Goes out at once, in a document of its own, and is not judged.
void AddSalesTaxItem_QBXML(const SpecialItem& item, const std::string& vendor) {
    MessageSet document = MessageSet::ForProcessor({3, 0});
    FillSalesTaxItem(AppendAdd_QBXML(document, "ItemSalesTax"), item, vendor);
    MoveTOQB_UsingQBXML(document);
}

/// Gives the names of the adds in the document, in their order.
std::vector<std::string> AppendItems_QBXML(MessageSet& document) {
    const AccountRows accounts = ReadAccounts();
    std::vector<std::string> names;
    for (const SpecialItem& item : SpecialItems_QBXML()) {
        if (const std::string vendor = TaxVendorOf(item.row, accounts); vendor.empty()) {
            const auto append = document.Count() == 0 ? AppendAdd_QBXML : AppendAdd;  // only the first has a requestID
            FillServiceItem(append(document, "ItemService"), item, true);
            names.push_back(item.name);
        } else {
            AddSalesTaxItem_QBXML(item, vendor);
        }
    }
    return names;
}

void ShowRefusal(const Response& response) {
    if (response.statusCode != status::kInvalidReference) return ShowQBError(response);
    MsgBox(InvalidAccountText(response, "\"Sync Settings \"  Screen."));
}

/// Whether the company job code has no parent that QuickBooks could hold its item under: it has none, its parent names
/// no code (the send of job codes adds it at the top level then), or its parents come round in a ring, which QuickBooks
/// cannot hold.
bool HasNoParentItem(Connection& db, const std::string& code) {
    std::set<std::string> passed{code};
    std::string key = code;
    for (int depth = 0; depth < 10; ++depth) {  // deeper than any list of QuickBooks
        const Value parent = db.Scalar(Sql{"SELECT parent_id FROM pref_job_codes WHERE pref_job_code_id = ?", key});
        if (parent.IsNull() || parent.Text().empty() || parent.Text() == kZeroKey) return depth == 0;
        key = parent.Text();
        if (!passed.insert(key).second) return true;
        if (!db.Exists(Sql{"SELECT * FROM pref_job_codes WHERE pref_job_code_id = ?", key})) return depth == 0;
    }
    return false;
}

/// The older table keeps a sub-item's name in the column of sub-items.
bool IsTopLevelActivity(Connection& db, const std::string& key) {
    const Value sub = db.Scalar(Sql{"SELECT ActivitySub FROM Activity WHERE ActivityID = ?", key});
    return sub.IsNull() || sub.Text().empty();
}

/// A code of that name under another code stands for a sub-item of its own, unless its parents come round in a ring or
/// end in no code. The rate that each keeps is the item's price.
constexpr NamedRows kCompanyCodeRows{
    "pref_job_codes", "pref_job_code_id", "description", "modify_date", HasNoParentItem, nullptr, SqlName{"bill_rate"}};
constexpr NamedRows kOlderActivityRows{"Activity",         "ActivityID", "ActivityCode",        "LastUpdated",
                                       IsTopLevelActivity, TopLevelKey,  SqlName{"AC_BillRate"}};

/// The host's job code of a special item that QuickBooks lost stands for the one added in its place, where this way's
/// fetch and send of job codes keep it.
bool ValidateItems(Connection& db, std::vector<std::string> (*append)(MessageSet&),
                   bool (*prepare)(const Preparation& preparation), const std::vector<NamedRows>& codeRows) {
    std::vector<std::string> names;
    return prepare({.report = {"ValidateInvRelatedItems"},
                    .fill = [&](MessageSet& set) { names = append(set); },
                    .onRefusal = ShowRefusal,
                    .showsHourglass = true,
                    .onAnswer =
                        [&](const Response& answer, std::size_t request) {
                            if (answer.element.Name() != "ItemServiceAddRs" || request >= names.size()) return;
                            FollowNewRecord(db, answer, names[request], codeRows);
                        }});
}

}  // namespace

std::string EditionPrefix() {
    return IsGirdlex() ? "GX" : "PL";
}

std::string LateFeeItem() {
    return EditionPrefix() + "LateFeeAmt";
}

std::string FallbackItem() {
    return "From  " + g_varProductName;
}

bool ValidateInvRelatedItems(Connection& db) {
    return ValidateItems(db, AppendItems, Prepare, {kCompanyCodeRows});
}

bool ValidateInvRelatedItems_QBXML(Connection& db) {
    return ValidateItems(db, AppendItems_QBXML,
                         [](const Preparation& preparation) { return Prepare_QBXML(preparation); },
                         {kOlderActivityRows, kCompanyCodeRows});
}

std::string InvalidAccountText(const Response& response, std::string_view settings) {
    return InvalidReferenceText(
        response,
        fmt::format("If this table needs an account, please choose a valid account from the\r\n{}", settings));
}

}  // namespace plqb
