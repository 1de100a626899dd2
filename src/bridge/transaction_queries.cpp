#include "bridge/query_builder.h"
#include "platform/text.h"
#include "services/settings.h"
#include "services/state.h"

namespace plqb {

using enum QueryBuilder::Base;

Sql ExpenseLogQuery(QueryBuilder& query) {
    // Time slips share the table; they are of type 1.
    query.Start(Sql{"SELECT time_expense_id As ELID, account_code_id As ExpID, project_id As ProjectID, "
                    "ExpenseLog.user_id As EmployeeID, description As ELDescription, bill_rate As ELCost, "
                    "(100 * markup)/NULLIF(total, 0) As ELMarkup, charge_status_id As ELBillable, slip_date As ELDate, "
                    "hours As ELUnits, flag_approved As ELPosted, contact_type As isSub, ExpenseLog.QBLinkID, "
                    "ExpenseLog.modify_date As LastUpdated "
                    "FROM time_expense ExpenseLog INNER JOIN contact C ON ExpenseLog.user_id = C.user_id "
                    "WHERE flag_approved = 1 AND (slip_type_id IS NULL OR slip_type_id <> 1)"},
                WithWhere);

    if (!g_strPassedID.empty()) {
        std::vector<std::string> slipKeys = Split(g_strPassedID, ",");
        for (std::string& key : slipKeys) key = '{' + key + '}';
        return query.Where("ExpenseLog.time_expense_id IN (" + Sql::List(slipKeys) + ")").End();
    }
    return query.TransactionDate("ExpenseLog.slip_date")
        .Changed("ExpenseLog.modify_date", "ExpenseLog.QBLinkID")
        .FilterRange(1, "ExpenseLog.user_id")
        .FilterRange(2, "ExpenseLog.Project_ID")
        .FilterRange(3, "ExpenseLog.job_code_id")
        .Unlinked("ExpenseLog.QBLinkID")
        .End();
}

Sql TimeEntriesQuery(QueryBuilder& query) {
    const bool withMemo = IsOptionOn("QBSEND", "_Time Entries_MapTENotes");
    query.Start(Sql{"SELECT clc_project_name, time_expense_id As TEID, "
                    "ISNULL(slip_date, TimeEntry.create_date) As TEDate, slip_date As TESlipDate, hours As TEHours, "
                    "hours As aHours, "
                    "charge_status_id As TEBill, TimeEntry.bill_rate As TEBillRate, "
                    "TimeEntry.description As TEDescription, TimeEntry.qblinkid As [QBLinkID], Null As TECompTime, "
                    "TimeEntry.phase_id As [ProjectID], Employee.USER_ID As [EmployeeID], "
                    "TimeEntry.job_code_id As ActivityID, Null As TEOT, '1' As TEPosted, "
                    "TimeEntry.modify_date As LastUpdated, "} +
                    (withMemo ? Sql{"Null As TEMemo, "} : Sql{}) +
                    "Null As TEFlag1, Null As TEFlag2, Null As TEFlag3 "
                    "FROM time_expense TimeEntry, Project, [user_table] Employee, project_job_code Activity "
                    "WHERE (completion_image not like '%incomplete%') AND (slip_type_id = 1) "
                    "AND (TimeEntry.Project_ID = Project.Project_ID) AND (TimeEntry.user_ID = Employee.user_ID) "
                    "AND (TimeEntry.job_code_id = Activity.project_job_code_id)",
                WithWhere);

    if (!g_strPassedID.empty()) {
        return query.Where("TimeEntry.qblinkid IN (" + Sql::List(Split(g_strPassedID, ",")) + ")").End();
    }
    return query.TransactionDate("TimeEntry.slip_date")
        .Changed("TimeEntry.modify_date", "TimeEntry.QBLinkID")
        .FilterRange(1, "TimeEntry.user_id")
        .FilterRange(2, "TimeEntry.Project_ID")
        .FilterRange(3, "ISNULL(Activity.Pref_Job_Code_ID, PROJECT_JOB_CODE_ID)")
        .Unlinked("TimeEntry.QBLinkID")
        .End();
}

Sql InvoicesQuery(QueryBuilder& query) {
    // One row for each finalized invoice, however many addresses its client has.
    query.Start(
        Sql{"SELECT TransactionTable.invoice_id As TransactionID, "
            "MAX(TransactionTable.QBLinkID) as TransactionTableQBLinkID, "
            "MAX(TransactionTable.modify_date) As LastUpdated, "
            "MAX(CONVERT(CHAR(50), TransactionTable.contact_id)) As ClientID, MAX(invoice_number) As "
            "TransactionInvNum, "
            "MAX(CONVERT(CHAR(50),TransactionTable.project_id)) As ProjectID, "
            "MAX(invoice_amount) As TransactionInvBillAmt, MAX(invoice_date) As InvoiceDate, NULL As TransactionDate, "
            "Null As TransactionInvDiscount, 0 As InvRetainerAmtApplied, Null As TransactionManInvMiscAmt, "
            "Null As TransactionManInvPaidToday, "
            "MAX(CASE WHEN invoice_method = 'Stipulated Sum' OR invoice_method = 'Percent of Construction' "
            "THEN cap_amount ELSE time_amount END) As ServiceAmt, "
            "MAX(time_amount * (service_tax_percent / 100)) As MainServiceTaxAmt, MAX(expense_amount) As ExpAmt, "
            "MAX(expense_amount * (expense_tax_percent / 100)) As MainExpenseTaxAmt, "
            "MAX(tax_amount1) As ServiceTaxAmt, MAX(interest) As LateFee, MAX(tax_amount2) As ExpTaxAmt, "
            "MAX(invoice_system_message) As TransactionMemo, "
            "MAX(CASE WHEN invoice_method = 'Stipulated Sum' OR invoice_method = 'Percent of Construction' "
            "THEN -1 ELSE NULL END) As TransactionManInv, "
            "MAX(contact.QBLinkID) as ClientQBLinkID, MAX(Client.company_name) As ClientCompany, "
            "MAX(address1) As ClientStreet, MAX(Address2) As ClientStreet2, MAX(city) As ClientCity, "
            "MAX(state) As ClientState, MAX(zip) As ClientZip, MAX(Project.QBLinkID) as ProjectQBLInkID, "
            "NULL As TransactionInvSendBillFlag, Null As IsLateFeeInvoice, MAX(cap_amount) As FixedFee, "
            "MAX(remit_date) As DueDate, MAX(clc_total_adjustment) As AdjustmentTotal "
            "FROM invoice TransactionTable, contact, address Client, Project "
            "WHERE (TransactionTable.Project_ID=Project.Project_ID) AND (flag_finalized <> 0) "
            "AND (Project.contact_ID = Contact.contact_id) AND (contact.contact_id=Client.contact_id)"},
        WithWhere);

    if (ReadSetting("GENERAL_", "chkDoNotSendLateFees", "0") == "1") {
        query.Where(Sql{"TransactionTable.IsLateFeeInvoice IS NULL OR TransactionTable.IsLateFeeInvoice = 0"});
    }
    if (g_strPassedID.empty()) {
        query.TransactionDate("TransactionTable.Invoice_Date")
            .Changed("TransactionTable.modify_date", "TransactionTable.QBLinkID")
            .FilterRange(1, "TransactionTable.Project_ID")
            .FilterRange(2, "TransactionTable.contact_ID");
    } else if (const std::vector<std::string> named = Split(g_strPassedID, ","); named.size() >= 2) {
        query.Where(Sql{"TransactionTable.Project_ID = ? AND TransactionTable.invoice_number = ?",
                        NullIfEmpty(named[0]), named[1]});
    }
    return query.End(" GROUP BY TransactionTable.invoice_id;");
}

Sql PaymentsQuery(QueryBuilder& query) {
    const Sql select{
        "SELECT flag_payment_from_retainer, clc_project_name, trans_id As PayID, "
        "ISNULL(flag_retainer, 0) As PayRetainer, transaction_date As PayDate, "
        "ISNULL(clc_credit, ISNULL(clc_payment, ISNULL(clc_retainer, 0))) As PayAmt, flag_credit, flag_payment, "
        "flag_refund, CASE flag_payment_from_retainer WHEN 1 THEN 0 Else flag_retainer END As flag_retainer, "
        "flag_refund_retainer, CASE flag_payment_from_retainer WHEN 1 THEN 'FROM_RETAINER' Else NULL END As PayMethod, "
        "Null As PayMemo, Payment.contact_id As ClientID, company_name As ClientCompany, "
        "Payment.modify_date As LastUpdated, Payment.QBLinkID, NULL As PayRef "
        "FROM [transaction_table] Payment, contact Client WHERE (Client.contact_id = Payment.contact_ID)"};
    return query.Start(select, WithWhere)
        .TransactionDate("Payment.transaction_date")
        .Changed("Payment.modify_date", "Payment.QBLinkID")
        .FilterRange(1, "Payment.contact_ID")
        .End();
}

Sql VendorBillsQuery(QueryBuilder& query) {
    query.Start(Sql{"SELECT VendorBillID, BillNumber, BillDate, VendorID, BillMemo, BillDueDate, BillRef, QBLinkID, "
                    "LastUpdated FROM VendorBill"},
                WithoutWhere);

    if (!g_strPassedID.empty()) {
        // The keys arrive as the start of the first range, quoted or not as the host sees fit for its database.
        std::vector<std::string> billKeys = Split(ReplaceEach(query.Filters().ranges[0].from, "'", ""), ",");
        if (billKeys.empty()) return {};
        for (std::string& key : billKeys) key = Trim(key);
        return query.Where("VendorBillID IN (" + Sql::List(billKeys) + ")").End(" ORDER BY BillNumber");
    }
    return query.InDatabaseDialect()
        .Changed("LastUpdated", "QBLinkID", QueryBuilder::After)
        .FilterRange(1, "VendorID")
        .TransactionDate("BillDate")
        .End();
}

}  // namespace plqb
