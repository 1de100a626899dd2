#pragma once

// The lines of one invoice, as they are chosen and before either way writes them into its request.
//
// They come in three sections: services, expenses, and the further amounts. The services are made to add up to the
// invoice's service amount; nothing is reconciled with its expense amount or with its total.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database.h"
#include "services/tables.h"
#include "sync/invoices/export_terms.h"

namespace plqb {

struct InvoiceLine {
    enum Pricing {
        Rate,    ///< QuickBooks multiplies the price by the quantity
        Amount,  ///< the price is that of the whole quantity
        Lump,    ///< one of something: its Amount in the US, its Rate elsewhere
    };

    std::string itemLink;  ///< the ListID of the item
    std::string itemName;  ///< its name, when there is no link
    Value description;
    std::optional<double> quantity;  ///< a plain one when not given
    Pricing pricing = Rate;
    Value price;  ///< rounded: a `Currency`, or a double for a rate of five places
    std::string classId;
    std::string incomeAccountId;  ///< overrides the item's own

    bool isSalesTax = false;         ///< QuickBooks takes no quantity with such an item
    bool isTaxCodeRequired = false;  ///< in Canada and the UK too, whatever the version
};

class InvoiceDraft {
public:
    /// `invoiceRow` is the current row of the send query, and must stay so.
    InvoiceDraft(Connection& connection, const Recordset& invoiceRow) : db(connection), row(invoiceRow) {}

    Connection& db;
    const Recordset& row;

    [[nodiscard]] std::string InvoiceId() const { return row.Text("TransactionID"); }
    [[nodiscard]] std::string ProjectId() const;
    [[nodiscard]] bool IsManual() const { return row["TransactionManInv"].IsSet(); }

    /// The account that the project has chosen for that kind of line; empty when it leaves that to the item.
    [[nodiscard]] std::string IncomeAccount(LineItemType kind) const;

    /// The class of a line on this project with that item, whose link may be empty.
    [[nodiscard]] std::string ClassOfService(std::string_view itemLink) const;
    [[nodiscard]] std::string ClassOfExpense(std::string_view itemLink) const;

    void Add(InvoiceLine line) { m_lines.push_back(std::move(line)); }
    void AddAdjustment(Currency amount);

    /// Sets the fixed fee of a cost-plus contract aside for its own line, and returns it; 0 for other contracts.
    Currency SetAsideFixedFee(const Contract& contract);

    /// The one line that stands for all services. From here on, the lines that take the project's class get it.
    void AddBasicServices(Currency amount);

    /// The one line that stands for all expenses.
    void AddExpenseSummary();

    /// Where the two ways differ in the further amounts. A Null amount gets no line.
    struct FurtherAmounts {
        std::string taxPrefix;  ///< of the items of the provincial and the goods-and-services tax
        Value misc;
        Value lateFee;
    };
    void AddFurtherAmounts(const FurtherAmounts& amounts);

    [[nodiscard]] const std::vector<InvoiceLine>& Lines() const { return m_lines; }

private:
    std::vector<InvoiceLine> m_lines;
    Currency m_fixedFee;
    std::string m_projectClass;
};

/// Rounded as QuickBooks rounds the amount of a line: halves away from zero. Raises for Null.
Currency Cents(const Value& amount);
double RoundAway(double number, int places);

/// The SDK way, from the slips of the current tables.
std::vector<InvoiceLine> ChooseLines(Connection& db, const Recordset& row);

/// The qbXML way, from the older tables.
std::vector<InvoiceLine> ChooseLines_QBXML(Connection& db, const Recordset& row);

}  // namespace plqb
