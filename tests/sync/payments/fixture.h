#pragma once

#include "support/bridge_test.h"

namespace plqb {

/// An invoice that both sides hold.
struct SharedInvoice {
    HostRow row, olderRow;
    HostRow project;
    std::string number, txnId;
};

struct Share {
    const SharedInvoice& invoice;
    Currency amount;
};

/// The client Acme and its project Tower, linked and in both sets of tables.
class PaymentWorld : public BridgeWorld {
public:
    static constexpr DateTime kBilledOn{2013, 1, 31};
    static constexpr DateTime kPaidOn{2013, 2, 20};

    explicit PaymentWorld(const std::string& country = "US");

    HostRow AddProject(const std::string& name);
    SharedInvoice Bill(const std::string& number, Currency amount) { return Bill(tower, number, amount); }
    SharedInvoice Bill(const HostRow& project, const std::string& number, Currency amount);

    // In the host.
    HostRow Pay(std::initializer_list<Share> shares, Assignments columns = {{"flag_payment", 1}});
    HostRow Deposit(const std::string& projectId, Currency amount, Assignments columns = {});

    // In QuickBooks.
    Element Receive(const std::string& payer, sandbox::RecordFields fields);
    static sandbox::RecordField On(const SharedInvoice& invoice, Currency amount, Currency discount = 0);
    [[nodiscard]] Currency Balance(const SharedInvoice& invoice) const;

    /// The `<kind>Add` that was sent last.
    [[nodiscard]] Element LastAdd(const std::string& kind) const;

    const bool isAustralian;
    HostRow acme, tower;

private:
    HostRow AddPaymentRow(const std::string& projectId, Assignments columns, Assignments more);
};

class PaymentTest : public testing::Test, public PaymentWorld {};

class PaymentWaysTest : public testing::TestWithParam<const char*>, public PaymentWorld {
protected:
    PaymentWaysTest() : PaymentWorld(GetParam()) {}
};

/// Paths, and what is at them.
using Fields = std::vector<std::pair<std::string, Value>>;
void ExpectFields(const Element& element, const Fields& fields);
void ExpectFields(const Recordset& row, const Fields& fields);

}  // namespace plqb
