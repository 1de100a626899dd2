/*
 * Reads what a project's contract type and payment terms mean for its invoices. The type's name is
 * matched against a fixed table, which tells whether the type is cost-plus and which user setting
 * asks for summaries; the two ContractOf functions differ in the column, the name for hourly
 * billing and the setting values they accept. Grace days come from a search of their own.
 */
#include "sync/invoices/export_terms.h"

#include "platform/guid.h"
#include "platform/text.h"
#include "services/connection.h"
#include "services/settings.h"
#include "services/state.h"

namespace plqb {
namespace {

struct ContractType {
    std::string_view name;
    std::string_view summaryKey;  ///< of the setting by which the user asks for summaries
    bool isCostPlus = false;
};

/// The two sets of tables have different names for billing by the hour.
ContractType FindContractType(std::string_view name, std::string_view hourlyName) {
    const ContractType types[] = {
        {hourlyName, "_chkHourly"},
        {"HOURLY NOT TO EXCEED", "_chkHNTE"},
        {"FIXED", "_chkFixed"},
        {"PERCENTAGE", "_chkPerc"},
        {"RECURRING", "_chkRecur"},
        {"RECURRING WITH CAP", "_chkRecurCap"},
        {"RECURRING + EXPENSE", "_chkRecurExp"},
        {"COST + FIXED FEE", "_chkCostPlusFF", true},
        {"COST + PERCENTAGE", "_chkCostPlusPerc", true},
    };
    for (const ContractType& type : types) {
        if (EqualsNoCase(type.name, name)) return type;
    }
    // An unknown or empty name ends here with an empty key, which SummarySetting turns into "0"
    // without reading a setting.
    return {};
}

std::string SummarySetting(const ContractType& type) {
    return type.summaryKey.empty() ? "0" : ReadSetting("GENERAL", type.summaryKey, "0");
}

}  // namespace

Contract ContractOf(Connection& db, std::string_view projectId) {
    const ContractType type = FindContractType(
        gf_GetSQLValue(db, Sql{"SELECT clc_category FROM Project WHERE Project_ID = ?;", projectId}), "BILLABLE");
    const std::string setting = SummarySetting(type);
    return {.isCostPlus = type.isCostPlus, .isSummary = setting == "1" || setting == "-1"};
}

Contract ContractOf_QBXML(Connection& db, std::string_view projectId) {
    const ContractType type = FindContractType(
        gf_GetSQLValue(db, Sql{"SELECT ProjectConType FROM Project WHERE ProjectID = ?;", projectId}), "HOURLY");
    return {.isCostPlus = type.isCostPlus, .isSummary = SummarySetting(type) == "1"};
}

std::chrono::days GetGraceDaysFromTerms(Connection& db, std::string_view jobLink, std::string_view customerLink) {
    std::string termId = gf_GetSQLValue(db, Sql{"SELECT TermID FROM Project where QBLinkID = ?;", jobLink});
    // The client's terms count only if the project names none; a project term without grace days
    // still gives 0.
    if (termId.empty()) termId = gf_GetSQLValue(db, Sql{"SELECT TermID FROM Client WHERE QBLinkID = ?;", customerLink});
    // Outside SQL Server the ID enters the query as a GUID, so one that does not parse gives 0
    // days instead of a query.
    if (termId.empty() || (!IsSqlServer() && !Guid::Parse(termId))) return {};

    const Sql key = IsSqlServer() ? Sql{"?", termId} : Sql::JetGuid(termId);
    const std::string days = gf_GetSQLValue(db, "SELECT GraceDays FROM TermsTable WHERE TermID = " + key + ";");
    return std::chrono::days(NullIfEmpty(days).Or(0).Int());
}

}  // namespace plqb
