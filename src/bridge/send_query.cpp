/*
 * Builds the SELECT that picks the rows of a table to send. BuildSendQuery makes a QueryBuilder
 * from the saved filters and the table's last send, then passes it to the function for that table,
 * which starts it with a fixed SELECT and chains the filters on. The column aliases are the
 * contract with the code that reads the rows, while the filters mostly name the real columns,
 * because SQL does not let a WHERE use the aliases of its own SELECT.
 */
#include "bridge/send_query.h"

#include "bridge/query_builder.h"
#include "services/dates.h"
#include "services/line_lookups.h"
#include "services/state.h"

namespace plqb {
namespace {

using enum QueryBuilder::Base;

// A null flag counts as active, so rows where it was never set are not lost when the user asks for
// active ones only.
constexpr SqlName kActiveContact = "contact.clc_flag_active IS NULL OR contact.clc_flag_active = 1";
constexpr SqlName kActiveProject = "Project.Status IS NULL OR Project.Status = 'Active'";

/// In UTC, as the host's modification dates are.
std::optional<DateTime> LastSendOf(enTables table) {
    // Stands for a table that was never sent. The fallback text below gives this date whether it
    // is read with the day or the month first.
    constexpr DateTime kNever(1900, 1, 1);
    const DateTime stored = ToLocalDate(TableSettings(Direction::Send, table).Read("_LastSendAt", "01/01/1900"));
    // The comparison comes before the conversion, since a shift to UTC could move the date off the
    // marker. Without a last send, Changed adds no condition of its own, and the first send takes
    // in all rows that pass the other filters.
    return stored == kNever ? std::nullopt : std::optional(LocalToUTC(stored));
}

QueryBuilder::Comparison ContactComparison() {
    // Decides whether a contact whose modify_date equals the day of the last send is taken again:
    // on SQL Server it is, on the other database it is not.
    return IsSqlServer() ? QueryBuilder::OnOrAfter : QueryBuilder::After;
}

Sql EmployeesQuery(QueryBuilder& query, const Sql& vendorTypes) {
    // The mailing_flag test belongs to the join, not to the WHERE: a user without a mailing
    // address stays in the result with null address columns. In the WHERE it would drop that user.
    // ISNULL keeps AddressID filled for such a row.
    const Sql select{
        "SELECT ISNULL(address.address_id, '00000000-0000-0000-0000-000000000000') as AddressID, qb_id, "
        "Address.Billing_Flag As BF, city as EmpCity, contact_name As EmpName, null as EmpContactPhone, "
        "Contact.create_date as EmpDateHired, null as EmpDateReleased, null as EmpEmail, "
        "address.first_name as EmpFName, null as EmpHPhone, null as EmpHFax, address.last_name as EmpLName, "
        "[user_table].User_ID as EmployeeID, [user_table].contact_id as ContactID, address.middle_initial as EmpMI, "
        "ssn as EmpSSN, address.salutation as EmpSalt, state as EmpState, address1 as EmpStreet, "
        "address2 as EmpStreet2, zip as EmpZip, country As EmpCountry, Contact.modify_date as LastUpdated, "
        "[user_table].QBLinkID, address.company_name as EmpCompany, '1' as Status, null as MobileNumber "
        "From ([user_table] INNER JOIN Contact ON [user_table].contact_id = Contact.contact_id) "
        "LEFT JOIN address ON contact.contact_id=address.contact_id AND mailing_flag = 1 "
        "LEFT JOIN user_hr ON user_hr.user_id=[user_table].user_id "
        "WHERE contact_name IS NOT NULL AND contact_name <> ''"};
    // NOT IN yields unknown for a null contact_type and would drop the row, hence the second half.
    // VendorsQuery uses the same list with a plain IN, so a contact type falls to one of the two
    // queries and a null one counts as an employee.
    return query.Start(select, WithWhere)
        .Where("contact_type NOT IN (" + vendorTypes + ") OR Contact_type IS NULL")
        .Changed("Contact.modify_date", "[user_table].QBLinkID", ContactComparison())
        .FilterRange(1, "[user_table].user_id")
        .IfActiveOnly("[user_table].status IS NULL OR [user_table].status = 'Active'")
        .End();
}

Sql VendorsQuery(QueryBuilder& query, const Sql& vendorTypes) {
    // A vendor is a bare contact here, with no row of user_table needed. Its link is therefore
    // contact.QB_ID, delivered as QBLINKID, and filter range 1 runs over contact_id where the
    // employees use user_id.
    const Sql select{
        "SELECT ISNULL(address.address_id, '00000000-0000-0000-0000-000000000000') as AddressID, "
        "contact.QB_ID As QBLINKID, NULL As BF, address.city as EmpCity, contact_name As EmpName, "
        "null as EmpContactPhone, Contact.create_date as EmpDateHired, null as EmpDateReleased, null as EmpEmail, "
        "address.first_name as EmpFName, null as EmpHPhone, null as EmpHFax, address.last_name as EmpLName, "
        "contact.contact_id as ContactID, address.middle_initial as EmpMI, null as EmpSSN, "
        "address.salutation as EmpSalt, address.state as EmpState, address.address1 as EmpStreet, "
        "address.address2 as EmpStreet2, address.zip as EmpZip, address.country As EmpCountry, "
        "Contact.modify_date as LastUpdated, address.company_name as EmpCompany, '1' as Status, null as MobileNumber "
        "From Contact LEFT JOIN address ON contact.contact_id = address.contact_id AND mailing_flag = 1 "
        "WHERE contact_name IS NOT NULL AND contact_name <> ''"};
    return query.Start(select, WithWhere)
        .Where("contact_type IN (" + vendorTypes + ")")
        .Changed("Contact.modify_date", "contact.QB_ID", ContactComparison())
        .FilterRange(1, "contact.contact_id")
        .IfActiveOnly(kActiveContact)
        .End();
}

Sql ClientsQuery(QueryBuilder& query) {
    // The inner join with billing_flag = 1 leaves out a client without a billing address, and
    // gives a client with two of them two rows.
    const Sql select{
        "SELECT Contact.contact_name As ClientName, Contact.contact_id as ClientID, address.first_name as ClientFName, "
        "address.last_name as ClientLName, address.middle_initial as ClientMI, address.company_name as ClientCompany, "
        "address1 as ClientStreet, address2 as ClientStreet2, city as ClientCity, state as ClientState, "
        "country as ClientCountry, zip as ClientZip, null as ClientPhone, null as ClientMainPhone, null as ClientFax, "
        "null as ClientEmail, Contact.QBLinkID, Contact.modify_date as LastUpdated, "
        "Contact.create_date as ClientSince, address.salutation as ClientMainSalt, "
        "ISNULL(address.address_id, '00000000-0000-0000-0000-000000000000') as AddressID "
        "From Contact INNER JOIN address ON contact.contact_id=address.contact_id "
        "WHERE Contact.contact_name IS NOT NULL AND Contact.contact_name <> '' AND address.billing_flag = 1"};
    return query.Start(select, WithWhere)
        .Changed("Contact.modify_date", "Contact.QBLinkID", ContactComparison())
        .FilterRange(1, "Contact.contact_id")
        .IfActiveOnly(kActiveContact)
        .End();
}

/// A placeholder carries the link of the row above it, and sending it would overwrite that row's record.
Sql HasLinkOfItsOwn(SqlName link, SqlName linkAbove) {
    // With the client linked to A, a project that also carries A is left out, while one that
    // carries B or has no link yet is kept. When linkAbove is null the first comparison is
    // unknown, so only rows with an empty or null link pass.
    return Sql{linkAbove} + " <> " + link + " OR " + link + " = '' OR " + link + " IS NULL";
}

// Shared by the project and phase queries, so that both deliver these columns under the same
// names. Each must have contact, project and project_address in its FROM. EmployeeID is the
// project leader or, failing that, the principal.
constexpr SqlName kJobColumns =
    "contact.QBLinkID AS ClientQBLinkID, project.contact_id AS ProjClientID, "
    "ISNULL(project_leader_id, ISNULL(principle_id,'00000000-0000-0000-0000-000000000000')) as EmployeeID, "
    "project_address1 as ProjectStreet, project_address2 as ProjectStreet2, null as ProjectCity, "
    "project_state as ProjectState, project_zip as ProjectZip, project_country as ProjectCountry, "
    "null as ProjectStartDate, null as ProjectMemo, null as ProjectIsPhase";

Sql ProjectsQuery(QueryBuilder& query) {
    // The tables are joined through the WHERE, which works as an inner join: a project without a
    // contact or without a project_address row is not sent.
    const Sql select =
        "SELECT " + Sql{kJobColumns} +
        ", Project.project_id as ProjectID, Project.project_number As ProjectNum, project_name as ProjectName, "
        "Project.QBLinkID AS ProjectQBLInkID, Project.modify_date as LastUpdated, status as ProjectStatus, "
        "null as ParentProjectID FROM Project, contact, project_address "
        "WHERE Project.contact_id IS NOT NULL AND Project.contact_id <> '00000000-0000-0000-0000-000000000000' "
        "AND (contact.contact_id = Project.contact_id) AND Project.status NOT IN ('Template') "
        "AND (project.project_id = project_address.project_id)";
    // The ordering goes in through End, because text added before the last filter would end up in
    // front of its AND.
    return query.Start(select, WithWhere)
        .Where(HasLinkOfItsOwn("project.QBLinkID", "contact.QBLinkID"))
        .Changed("Project.modify_date", "Project.QBLinkID")
        .FilterRange(1, "Project.Project_id")
        .FilterRange(3, "Project.project_leader_id")
        .IfActiveOnly(kActiveProject)
        .End(" ORDER BY Project.project_id DESC");
}

Sql PhasesQuery(QueryBuilder& query) {
    // A phase without a phase_name is sent under its clc_display_phasename. ParentProjectID ties
    // the row to its project and PhaseParent to the phase above it.
    const Sql select =
        "SELECT " + Sql{kJobColumns} +
        ", Project_phase_id as ProjectID, ISNULL(phase_name,clc_display_phasename) as ProjectName, "
        "Project_phase.QBLinkID, Project_phase.modify_date as LastUpdated, flag_active as ProjectStatus, "
        "Project_phase.parent_id As PhaseParent, Project_phase.project_id As ParentProjectID "
        "FROM Project, contact, project_address, Project_phase "
        "WHERE (contact.contact_id = Project.contact_id) AND Project.status NOT IN ('Template') "
        "AND (project.project_id = project_address.project_id) AND (project.project_id = Project_phase.project_id)";
    // A phase is compared with both the client's link and the project's. A null project link would
    // make the second comparison unknown and drop a linked phase, so that case is let through by
    // name. Ranges 1 and 3 filter on the project, so choosing a project chooses its phases. The
    // two active conditions are joined by AND: an active phase of an inactive project stays out.
    return query.Start(select, WithWhere)
        .Where(HasLinkOfItsOwn("Project_phase.QBLinkID", "contact.QBLinkID"))
        .Where(HasLinkOfItsOwn("Project_phase.QBLinkID", "Project.QBLinkID") + " OR Project.QBLinkID IS NULL")
        .Changed("Project_Phase.modify_date", "Project_phase.QBLinkID")
        .FilterRange(1, "Project.Project_ID")
        .FilterRange(3, "Project.project_leader_id")
        .IfActiveOnly("flag_active IS NULL OR flag_active = 1")
        .IfActiveOnly(kActiveProject)
        .End(" ORDER BY project_phase.invoice_sort_order, project_phase.project_id");
}

/// Whatever its name says, IsInActive is the host's active flag here: 1 is active.
Sql ActivitiesQuery(QueryBuilder& query) {
    // The union is wrapped in an outer SELECT so that the filters apply to both halves and can use
    // the aliases. Its columns are matched by position, so a column added to one half needs a
    // partner at the same place in the other. Project codes derived from a preference code are
    // left out of the second half, and TableName tells where a row came from.
    const Sql select{
        "SELECT * FROM (SELECT pref_job_code_id as ActivityID, QBLinkID, description as ActivityDescription, "
        "modify_date as LastUpdated, 0 as AC_CostRate, bill_rate as AC_BillRate, active_flag as IsInActive, "
        "QBAccountID1, QBAccountID2, parent_id, 'Pref' As TableName, cap_flag As flag_cap FROM pref_job_codes "
        "UNION SELECT project_job_code_id as ActivityID, QBLinkID As QBLINKID, [job_code_name] as ActivityDescription, "
        "modify_date as LastUpdated, 0 as AC_CostRate, bill_rate as AC_BillRate, flag_active as IsInActive, "
        "QBAccountID1, QBAccountID2, parent_id, 'Proj' As TableName, flag_cap FROM project_job_code "
        "WHERE pref_job_code_id IS NULL) Activity"};
    // WithoutWhere is right although the text contains a WHERE: that one is inside the brackets,
    // and the outer SELECT has none yet.
    return query.Start(select, WithoutWhere)
        .Changed("LastUpdated", "QBLinkID")
        .FilterRange(1, "Activity.ActivityID")
        .IfActiveOnly("Activity.IsInActive IS NULL OR Activity.IsInActive = 1")
        .End();
}

Sql ExpenseCodesQuery(QueryBuilder& query) {
    const Sql select{
        "SELECT account_code_id as ExpID, default_amount as ExpCost, name as ExpName, code as ExpDescription, "
        "0 as ExpMarkup, QBLinkID, 0 as IsInActive, QBAccountID1, QBAccountID2, modify_date As LastUpdated "
        "FROM account_code"};
    // There is no condition on active records here, so activeOnly does not narrow this query.
    return query.Start(select, WithoutWhere).Changed("modify_date", "QBLinkID").FilterRange(1, "account_code_id").End();
}

Sql AccountsQuery(QueryBuilder& query) {
    const Sql select{
        "SELECT AccountID, AccountTypeID, AccountName, ParentAccountID, AccountDesc, IsInActive, OpenBalance, "
        "OpenBalanceDate, QBLinkID, LastUpdated FROM AccountList"};
    // InDatabaseDialect has to come before Changed, because a date is written out at the moment
    // its condition is added. Range 1 runs over the account's name, not its ID.
    return query.Start(select, WithoutWhere)
        .InDatabaseDialect()
        .Changed("LastUpdated", "QBLinkID", QueryBuilder::After)
        .FilterRange(1, "AccountName")
        .End();
}

}  // namespace

Sql BuildSendQuery(Connection& db, enTables enTable, const SavedFilters& filters) {
    // The builder keeps a reference to the filters, so they must outlive it. A new one is made for
    // each call, since Start resets the statement but not the date dialect.
    QueryBuilder query(filters, LastSendOf(enTable));
    switch (enTable) {
        // The connection serves only to read the vendor contact types, which the employee and
        // vendor queries need to divide the contacts between them.
        case enEmployees: return EmployeesQuery(query, GetVendorContactTypeList(db));
        case enVendors: return VendorsQuery(query, GetVendorContactTypeList(db));
        case enClients: return ClientsQuery(query);
        case enProjects: return ProjectsQuery(query);
        case enPhases: return PhasesQuery(query);
        case enActivities: return ActivitiesQuery(query);
        case enExpenseCodes: return ExpenseCodesQuery(query);
        case enAccounts: return AccountsQuery(query);
        case enExpenseLog: return ExpenseLogQuery(query);
        case enTimeEntries: return TimeEntriesQuery(query);
        case enInvoices: return InvoicesQuery(query);
        case enPayments: return PaymentsQuery(query);
        case enVendorBill: return VendorBillsQuery(query);
        // Estimates end here, as they are fetched but not sent.
        default: return {};
    }
}

}  // namespace plqb
