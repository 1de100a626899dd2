-- The sandbox's host database, in SQL Server's types: the tables and columns that the library reads or writes.
--
-- The host keeps two sets of tables. The current set has GUID keys, and its flags are the numbers 1 and 0. The older
-- set has text keys, and its flags are -1 and 0. Project belongs to both. QBLinkID holds the ListID, TxnID or
-- TxnLineID of the QuickBooks record that a row is linked to.
--
-- Many queries leave columns unqualified in a join. Before giving a table a column that another table has (status,
-- description, notes, amount, flag_active, company_name, ...), make sure that no query joins the two.

-- ----------------------------------------------------------------------------------------------------
-- Settings and value lists
-- ----------------------------------------------------------------------------------------------------

-- The office itself.
CREATE TABLE qz_client (
    qz_client_id int IDENTITY PRIMARY KEY,
    gx_version   nvarchar(50)  -- "0" or empty is Plandrel, anything else Girdlex
);

CREATE TABLE PLSTable (
    ParamName  nvarchar(255) NOT NULL PRIMARY KEY,  -- section, "_" and key
    ParamValue nvarchar(255)  -- no more than a Text field of Jet holds, or an INI line
);

-- The key is a text because it is compared with whatever the VENDORCONTYPE setting lists.
CREATE TABLE value_lists_values (
    vl_values_id nvarchar(50) NOT NULL PRIMARY KEY,
    description  nvarchar(100)
);

-- ----------------------------------------------------------------------------------------------------
-- Contacts and users
-- ----------------------------------------------------------------------------------------------------

-- Clients, vendors and the people behind users.
CREATE TABLE contact (
    contact_id               uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id             int,
    user_id                  uniqueidentifier,
    contact_type             nvarchar(50),
    contact_name             nvarchar(100),
    salutation               nvarchar(20),
    first_name               nvarchar(50),
    middle_initial           nvarchar(10),
    last_name                nvarchar(50),
    company_name             nvarchar(100),
    clc_contact_name_display nvarchar(100),
    clc_flag_active          smallint,
    clc_flag_billing         nvarchar(100),  -- the address of a check-box image
    QBLinkID                 nvarchar(50),  -- the customer or employee
    QB_ID                    nvarchar(50),  -- the vendor
    created_by_id            uniqueidentifier,
    modified_by_id           uniqueidentifier,
    create_date              datetime,
    modify_date              datetime
);
CREATE INDEX ix_contact_QBLinkID ON contact (QBLinkID);
CREATE INDEX ix_contact_QB_ID ON contact (QB_ID);
CREATE INDEX ix_contact_user_id ON contact (user_id);
CREATE INDEX ix_contact_contact_name ON contact (contact_name);
CREATE INDEX ix_contact_contact_type_contact_name ON contact (contact_type, contact_name);

CREATE TABLE address (
    address_id     uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id   int,
    contact_id     uniqueidentifier,
    tab_number     int,
    tab_name       nvarchar(50),
    billing_flag   smallint,
    mailing_flag   smallint,
    salutation     nvarchar(20),
    first_name     nvarchar(50),
    middle_initial nvarchar(10),
    last_name      nvarchar(50),
    company_name   nvarchar(100),
    address1       nvarchar(100),
    address2       nvarchar(100),
    city           nvarchar(50),
    state          nvarchar(50),
    zip            nvarchar(20),
    country        nvarchar(50),
    QBLinkID       nvarchar(50),
    created_by_id  uniqueidentifier,
    modified_by_id uniqueidentifier,
    create_date    datetime,
    modify_date    datetime
);
CREATE INDEX ix_address_QBLinkID ON address (QBLinkID);
CREATE INDEX ix_address_contact_id ON address (contact_id);

-- Phones, faxes and e-mail addresses.
CREATE TABLE communications (
    communication_id      uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id          int,
    contact_id            uniqueidentifier,
    address_id            uniqueidentifier,
    communication_type_id uniqueidentifier,
    system_type_id        int,
    sort_order            int,
    description           nvarchar(100),  -- the number or the e-mail address
    QBLinkID              nvarchar(50)
);
CREATE INDEX ix_communications_QBLinkID ON communications (QBLinkID);
CREATE INDEX ix_communications_address_id_communication_type_id ON communications (address_id, communication_type_id);
CREATE INDEX ix_communications_contact_id_communication_type_id ON communications (contact_id, communication_type_id);
CREATE INDEX ix_communications_contact_id_QBLinkID ON communications (contact_id, QBLinkID);

CREATE TABLE user_table (
    user_id               uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id          int,
    contact_id            uniqueidentifier,
    user_hr_id            uniqueidentifier,
    user_sync_options_id  uniqueidentifier,
    user_logon            nvarchar(100),
    clc_user_name         nvarchar(100),
    status                nvarchar(50),
    is_active             smallint,
    tab_number            int,
    calendar_set_assigned smallint,
    QBLinkID              nvarchar(50)
);
CREATE INDEX ix_user_table_QBLinkID ON user_table (QBLinkID);
CREATE INDEX ix_user_table_contact_id ON user_table (contact_id);
CREATE INDEX ix_user_table_user_logon ON user_table (user_logon);

CREATE TABLE user_hr (
    user_hr_id   uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id int,
    user_id      uniqueidentifier,
    ssn          nvarchar(20),
    bill_rate    money,
    cost_rate    money,
    is_hourly    smallint,
    QBLinkID     nvarchar(50)
);
CREATE INDEX ix_user_hr_QBLinkID ON user_hr (QBLinkID);
CREATE INDEX ix_user_hr_user_id ON user_hr (user_id);

CREATE TABLE user_sync_options (
    user_sync_options_id uniqueidentifier NOT NULL PRIMARY KEY,
    user_id              uniqueidentifier,
    QBLinkID             nvarchar(50)
);
CREATE INDEX ix_user_sync_options_QBLinkID ON user_sync_options (QBLinkID);
CREATE INDEX ix_user_sync_options_user_id ON user_sync_options (user_id);

-- The contacts in a user's own list.
CREATE TABLE user_contact (
    user_contact_id uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id    int,
    user_id         uniqueidentifier,
    contact_id      uniqueidentifier,
    QBLinkID        nvarchar(50)
);
CREATE INDEX ix_user_contact_QBLinkID ON user_contact (QBLinkID);
CREATE INDEX ix_user_contact_contact_id ON user_contact (contact_id);

-- The home pages that a user can have.
CREATE TABLE home_master (
    home_master_id uniqueidentifier NOT NULL PRIMARY KEY,
    form_name      nvarchar(100)
);

CREATE TABLE home (
    home_id        uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id   int,
    user_id        uniqueidentifier,
    home_master_id uniqueidentifier,
    home_name      nvarchar(100),
    flag_system    smallint
);
CREATE INDEX ix_home_user_id_home_master_id ON home (user_id, home_master_id);

-- ----------------------------------------------------------------------------------------------------
-- Projects
-- ----------------------------------------------------------------------------------------------------

-- A row is added with either key alone: project_id then takes its default, or ProjectID stays Null.
CREATE TABLE Project (
    project_id               uniqueidentifier NOT NULL DEFAULT newid() PRIMARY KEY,
    qz_client_id             int,
    contact_id               uniqueidentifier,
    project_number           nvarchar(50),
    project_name             nvarchar(100),
    status                   nvarchar(50),
    department               nvarchar(50),
    project_type_id          uniqueidentifier,
    project_type_display     nvarchar(50),
    project_leader_id        uniqueidentifier,
    principle_id             uniqueidentifier,
    originator_id            uniqueidentifier,
    flag_billable            smallint,
    flag_internal            smallint,
    flag_rfp                 smallint,  -- 2 for a proposal
    flag_slip_approval       smallint,
    clc_category             nvarchar(50),
    clc_contact_name         nvarchar(100),
    clc_project_name_full    nvarchar(255),
    clc_last_inv_amnt        money,
    clc_phase_t_inv_fees_fix money,
    clc_phase_t_inv_fees_t   money,
    clc_t_credit             money,
    clc_t_invoiced           money,
    clc_t_net                money,
    clc_t_paid               money,
    clc_t_profit_accrued     money,
    clc_t_profit_cash        money,
    clc_t_project_balance    money,
    created_by_id            uniqueidentifier,
    modified_by_id           uniqueidentifier,
    create_date              datetime,
    modify_date              datetime,
    -- Shared by both sets.
    QBLinkID                 nvarchar(50),
    -- The older columns.
    ProjectID                nvarchar(100),
    ProjectCode              nvarchar(50),
    ProjectPhase             nvarchar(50),
    ProjectName              nvarchar(100),
    ClientID                 nvarchar(50),
    EmployeeID               nvarchar(50),
    ProjectIsPhase           bit,
    ParentProjectID          nvarchar(100),
    PhaseDescription         nvarchar(100),
    ProjectConType           nvarchar(50),
    ProjectStatus            nvarchar(50),
    ProjectStartDate         datetime,
    ProjectStreet            nvarchar(100),
    ProjectStreet2           nvarchar(100),
    ProjectCity              nvarchar(50),
    ProjectState             nvarchar(50),
    ProjectZip               nvarchar(20),
    ProjectCountry           nvarchar(50),
    TermID                   nvarchar(50),
    EstimateID               nvarchar(50),
    QBClassID                nvarchar(50),
    LastUpdated              datetime
);
CREATE INDEX ix_Project_QBLinkID ON Project (QBLinkID);
CREATE INDEX ix_Project_contact_id_project_name ON Project (contact_id, project_name);
CREATE INDEX ix_Project_project_number ON Project (project_number);
CREATE INDEX ix_Project_project_leader_id ON Project (project_leader_id);
CREATE INDEX ix_Project_ProjectID ON Project (ProjectID);

CREATE TABLE project_address (
    project_address_id uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id       int,
    project_id         uniqueidentifier,
    project_address1   nvarchar(100),
    project_address2   nvarchar(100),
    project_city       nvarchar(50),
    project_state      nvarchar(50),
    project_zip        nvarchar(20),
    project_country    nvarchar(50)
);
CREATE INDEX ix_project_address_project_id ON project_address (project_id);

CREATE TABLE project_contact (
    project_contact_id uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id       int,
    project_id         uniqueidentifier,
    contact_id         uniqueidentifier,
    is_default         smallint,
    is_active          smallint,
    sort_order         int
);
CREATE INDEX ix_project_contact_project_id ON project_contact (project_id);

CREATE TABLE project_member (
    project_member_id  uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id       int,
    project_id         uniqueidentifier,
    user_id            uniqueidentifier,
    bill_rate          money,
    flag_active        smallint,
    flag_approve_slips smallint,
    shuffle            int,
    sort_order         int,
    create_date        datetime,
    modify_date        datetime
);
CREATE INDEX ix_project_member_project_id_user_id ON project_member (project_id, user_id);

CREATE TABLE project_phase (
    project_phase_id              uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id                  int,
    project_id                    uniqueidentifier,
    parent_id                     uniqueidentifier,  -- Null directly under the project
    phase_name                    nvarchar(100),
    budget_hours                  float,
    invoice_sort_order            int,
    flag_active                   smallint,
    flag_hourly_cap               smallint,
    flag_hourly_fee               smallint,
    flag_show_on_invoice          smallint,
    flag_tasks_loaded             smallint,
    node_has_children             smallint,
    clc_display_phasename         nvarchar(100),
    clc_node_symbol               nvarchar(255),
    clc_node_type                 int,
    clc_invoiced_fees_fixed       money,
    clc_invoiced_fees_remaining   money,
    clc_invoiced_fees_remaining_t money,
    clc_qv_remaining              money,
    QBLinkID                      nvarchar(50),
    modify_date                   datetime
);
CREATE INDEX ix_project_phase_QBLinkID ON project_phase (QBLinkID);
CREATE INDEX ix_project_phase_project_id_phase_name ON project_phase (project_id, phase_name);

-- A project's billing options. Each invoice takes a copy of them into invoice_options.
CREATE TABLE project_bill (
    project_bill_id            uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id               int,
    project_id                 uniqueidentifier,
    charge_status              nvarchar(50),
    flag_compound_interest     smallint,
    interest_rate              float,
    interest_terms             int,
    last_invoice_amount        money,
    last_invoice_date          datetime,
    last_invoice_no            nvarchar(20),
    payment_terms              uniqueidentifier,
    previous_balance           money,
    project_balance_adjustment money,
    invoice_method             nvarchar(50),
    flag_cap                   smallint,
    hourly_cap_amount          money,
    adjustment_type            nvarchar(50),
    adjustment_by              int,
    adjustment_amount          money,
    adjustment_apply_to        nvarchar(50),
    adjustment_description     nvarchar(255),
    expense_markup_by          int,
    expense_markup_amount      money,
    show_optional_report       smallint,
    flag_include_statement     smallint,
    flag_show_retainer         smallint,
    invoice_report             nvarchar(100),
    flag_invoice_msg_top       smallint,
    tax_rate1                  float,
    tax_rate2                  float,
    unit_cost_size             float,
    unit_cost_rate             money,
    unit_cost_units            nvarchar(50),
    tax_method                 nvarchar(50),
    tax_rate_time              float,
    tax_rate_exp               float,
    flag_invoice_time          smallint,
    flag_invoice_time_showrate smallint,
    flag_invoice_exp           smallint,
    flag_invoice_time_showhrs  smallint,
    invoice_time_method        nvarchar(50),
    invoice_exp_method         nvarchar(50),
    invoice_summarize_by       nvarchar(50),
    flag_invoice_exp_qtyrate   smallint,
    flag_show_fee_calc         smallint,
    invoice_balance_due        money,
    dsedpe_rate                float,
    dsedpe_type                nvarchar(50),
    poc_value                  money,
    poc_percent                float,
    poc_fees_clc               money,
    invoice_output             nvarchar(50)
);
CREATE INDEX ix_project_bill_project_id ON project_bill (project_id);

-- ----------------------------------------------------------------------------------------------------
-- Job codes and expense codes
-- ----------------------------------------------------------------------------------------------------

-- The company's job codes.
CREATE TABLE pref_job_codes (
    pref_job_code_id      uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id          int,
    parent_id             uniqueidentifier,
    pref_project_types_id uniqueidentifier,
    description           nvarchar(100),
    bill_rate             money,
    active_flag           smallint,
    add_flag              smallint,
    cap_flag              smallint,
    tax_rate_percent      float,
    use_tax_rate_1        smallint,
    use_tax_rate_2        smallint,
    shuffle               int,
    sort_order            int,
    QBAccountID1          nvarchar(50),  -- income account
    QBAccountID2          nvarchar(50),  -- expense account
    QBLinkID              nvarchar(50),
    modify_date           datetime
);
CREATE INDEX ix_pref_job_codes_QBLinkID ON pref_job_codes (QBLinkID);
CREATE INDEX ix_pref_job_codes_description ON pref_job_codes (description);

CREATE TABLE project_job_code (
    project_job_code_id     uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id            int,
    project_id              uniqueidentifier,
    pref_job_code_id        uniqueidentifier,  -- Null for a code of the project alone
    parent_id               uniqueidentifier,
    job_code_name           nvarchar(100),
    clc_display_jobcodename nvarchar(100),
    bill_rate               money,
    flag_active             smallint,
    flag_cap                smallint,
    sort_order              int,
    QBAccountID1            nvarchar(50),  -- income account
    QBAccountID2            nvarchar(50),  -- expense account
    QBLinkID                nvarchar(50),
    modify_date             datetime
);
CREATE INDEX ix_project_job_code_QBLinkID ON project_job_code (QBLinkID);
CREATE INDEX ix_project_job_code_project_id_QBLinkID ON project_job_code (project_id, QBLinkID);
CREATE INDEX ix_project_job_code_project_id_job_code_name ON project_job_code (project_id, job_code_name);
CREATE INDEX ix_project_job_code_pref_job_code_id_project_id ON project_job_code (pref_job_code_id, project_id);
CREATE INDEX ix_project_job_code_job_code_name ON project_job_code (job_code_name);

-- The job codes that a phase offers.
CREATE TABLE project_phase_job_code (
    project_phase_job_code_id uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id              int,
    project_phase_id          nvarchar(50),  -- a braced phase key, or empty
    project_job_code_id       uniqueidentifier
);
CREATE INDEX ix_project_phase_job_code_project_phase_id ON project_phase_job_code (project_phase_id);
CREATE INDEX ix_project_phase_job_code_project_job_code_id ON project_phase_job_code (project_job_code_id);

-- Expense codes.
CREATE TABLE account_code (
    account_code_id  uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id     int,
    account_type     nvarchar(50),
    name             nvarchar(100),
    code             nvarchar(100),
    default_amount   money,
    default_quantity float,
    QBAccountID1     nvarchar(50),  -- income account
    QBAccountID2     nvarchar(50),  -- expense account
    QBLinkID         nvarchar(50),
    modify_date      datetime
);
CREATE INDEX ix_account_code_QBLinkID ON account_code (QBLinkID);
CREATE INDEX ix_account_code_name ON account_code (name);
CREATE INDEX ix_account_code_code ON account_code (code);

-- ----------------------------------------------------------------------------------------------------
-- Time and expense slips
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE time_expense (
    time_expense_id               uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id                  int,
    slip_type_id                  int,  -- 1 time, 2 expense
    slip_date                     datetime,
    user_id                       uniqueidentifier,
    project_id                    uniqueidentifier,
    phase_id                      uniqueidentifier,
    job_code_id                   uniqueidentifier,  -- a project_job_code
    account_code_id               uniqueidentifier,
    invoice_id                    uniqueidentifier,
    description                   nvarchar(255),
    notes                         nvarchar(max),
    hours                         float,  -- the units of an expense
    rate_type_id                  int,
    bill_rate                     money,
    cost_rate                     money,
    charge_status_id              smallint,  -- 1 is billable, any other value is not
    markup                        float,
    tax_method                    nvarchar(50),
    tax1                          float,
    tax2                          float,
    total                         money,
    total_with_tax                money,
    invoiced_amount               money,
    completion_image              nvarchar(100),
    approved_date                 datetime,
    flag_approved                 smallint,
    flag_markup                   smallint,
    flag_reimbursable             smallint,
    flag_tax1                     smallint,
    flag_tax2                     smallint,
    clc_completion_image          nvarchar(100),
    clc_display_jobcodename       nvarchar(100),
    clc_display_phasename         nvarchar(100),
    clc_display_slip_value        float,  -- hours, or the amount of an expense
    clc_display_user_name         nvarchar(100),
    clc_exp_qty                   float,
    clc_exp_total                 money,
    clc_project_name              nvarchar(100),
    clc_project_number            nvarchar(50),
    clc_project_requires_approval smallint,
    clc_project_status            nvarchar(50),
    clc_project_type              int,
    clc_slip_code                 nvarchar(100),
    clc_time_hours                float,
    clc_time_total                money,
    QBLinkID                      nvarchar(50),
    created_by_id                 uniqueidentifier,
    modified_by_id                uniqueidentifier,
    create_date                   datetime,
    modify_date                   datetime
);
CREATE INDEX ix_time_expense_QBLinkID ON time_expense (QBLinkID);
CREATE INDEX ix_time_expense_invoice_id ON time_expense (invoice_id);
CREATE INDEX ix_time_expense_project_id ON time_expense (project_id);
CREATE INDEX ix_time_expense_user_id ON time_expense (user_id);
CREATE INDEX ix_time_expense_job_code_id ON time_expense (job_code_id);

-- ----------------------------------------------------------------------------------------------------
-- Invoices
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE invoice (
    invoice_id             uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id           int,
    project_id             uniqueidentifier,
    contact_id             uniqueidentifier,
    user_id                uniqueidentifier,
    project_number         nvarchar(50),
    invoice_number         nvarchar(20),
    invoice_date           datetime,
    cutoff_date            datetime,
    remit_date             datetime,
    invoice_method         nvarchar(50),
    invoice_filename       nvarchar(255),
    invoice_system_message nvarchar(max),
    payment_terms          uniqueidentifier,
    terms                  uniqueidentifier,
    flag_finalized         smallint,
    flag_fully_paid        smallint,
    IsLateFeeInvoice       smallint,
    time_amount            money,
    cap_amount             money,
    expense_amount         money,
    expense_markup_amount  money,
    interest               money,
    service_tax_percent    float,
    expense_tax_percent    float,
    tax_amount1            money,
    tax_amount2            money,
    invoice_amount         money,
    invoice_paid           money,
    invoice_remaining      money,
    account_balance        money,
    previous_balance       money,
    payment_received       money,
    credit_payment         money,
    refund_amount          money,
    retainer_balance       money,
    retainer_payment_from  money,
    retainer_payment_to    money,
    retainer_refund        money,
    clc_balance_due        money,
    clc_contact_name       nvarchar(100),
    clc_due_date           datetime,
    clc_project_name       nvarchar(100),
    clc_project_name_full  nvarchar(255),
    clc_project_number     nvarchar(50),
    clc_total_adjustment   money,  -- the one that is sent
    clc_total_adjustments  money,  -- the one that an import writes
    clc_total_tax          money,
    QBLinkID               nvarchar(50),
    created_by_id          uniqueidentifier,
    modified_by_id         uniqueidentifier,
    create_date            datetime,
    modify_date            datetime
);
CREATE INDEX ix_invoice_QBLinkID ON invoice (QBLinkID);
CREATE INDEX ix_invoice_project_id_invoice_number ON invoice (project_id, invoice_number);
CREATE INDEX ix_invoice_invoice_number ON invoice (invoice_number);
CREATE INDEX ix_invoice_contact_id ON invoice (contact_id);

CREATE TABLE invoice_lineitems (
    invoice_lineitem_id  uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id         int,
    invoice_id           uniqueidentifier,
    project_id           uniqueidentifier,
    project_phase_id     uniqueidentifier,
    amount               money,
    flag_cap             smallint,
    flag_show_on_invoice smallint
);
CREATE INDEX ix_invoice_lineitems_invoice_id ON invoice_lineitems (invoice_id);

CREATE TABLE invoice_options (
    invoice_options_id         uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id               int,
    invoice_id                 uniqueidentifier,
    project_id                 uniqueidentifier,
    -- From here on, the columns of project_bill.
    charge_status              nvarchar(50),
    flag_compound_interest     smallint,
    interest_rate              float,
    interest_terms             int,
    last_invoice_amount        money,
    last_invoice_date          datetime,
    last_invoice_no            nvarchar(20),
    payment_terms              uniqueidentifier,
    previous_balance           money,
    project_balance_adjustment money,
    invoice_method             nvarchar(50),
    flag_cap                   smallint,
    hourly_cap_amount          money,
    adjustment_type            nvarchar(50),
    adjustment_by              int,
    adjustment_amount          money,
    adjustment_apply_to        nvarchar(50),
    adjustment_description     nvarchar(255),
    expense_markup_by          int,
    expense_markup_amount      money,
    show_optional_report       smallint,
    flag_include_statement     smallint,
    flag_show_retainer         smallint,
    invoice_report             nvarchar(100),
    flag_invoice_msg_top       smallint,
    tax_rate1                  float,
    tax_rate2                  float,
    unit_cost_size             float,
    unit_cost_rate             money,
    unit_cost_units            nvarchar(50),
    tax_method                 nvarchar(50),
    tax_rate_time              float,
    tax_rate_exp               float,
    flag_invoice_time          smallint,
    flag_invoice_time_showrate smallint,
    flag_invoice_exp           smallint,
    flag_invoice_time_showhrs  smallint,
    invoice_time_method        nvarchar(50),
    invoice_exp_method         nvarchar(50),
    invoice_summarize_by       nvarchar(50),
    flag_invoice_exp_qtyrate   smallint,
    flag_show_fee_calc         smallint,
    invoice_balance_due        money,
    dsedpe_rate                float,
    dsedpe_type                nvarchar(50),
    poc_value                  money,
    poc_percent                float,
    poc_fees_clc               money,
    invoice_output             nvarchar(50)
);
CREATE INDEX ix_invoice_options_invoice_id ON invoice_options (invoice_id);

-- ----------------------------------------------------------------------------------------------------
-- Payments, credits, refunds and retainers
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE transaction_table (
    trans_id                   uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id               int,
    contact_id                 uniqueidentifier,
    project_id                 nvarchar(50),  -- a braced project key, or "{CLIENT RETAINER}"
    transaction_date           datetime,
    account_code               nvarchar(50),  -- a braced account_code key, or "FROMQB"
    account_name               nvarchar(100),
    notes                      nvarchar(255),
    amount                     money,
    credit_amount              money,
    retainer_amount            money,
    flag_credit                smallint,
    flag_payment               smallint,
    flag_payment_from_retainer smallint,
    flag_payment_to_retainer   smallint,
    flag_refund                smallint,
    flag_refund_retainer       smallint,
    flag_retainer              smallint,
    clc_account_balance        money,
    clc_amount_remaining       money,
    clc_contact_name           nvarchar(100),
    clc_credit                 money,
    clc_payment                money,
    clc_project_name           nvarchar(100),
    clc_project_number         nvarchar(50),
    clc_retainer               money,
    clc_retainer_balance       money,
    clc_transaction_type       nvarchar(50),
    QBLinkID                   nvarchar(50),
    created_by_id              uniqueidentifier,
    modified_by_id             uniqueidentifier,
    create_date                datetime,
    modify_date                datetime
);
CREATE INDEX ix_transaction_table_QBLinkID ON transaction_table (QBLinkID);
CREATE INDEX ix_transaction_table_contact_id ON transaction_table (contact_id);
CREATE INDEX ix_transaction_table_project_id ON transaction_table (project_id);

-- How a transaction is spread over invoices.
CREATE TABLE transaction_items (
    transaction_item_id      uniqueidentifier NOT NULL PRIMARY KEY,
    qz_client_id             int,
    trans_id                 uniqueidentifier,
    invoice_id               uniqueidentifier,
    project_id               uniqueidentifier,
    contact_id               uniqueidentifier,
    trans_type               nvarchar(50),
    tran_item_date           datetime,
    account_code             nvarchar(50),  -- a braced account_code key, "FROMQB" or empty
    account_text             nvarchar(100),
    notes                    nvarchar(255),
    amount                   money,
    flag_credit              smallint,
    flag_payment             smallint,
    flag_retainer            smallint,
    flag_retainer_payment_to smallint,
    clc_credit               money,
    clc_payment              money,
    clc_retainer             money,
    created_by_id            uniqueidentifier,
    create_date              datetime,
    modify_date              datetime
);
CREATE INDEX ix_transaction_items_trans_id ON transaction_items (trans_id);
CREATE INDEX ix_transaction_items_invoice_id ON transaction_items (invoice_id);

-- ----------------------------------------------------------------------------------------------------
-- The older set: master data
-- Its keys are names, or the braced GUID of the same record in the current set.
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE Client (
    ClientID        nvarchar(50) NOT NULL PRIMARY KEY,
    ClientCompany   nvarchar(100),
    ClientMainSalt  nvarchar(20),
    ClientFName     nvarchar(50),
    ClientMI        nvarchar(10),
    ClientLName     nvarchar(50),
    ClientStreet    nvarchar(100),
    ClientStreet2   nvarchar(100),
    ClientCity      nvarchar(50),
    ClientState     nvarchar(50),
    ClientZip       nvarchar(20),
    ClientPhone     nvarchar(30),
    ClientMainPhone nvarchar(30),
    ClientFax       nvarchar(30),
    ClientEmail     nvarchar(100),
    ClientSince     datetime,
    Status          nvarchar(50),
    TermID          nvarchar(50),
    QBLinkID        nvarchar(50),
    LastUpdated     datetime
);
CREATE INDEX ix_Client_QBLinkID ON Client (QBLinkID);

CREATE TABLE TermsTable (
    TermID    nvarchar(50) NOT NULL PRIMARY KEY,  -- a braced GUID
    GraceDays int
);

CREATE TABLE Employee (
    EmployeeID      nvarchar(50) NOT NULL PRIMARY KEY,
    IsSub           smallint,  -- 0 an employee, -1 a vendor
    EmpCompany      nvarchar(100),
    EmpSalt         nvarchar(20),
    EmpFName        nvarchar(50),
    EmpMI           nvarchar(10),
    EmpLName        nvarchar(50),
    EmpSSN          nvarchar(20),
    EmpStreet       nvarchar(100),
    EmpStreet2      nvarchar(100),
    EmpCity         nvarchar(50),
    EmpState        nvarchar(50),
    EmpZip          nvarchar(20),
    EmpHPhone       nvarchar(30),
    EmpContactPhone nvarchar(30),
    MobileNumber    nvarchar(30),
    EmpHFax         nvarchar(30),
    EmpEmail        nvarchar(100),
    EmpDateHired    datetime,
    EmpDateReleased datetime,
    EmpBillRate     money,
    EmpCostRate     money,
    Status          nvarchar(50),
    QBLinkID        nvarchar(50),
    LastUpdated     datetime
);
CREATE INDEX ix_Employee_QBLinkID ON Employee (QBLinkID);
CREATE INDEX ix_Employee_IsSub_QBLinkID ON Employee (IsSub, QBLinkID);

CREATE TABLE Activity (
    ActivityID          nvarchar(100) NOT NULL PRIMARY KEY,  -- code, ":" and sub
    ActivityCode        nvarchar(40),
    ActivitySub         nvarchar(40),
    ActivityDescription nvarchar(100),
    AC_BillRate         money,
    AC_CostRate         money,
    AC_MinHours         float,
    Tax1_Rate           float,
    Tax2_Rate           float,
    Tax3_Rate           float,
    ActivityBillable    smallint,
    IsInActive          smallint,
    QBAccountID1        nvarchar(50),  -- income account
    QBAccountID2        nvarchar(50),  -- expense account
    QBClassID           nvarchar(50),
    QBLinkID            nvarchar(50),
    LastUpdated         datetime
);
CREATE INDEX ix_Activity_QBLinkID ON Activity (QBLinkID);

CREATE TABLE Expense (
    ExpID          nvarchar(100) NOT NULL PRIMARY KEY,  -- code, ":" and sub
    ExpCode        nvarchar(40),
    ExpSub         nvarchar(40),
    ExpDescription nvarchar(100),
    Exp_Memo       nvarchar(max),
    ExpCost        money,
    ExpMarkup      float,
    Tax1_Rate      float,
    Tax2_Rate      float,
    Tax3_Rate      float,
    ExpBillable    smallint,
    Reimbursable   smallint,
    IsInActive     smallint,
    QBAccountID1   nvarchar(50),  -- income account
    QBAccountID2   nvarchar(50),  -- expense account
    QBClassID      nvarchar(50),
    QBLinkID       nvarchar(50),
    LastUpdated    datetime
);
CREATE INDEX ix_Expense_QBLinkID ON Expense (QBLinkID);

CREATE TABLE AccountList (
    AccountID       nvarchar(50) NOT NULL PRIMARY KEY,  -- the account number, or else the ListID
    ParentAccountID nvarchar(50),
    AccountTypeID   smallint,
    AccountName     nvarchar(100),
    AccountDesc     nvarchar(255),
    IsInActive      bit,
    OpenBalance     money,
    OpenBalanceDate datetime,
    QBLinkID        nvarchar(50),
    LastUpdated     datetime
);
CREATE INDEX ix_AccountList_QBLinkID ON AccountList (QBLinkID);
CREATE INDEX ix_AccountList_AccountName ON AccountList (AccountName);

-- ----------------------------------------------------------------------------------------------------
-- The older set: groups, and the classes, income accounts and wage items chosen for QuickBooks
-- The group "ALL" holds everything.
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE ProjectGroup (
    PGID      nvarchar(50) NOT NULL PRIMARY KEY,
    QBClassID nvarchar(50)
);

CREATE TABLE ProjectGroupDetail (
    PGID      nvarchar(50),
    ProjectID nvarchar(100)
);
CREATE INDEX ix_ProjectGroupDetail_ProjectID ON ProjectGroupDetail (ProjectID);

CREATE TABLE ActivityGroup (
    AGID      nvarchar(50) NOT NULL PRIMARY KEY,
    QBClassID nvarchar(50)
);

CREATE TABLE ActivityGroupDetail (
    AGID       nvarchar(50),
    ActivityID nvarchar(100)
);
CREATE INDEX ix_ActivityGroupDetail_ActivityID ON ActivityGroupDetail (ActivityID);

CREATE TABLE ExpenseGroup (
    XGID      nvarchar(50) NOT NULL PRIMARY KEY,
    QBClassID nvarchar(50)
);

CREATE TABLE ExpenseGroupDetail (
    XGID  nvarchar(50),
    ExpID nvarchar(100)
);
CREATE INDEX ix_ExpenseGroupDetail_ExpID ON ExpenseGroupDetail (ExpID);

CREATE TABLE EmployeeGroupDetail (
    EGID       nvarchar(50),
    EmployeeID nvarchar(50)
);
CREATE INDEX ix_EmployeeGroupDetail_EmployeeID ON EmployeeGroupDetail (EmployeeID);
CREATE INDEX ix_EmployeeGroupDetail_EGID ON EmployeeGroupDetail (EGID);

-- The wage item for one kind of entry, of one employee or of one group.
CREATE TABLE QBPayroll (
    EmployeeID  nvarchar(50),
    EGID        nvarchar(50),
    EntryType   int,
    PayrollItem nvarchar(100)  -- the wage item's full name
);
CREATE INDEX ix_QBPayroll_EmployeeID_EntryType ON QBPayroll (EmployeeID, EntryType);
CREATE INDEX ix_QBPayroll_EGID_EntryType ON QBPayroll (EGID, EntryType);

CREATE TABLE QBProjectAccounts (
    ProjectID         nvarchar(100),  -- invoices look for a project_id without braces, payments for one with them
    LineItemType      int,
    QBIncomeAccountID nvarchar(50)
);
CREATE INDEX ix_QBProjectAccounts_ProjectID_LineItemType ON QBProjectAccounts (ProjectID, LineItemType);

-- ----------------------------------------------------------------------------------------------------
-- The older set: time, expenses and vendor bills
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE TimeEntry (
    TEID              nvarchar(50) NOT NULL PRIMARY KEY,
    TEDate            datetime,
    EmployeeID        nvarchar(50),
    ProjectID         nvarchar(100),
    ProjectName       nvarchar(100),
    ActivityID        nvarchar(100),
    TransactionID     nvarchar(50),  -- the invoice that bills it
    VendorBillID      nvarchar(50),
    TEDescription     nvarchar(100),
    TEMemo            nvarchar(max),
    TEHours           float,
    aHours            float,
    WUD               float,  -- write-up or write-down factor
    TEBillRate        money,
    TECostRate        money,
    TETax1            float,
    TETax2            float,
    TETax3            float,
    TEBill            smallint,
    TEBillStatus      nvarchar(1),  -- "P" or "B" once billed, "N" before
    TEPosted          smallint,
    TEMemoExists      smallint,
    TEOT              smallint,
    TECompTime        smallint,
    TEXtraWork        smallint,
    TEFlag1           smallint,
    TEFlag2           smallint,
    TEFlag3           smallint,
    isSub             smallint,
    ApprovalStatus    smallint,
    ApprovedBy        nvarchar(50),
    ShowMemoOnInvoice smallint,
    ShowMemoOnJournal smallint,
    QBLinkID          nvarchar(50),
    LastUpdated       datetime
);
CREATE INDEX ix_TimeEntry_QBLinkID ON TimeEntry (QBLinkID);
CREATE INDEX ix_TimeEntry_TransactionID ON TimeEntry (TransactionID);
CREATE INDEX ix_TimeEntry_VendorBillID ON TimeEntry (VendorBillID);

CREATE TABLE ExpenseLog (
    ELID              nvarchar(50) NOT NULL PRIMARY KEY,
    ELDate            datetime,
    EmployeeID        nvarchar(50),
    ProjectID         nvarchar(100),
    ExpID             nvarchar(100),
    TransactionID     nvarchar(50),  -- the invoice that bills it
    VendorBillID      nvarchar(50),
    ELDescription     nvarchar(100),
    ELUnits           float,
    WUD               float,
    ELCost            money,
    ELChgAmt          money,
    ELMarkup          float,
    ELTax1            float,
    ELTax2            float,
    ELTax3            float,
    ELBillable        smallint,
    ELBilled          nvarchar(1),  -- "P" or "B" once billed, "N" before
    ELPosted          smallint,
    ELPaid            smallint,
    ELMemoFlag        smallint,
    ELFlag1           smallint,
    ELFlag2           smallint,
    ELFlag3           smallint,
    ExpType           smallint,
    Reimbursable      smallint,
    isProduct         smallint,
    isSub             smallint,
    ApprovalStatus    smallint,
    ApprovedBy        nvarchar(50),
    ShowMemoOnInvoice smallint,
    ShowMemoOnJournal smallint,
    QBLinkID          nvarchar(50),
    LastUpdated       datetime
);
CREATE INDEX ix_ExpenseLog_QBLinkID ON ExpenseLog (QBLinkID);
CREATE INDEX ix_ExpenseLog_TransactionID ON ExpenseLog (TransactionID);
CREATE INDEX ix_ExpenseLog_VendorBillID ON ExpenseLog (VendorBillID);

CREATE TABLE VendorBill (
    VendorBillID nvarchar(50) NOT NULL PRIMARY KEY,  -- a braced GUID
    VendorID     nvarchar(50),  -- an EmployeeID
    BillNumber   nvarchar(50),
    BillRef      nvarchar(50),
    BillDate     datetime,
    BillDueDate  datetime,
    BillMemo     nvarchar(max),
    QBLinkID     nvarchar(50),
    LastUpdated  datetime
);
CREATE INDEX ix_VendorBill_QBLinkID ON VendorBill (QBLinkID);
CREATE INDEX ix_VendorBill_VendorID ON VendorBill (VendorID);
CREATE INDEX ix_VendorBill_BillNumber ON VendorBill (BillNumber);

-- The lines of vendor bills: time entries and expenses under the time entry's column names.
CREATE VIEW TimeExpense AS
SELECT
    'TE' AS DataTbl,
    TEID,
    VendorBillID,
    ProjectID,
    ActivityID,
    TEDescription,
    TEHours,
    TECostRate,
    TEBill
FROM TimeEntry
UNION ALL
SELECT
    'EL' AS DataTbl,
    ELID AS TEID,
    VendorBillID,
    ProjectID,
    ExpID AS ActivityID,
    ELDescription AS TEDescription,
    ELUnits AS TEHours,
    ELCost AS TECostRate,
    ELBillable AS TEBill
FROM ExpenseLog;

-- ----------------------------------------------------------------------------------------------------
-- The older set: invoices and payments
-- ----------------------------------------------------------------------------------------------------

-- Invoices and credit memos (PayID is Null), and the applications of payments to them.
CREATE TABLE TransactionTable (
    TransactionID              nvarchar(50) NOT NULL PRIMARY KEY,
    PayID                      nvarchar(50),
    ClientID                   nvarchar(50),
    ProjectID                  nvarchar(100),  -- or "{CLIENT RETAINER}"
    TransactionInvNum          nvarchar(20),
    TransactionDate            datetime,
    InvoiceDate                datetime,
    TransactionInvDateFrom     datetime,
    TransactionInvDateTo       datetime,
    TransactionMemo            nvarchar(max),
    ServiceAmt                 money,
    ServiceTaxAmt              money,
    ExpAmt                     money,
    ExpTaxAmt                  money,
    TransactionInvBillAmt      money,
    TransactionInvDiscount     money,
    TransactionManInvMiscAmt   money,
    TransactionManInvPaidToday money,
    TransactionPayAmtApplied   money,
    InvRetainerAmtApplied      money,
    calcAmtOwedToDate          money,
    TransactionInvSendBillFlag nvarchar(1),  -- "P" to be printed, otherwise "B"
    TransactionManInv          smallint,
    TransactionJointInv        smallint,
    TransactionPayLateFeeRecd  smallint,
    QBLinkID                   nvarchar(50),
    LastUpdated                datetime
);
CREATE INDEX ix_TransactionTable_QBLinkID ON TransactionTable (QBLinkID);
CREATE INDEX ix_TransactionTable_PayID ON TransactionTable (PayID);
CREATE INDEX ix_TransactionTable_ProjectID_TransactionInvNum_PayID ON TransactionTable (ProjectID, TransactionInvNum, PayID);

-- The lines of manual invoices.
CREATE TABLE ManInvDetail (
    ManInvDetailID      nvarchar(50) NOT NULL PRIMARY KEY,
    TransactionID       nvarchar(50),
    ManInvLineNum       int,
    ManInvItemID        nvarchar(100),
    ManInvItemType      smallint,  -- 1 an activity, 0 an expense code
    ManInvDetailDesc    nvarchar(max),
    ItemUnits           float,
    ItemRate            money,
    ManInvDetailAmt     money,
    ManInvDetailTaxAmt  money,
    ManInvDetailTaxPerc float,
    ManInvDetailTot     money,
    ExpFlag             smallint,
    IsVoid              smallint
);
CREATE INDEX ix_ManInvDetail_TransactionID ON ManInvDetail (TransactionID);

CREATE TABLE Payment (
    PayID             nvarchar(50) NOT NULL PRIMARY KEY,
    ClientID          nvarchar(50),
    PayDate           datetime,
    PayAmt            money,
    PayMethod         smallint,
    PayRef            nvarchar(50),
    PayMemo           nvarchar(255),
    PayEnteredBy      nvarchar(50),
    PayLastModifiedOn datetime,
    QBLinkID          nvarchar(50),
    LastUpdated       datetime
);
CREATE INDEX ix_Payment_QBLinkID ON Payment (QBLinkID);

-- ----------------------------------------------------------------------------------------------------
-- The older set: budgets
-- ----------------------------------------------------------------------------------------------------

CREATE TABLE Budget (
    BudgetID        nvarchar(50) NOT NULL PRIMARY KEY,
    BudgetGroupDesc nvarchar(100),
    BudgetMiscAmt   money,
    IsLocked        bit,
    IsEstimate      bit,
    QBLinkID        nvarchar(50),
    LastUpdated     datetime
);
CREATE INDEX ix_Budget_QBLinkID ON Budget (QBLinkID);

CREATE TABLE BudgetActivity (
    BAID          nvarchar(50) NOT NULL PRIMARY KEY,
    BudgetID      nvarchar(50),
    ActivityID    nvarchar(100),
    BADescription nvarchar(100),
    BAHours       float,
    BARate        money,
    QBLinkID      nvarchar(50),
    LastUpdated   datetime
);
CREATE INDEX ix_BudgetActivity_QBLinkID ON BudgetActivity (QBLinkID);
CREATE INDEX ix_BudgetActivity_BudgetID ON BudgetActivity (BudgetID);

CREATE TABLE BudgetExpense (
    BEID            nvarchar(50) NOT NULL PRIMARY KEY,
    BudgetID        nvarchar(50),
    ExpID           nvarchar(100),
    BEDescription   nvarchar(100),
    BEUnits         float,
    BEAmt           money,  -- the rate of one unit
    BEMarkup        float,
    BETax1_Rate     float,
    BETax2_Rate     float,
    BETax3_Rate     float,
    PercentComplete float,
    QBLinkID        nvarchar(50),
    LastUpdated     datetime
);
CREATE INDEX ix_BudgetExpense_QBLinkID ON BudgetExpense (QBLinkID);
CREATE INDEX ix_BudgetExpense_BudgetID ON BudgetExpense (BudgetID);
