/*
 * Writes QuickBooks customers into the host's client tables, in two separate ways. MoveClientsToPL
 * gets its records ready-made and fills contact, address, communications and user_contact, while
 * MoveClientsToPL_QBXML queries for them and fills the single table Client. Both hand a
 * per-customer function to the shared import loop, find the host's row by the customer's ListID in
 * QBLinkID, and let the run's options decide whether an existing row is left as it is. The sync
 * user and the QuickBooks country come from global state, so both must be set before the SDK way
 * runs.
 */
#include <optional>

#include "platform/qbxml/request.h"
#include "platform/text.h"
#include "services/cleaning.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/keys.h"
#include "services/state.h"
#include "sync/common/contacts.h"
#include "sync/common/filters.h"
#include "sync/common/import_loop.h"
#include "sync/common/links.h"
#include "sync/common/records.h"
#include "sync/customers/bill_address.h"
#include "sync/customers/customers.h"

namespace plqb {
namespace {

// The caller names the field that identifies a customer to the loop, FullName or Name; the log
// lead uses Name for both.
ImportLoop ClientLoop(std::string_view itemField) {
    return {.report = {"MoveClientsToPL"},
            .logLead = [](const Element& customer) { return ImportLogLead("Client", "Client", customer.Text("Name")); },
            .progress = "Getting Clients from QuickBooks...",
            .item = [itemField](const Element& customer) { return customer.Text(itemField); },
            .progressFrom = 2,
            .showsRefusedQuery = true};
}

// The SDK way, into the current tables.

void StartClient(Recordset& contact, Recordset& address, const std::string& name) {
    // One new id goes into both rows, which is what ties the address to its contact. QBLinkID is
    // not set here but in FillShared, and nothing is stored until ImportClient updates the rows.
    const std::string contactId = NewGUID();
    for (Recordset* row : {&contact, &address}) {
        row->AddNew();
        row->Set({{"contact_id", contactId},
                  {"qz_client_id", 1},
                  {"created_by_id", g_strSyncUserID},
                  {"modified_by_id", g_strSyncUserID}});
    }
    contact.Set({{"contact_name", name}, {"contact_type", "Client"}, {"create_date", TodayUTC()}});
    address.Set({{"address_id", NewGUID()}, {"tab_number", 1}, {"tab_name", "Work"}, {"billing_flag", 1}});
}

/// What the contact and its address both hold, alike and so cut to the contact's columns.
void FillShared(Recordset& row, const Recordset& contact, const Element& customer) {
    const PersonName name = PersonNameOf(customer);
    row.Set({{"first_name", contact.Fit("first_name", name.first)},
             {"middle_initial", contact.Fit("middle_initial", name.middle)},
             {"last_name", contact.Fit("last_name", name.last)},
             {"QBLinkID", customer.Text("ListID")},
             {"modify_date", TodayUTC()}});
    // A salutation or company that the response leaves out keeps the host's value, unlike the name
    // parts above, which are written each time.
    for (const auto& [column, field] : {std::pair{"salutation", "Salutation"}, {"company_name", "CompanyName"}}) {
        if (customer.Has(field)) row.Set(column, contact.Fit(column, customer.Text(field)));
    }
}

/// What the send wrote of the host's values, cut or cleaned, stays the host's whole value.
void FillAddress(Recordset& address, const Element& customer, const HeldAddress& held) {
    const Element bill = customer["BillAddress"];
    const bool streetsBelow = HasStreetsBelow(customer, held);
    // Hands ValueToKeep the host's value, the incoming one and the length that the add request
    // allows the field. `asSent` is given only where the send changes the text in a way that the
    // cut alone does not explain.
    const auto keep = [&](std::string_view column, const Value& value, std::string_view field,
                          const std::optional<std::string>& asSent = std::nullopt) {
        const std::size_t limit = MaxLengthAt("CustomerAddRq/CustomerAdd/BillAddress/" + std::string(field));
        address.SetCutIfPresent(column, ValueToKeep(address[column], value, limit, asSent));
    };
    // With "Acme" in Addr1 and "1 Main St" in Addr2, streetsBelow is true if Acme is an addressee,
    // and address1 becomes "1 Main St" and address2 takes Addr3. Without an addressee on top,
    // Addr1 and Addr2 are the streets themselves.
    keep("address1", LineOf(bill, streetsBelow ? "Addr2" : "Addr1"), "Addr1");
    keep("address2", LineOf(bill, streetsBelow ? "Addr3" : "Addr2"), "Addr2");
    // The send blanks the commas of a city, so the host's city is also offered in that form;
    // otherwise a city with a comma would look changed when it comes back.
    keep("city", bill.Get("City"), "City", BlankCommas(address.Text("city")));
    const std::string_view state = StateElement(g_strQBCountry);
    keep("state", bill.Get(state), state);
    keep("zip", bill.Get("PostalCode"), "PostalCode");
    address.SetCutIfPresent("country", bill.Get("Country"));
    if (customer.Has("TimeCreated")) address.Set("create_date", QBTimeInUTC(customer.Get("TimeCreated").Date()));
}

// Deletes and adds anew instead of updating, so a number or email that QuickBooks no longer has
// disappears from the host too. It runs inside ImportClient's transaction, which keeps a deletion
// from standing without its replacement.
void ReplaceCommunications(Connection& db, const ContactAddress& owner, const Element& customer) {
    struct Entry {
        std::string_view kind;
        int systemType;
        Value description;
    };
    const Entry entries[] = {{communication::kPhone, 1, StoredPhoneNumber(customer, "Phone")},
                             {communication::kAltPhone, 1, StoredPhoneNumber(customer, "AltPhone")},
                             {communication::kEmail, 4, customer.Get("Email")},
                             {communication::kFax, 2, StoredPhoneNumber(customer, "Fax")}};
    int sortOrder = 0;
    for (const auto& [kind, systemType, description] : entries) {
        // Counted before the null check, so each kind keeps its place: a customer with only Phone
        // and Fax gets sort orders 1 and 4.
        ++sortOrder;
        DeleteCommunication(db, owner, kind);
        if (description.IsNull()) continue;
        AddCommunication(
            db, owner, kind, description,
            {{"sort_order", sortOrder}, {"system_type_id", systemType}, {"QBLinkID", customer.Text("ListID")}});
    }
}

/// An active client is among the contacts of the user who synchronises.
void UpdateUserContact(Connection& db, const std::string& contactId, const std::string& listId, bool isActive) {
    // Found by the link alone, not by the user, so an entry that belonged to another user is
    // handed to the synchronising one below. An inactive client loses its entry, and has none
    // added.
    Recordset entry = db.Edit(Sql{"SELECT * FROM user_contact WHERE QBLinkID = ?", listId});
    if (!isActive) {
        if (!entry.Eof()) entry.Delete();
        return;
    }
    if (entry.Eof()) {
        entry.AddNew();
        entry.Set("user_contact_id", NewGUID());
    }
    entry.Set({{"user_id", g_strSyncUserID}, {"contact_id", contactId}, {"qz_client_id", 1}, {"QBLinkID", listId}});
    entry.Update();
}

void ImportClient(Connection& db, const Element& customer, const RunOptions& options) {
    const std::string listId = customer.Text("ListID");
    Recordset contact = db.Edit(Sql{"SELECT * FROM contact WHERE QBLinkID = ?", listId});
    const bool isNew = contact.Eof();
    // Leaves before anything is touched, so a kept contact also keeps its address, communications
    // and user_contact entry.
    if (!isNew && options.KeepsRow(contact, {"modify_date", "create_date"}, customer)) return;

    Recordset address = db.Edit(Sql{"SELECT * FROM address WHERE QBLinkID = ?", listId});
    // Only a new client's name is cleaned, as it also becomes contact_name. That column is written
    // in StartClient alone, so a later rename in QuickBooks reaches just the display name.
    const std::string name = isNew ? ReplaceJunkChars(customer.Text("Name")) : customer.Text("Name");
    const bool isActive = IsActive(customer);
    if (isNew) StartClient(contact, address, name);

    contact.Set({{"clc_contact_name_display", name}, {"clc_flag_active", isActive ? 1 : 0}});
    // Must be taken before FillShared overwrites company_name: the old company may still head the
    // address in QuickBooks, and FillAddress needs it to recognise that line.
    const HeldAddress held{address.Text("company_name"), address.Text("address1")};
    FillShared(contact, contact, customer);
    FillShared(address, contact, customer);
    FillAddress(address, customer, held);
    const ContactAddress owner{contact.Text("contact_id"), address.Text("address_id")};

    // The contact, its address, its communications and the user's entry belong together; Commit is
    // reached only if none of the writes throws.
    Transaction transaction(db);
    contact.Update();
    address.Update();
    ReplaceCommunications(db, owner, customer);
    UpdateUserContact(db, owner.contactId, listId, isActive);
    transaction.Commit();
}

// The qbXML way, into the older table.

void FillClient_QBXML(Recordset& client, const Element& customer) {
    const PersonName name = PersonNameOf(customer);
    // The streets are read from Addr2 and Addr3 without a test, because the qbXML send puts the
    // company in Addr1 and the streets below it.
    client.Set({{"ClientCompany", Cut{customer.Text("CompanyName")}},
                {"ClientMainSalt", Cut{customer.Text("Salutation")}},
                {"ClientFName", Cut{name.first}},
                {"ClientMI", Cut{name.middle}},
                {"ClientLName", Cut{name.last}},
                {"ClientStreet", Cut{customer.Text("BillAddress/Addr2")}},
                {"ClientStreet2", Cut{customer.Text("BillAddress/Addr3")}},
                {"ClientCity", Cut{customer.Text("BillAddress/City")}},
                {"ClientState", Cut{customer.Text("BillAddress/State")}},
                {"ClientZip", Cut{customer.Text("BillAddress/PostalCode")}},
                {"ClientPhone", Cut{RemoveSpecialChars(customer.Text("Phone"))}},
                {"ClientMainPhone", Cut{RemoveSpecialChars(customer.Text("AltPhone"))}},
                {"ClientFax", Cut{RemoveSpecialChars(customer.Text("Fax"))}},
                {"ClientEmail", Cut{customer.Text("Email")}},
                {"QBLinkID", customer.Text("ListID")},
                {"LastUpdated", NowUTC()}});
    // ClientSince and Status change only when the response carries their elements.
    if (customer.Has("TimeCreated")) client.Set("ClientSince", customer.Get("TimeCreated").Date().Date());
    if (customer.Has("IsActive")) client.Set("Status", customer.Get("IsActive").Bool() ? "Active" : "InActive");
}

void ImportClient_QBXML(Connection& db, const Element& customer, const RunOptions& options) {
    Recordset client = db.Edit(Sql{"SELECT * FROM Client WHERE QBLinkID = ?", customer.Text("ListID")});
    if (client.Eof()) {
        const std::string name = ReplaceJunkChars(customer.Text("Name"));
        // ClientID is made from the name, with a number from NumberedName when it is taken. Each
        // candidate is fitted to the column before it is looked up, so the key tested is the key
        // stored. Only a new row gets one; a later rename leaves the key alone.
        const std::string key = FirstFreeValue(db, "SELECT ClientID from Client WHERE ClientID = ?;", [&](int attempt) {
            return client.Fit("ClientID", NumberedName(name, attempt));
        });
        client.AddNew();
        client.Set("ClientID", key);
    } else if (options.KeepsRow(client, {"LastUpdated", "ClientSince"}, customer)) {
        return;
    }
    FillClient_QBXML(client, customer);
    client.Update();
}

}  // namespace

SyncStatus MoveClientsToPL(const FetchJob& job, const Records& customers) {
    return RunImport(job, ClientLoop("FullName"), customers,
                     [&](const Element& customer) { ImportClient(job.db, customer, job.options); });
}

SyncStatus MoveClientsToPL_QBXML(const FetchJob& job) {
    return RunImport_QBXML(
        job, ClientLoop("Name"), [&] { return ListQuery_QBXML("CustomerQueryRq", job.filters); },
        [&](const Element& customer) {
            // The customer query returns jobs as well, and a job must not become a client.
            if (IsCustomer_QBXML(customer)) ImportClient_QBXML(job.db, customer, job.options);
        });
}

}  // namespace plqb
