/*
 * Makes sure that QuickBooks has the payroll wage items and picks the one that a slip is booked
 * on. EnsureWageItems runs once before the slips and adds four standard items under an expense
 * account. ChooseWageItem then runs for each slip and goes from the special to the general: flags,
 * then vacation, sick and holiday activities, then overtime and regular time. Its lookups go
 * through Payroll, which reads the optional table QBPayroll, and a standard or default name steps
 * in where that has no row.
 */
#include "sync/time_entries/wage_items.h"

#include <fmt/core.h>

#include "platform/text.h"
#include "services/connection.h"
#include "services/log.h"
#include "services/settings.h"
#include "services/state.h"
#include "sync/common/links.h"
#include "sync/common/preparation.h"
#include "ui/messages.h"

namespace plqb::time_entries {
namespace {

void AppendWageItems(MessageSet& set, std::string_view account, bool isQbxml) {
    // Either of the two country settings is enough. It changes only the type of the vacation item,
    // which then is the same as that of overtime.
    const bool isCanadian = g_strQBCountry2008 == "CA" || g_strQBCountry == "CA";
    const std::pair<std::string_view, std::string_view> items[] = {
        {kVacationHourly, isCanadian ? "HourlyRegular" : "HourlyVacation"},
        {kRegularPay, "SalaryRegular"},
        {kOvertimePay, "HourlyRegular"},
        {kSickHourly, "HourlySick"},
    };
    for (const auto& [name, type] : items) {
        const RequestElement add = (isQbxml ? AppendAdd_QBXML : AppendAdd)(set, "PayrollItemWage");
        add["Name"].Set(name);
        add["IsActive"].Set(isQbxml ? "1" : "true");
        add["WageType"].Set(type);
        add["ExpenseAccountRef/FullName"].Set(account);
    }
}

Preparation WageItems(std::string_view account, bool isQbxml) {
    // The lambda copies the view of the account, not its characters, so the result must be used
    // while the caller's text still exists. Both callers pass it on at once.
    return {.report = {"AddPayrollItemWage"},
            .fill = [=](MessageSet& set) { AppendWageItems(set, account, isQbxml); },
            .onRefusal =
                [](const Response& response) {
                    WriteLog(fmt::format("Error adding Payroll Item Wage : \r\nError code = {}\r\nError Message = {}",
                                         response.statusCode, response.statusMessage));
                }};
}

/// What a row of QBPayroll names the wage item for.
enum class EntryType {
    // The numbers are the values stored in the EntryType column, so they must not be renumbered.
    Regular = 1,
    RegularUnbilled = 2,
    Overtime = 3,
    OvertimeUnbilled = 4,
    Vacation = 5,
    Sick = 6,
    Holiday = 7,
    NamedFlag = 8,
    Flag1 = 9,
    Flag2 = 10,
    Flag3 = 11,
    NameOfFlag = 81,  ///< not an item, but which flag `NamedFlag` is about
};

// `name` is compared with the flag name stored in QBPayroll, and `column` is where the slip holds
// the flag.
struct SlipFlag {
    std::string_view name;
    std::string_view column;
    EntryType type;
};

constexpr SlipFlag kFlags[] = {
    {"Flag1", "TEFlag1", EntryType::Flag1},
    {"Flag2", "TEFlag2", EntryType::Flag2},
    {"Flag3", "TEFlag3", EntryType::Flag3},
};

/// One employee's view of QBPayroll. The table is optional, so a failure finds nothing.
class Payroll {
public:
    Payroll(Connection& db, std::string employeeId) : m_db(db), m_employeeId(std::move(employeeId)) {}

    /// The employee's own row, else that of one of their groups, else that of the group "ALL".
    [[nodiscard]] std::string ItemFor(EntryType type, std::string_view fallback = {}) const {
        const Sql ofGroups{
            "SELECT TOP 1 QBPayroll.PayrollItem FROM QBPayroll INNER JOIN EmployeeGroupDetail "
            "ON QBPayroll.EGID = EmployeeGroupDetail.EGID "
            "WHERE QBPayroll.EntryType = ? AND EmployeeGroupDetail.EmployeeID = ?",
            static_cast<int>(type), m_employeeId};

        std::string item = Own(type);
        if (item.empty()) item = gf_GetSQLValue(m_db, ofGroups + " AND EmployeeGroupDetail.EGID <> 'ALL'");
        // The groups other than "ALL" have just given nothing, so dropping the condition lets the
        // row of "ALL" answer.
        if (item.empty()) item = gf_GetSQLValue(m_db, ofGroups);
        return item.empty() ? std::string(fallback) : item;
    }

    /// The older scheme, with one flag of the employee's choosing. A row of their own for the first flag replaces it.
    [[nodiscard]] std::string ItemForNamed(const SlipFlag& flag) const {
        // The count is compared as text. If the query fails the result is empty and not "0", so
        // the older scheme does not apply either.
        const bool applies = gf_GetSQLValue(m_db, "SELECT COUNT(*)" + OwnRows(EntryType::Flag1)) == "0" &&
                             Own(EntryType::NameOfFlag) == flag.name;
        return applies ? Own(EntryType::NamedFlag) : std::string();
    }

private:
    // The shared tail of a query. The caller puts the SELECT part in front, either a count or the
    // item.
    [[nodiscard]] Sql OwnRows(EntryType type) const {
        return Sql{" FROM QBPayroll WHERE EmployeeID = ? AND EntryType = ?", m_employeeId, static_cast<int>(type)};
    }

    [[nodiscard]] std::string Own(EntryType type) const {
        return gf_GetSQLValue(m_db, "SELECT PayrollItem" + OwnRows(type));
    }

    Connection& m_db;
    std::string m_employeeId;
};

// All flags are tried in the newer scheme before any in the older. With Flag1 and Flag3 set and a
// row only for Flag3, that item wins, and ItemForNamed is never asked about Flag1.
std::string ItemOfFlags(const Payroll& payroll, const Recordset& slip) {
    std::string item;
    for (const SlipFlag& flag : kFlags) {
        if (item.empty() && slip[flag.column].IsSet()) item = payroll.ItemFor(flag.type);
    }
    for (const SlipFlag& flag : kFlags) {
        if (item.empty() && slip[flag.column].IsSet()) item = payroll.ItemForNamed(flag);
    }
    return item;
}

}  // namespace

bool AddPayrollItemWage(std::string_view account) {
    return Prepare(WageItems(account, false));
}

bool AddPayrollItemWage_QBXML(std::string_view account) {
    return Prepare_QBXML(WageItems(account, true), {2, 1});
}

bool EnsureWageItems(bool (*add)(std::string_view account)) {
    // The usual account name is tried first, and the settings are read only if that fails. The box
    // below appears only when neither setting names an account; if the chosen account fails too,
    // the caller just gets false.
    if (add("Payroll Expenses")) return true;

    std::string account = ReadSetting("GENERAL", "PayrollExpAcct");
    if (IsBlank(account)) account = ReadSetting("GENERAL", "AC_EXPENSE_ACCOUNT");
    if (!IsBlank(account)) return add(account);

    Inform("Please Select An Account For Payroll Item Wages From the Sync Settings Screen", "Error");
    return false;
}

std::string ChooseWageItem(Connection& db, const Recordset& slip, std::string_view defaultItem) {
    const Payroll payroll(db, slip.Text("EmployeeID"));
    // A flag with an item outranks everything below, even a vacation activity. A flag without one
    // has no effect.
    if (std::string item = ItemOfFlags(payroll, slip); !item.empty()) return item;

    const std::string activity = slip.Text("ActivityID");
    if (activity == g_strActivityVac) return payroll.ItemFor(EntryType::Vacation, kVacationHourly);
    if (activity == g_strActivitySick) return payroll.ItemFor(EntryType::Sick, kSickHourly);
    if (activity == g_strActivityHol) return payroll.ItemFor(EntryType::Holiday, defaultItem);

    // A Null TEBill counts as not billable.
    const bool isBillable = slip["TEBill"].Or(0).Int() == 1;
    if (slip["TEOT"].IsSet()) {
        // Overtime falls back to its own standard item and not to the default from the settings. A
        // billable overtime slip looks for type 3, any other for type 4, and both end at
        // kOvertimePay.
        return payroll.ItemFor(isBillable ? EntryType::Overtime : EntryType::OvertimeUnbilled, kOvertimePay);
    }
    return payroll.ItemFor(isBillable ? EntryType::Regular : EntryType::RegularUnbilled, defaultItem);
}

}  // namespace plqb::time_entries
