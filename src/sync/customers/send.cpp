/*
 * Sends the host's clients to QuickBooks as customers, by the SDK or by qbXML. For each row a plan
 * says whether to add, modify or do nothing; the matching function fills a request, sends it and
 * deals with the answer. After an add, the new ListID is written back to the host, which is how
 * the next run finds the customer and plans a modify instead. A refusal is put to the user, who
 * decides whether the run goes on. The SDK way reads phones and email from communications, the
 * qbXML way reads all its fields from the row.
 */
#include <fmt/core.h>

#include <optional>

#include "platform/text.h"
#include "services/cleaning.h"
#include "services/customer_pull.h"
#include "services/dates.h"
#include "services/requests.h"
#include "services/state.h"
#include "sync/common/contacts.h"
#include "sync/common/links.h"
#include "sync/customers/customers.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr DateColumns kClientDates{"LastUpdated", "ClientSince"};

// Both ways share this loop and differ only in the column that names a client to it: ClientName
// for the SDK, ClientID for qbXML.
SendLoop ClientLoop(std::string_view itemColumn) {
    return {.report = {"MoveClientsToQB"},
            .logLead = "Error tranfering Client to QB. Client ID = ",
            .progress = "Sending Clients to QuickBooks...",
            .keyColumn = "ClientID",
            .item = [itemColumn](const Recordset& row) { return row.Text(itemColumn); },
            .passesOverInvalid = true};
}

// Called within WriteLink by both ways. Besides the contact row it sets the global
// g_strNewQBLinkID, so the id of the latest link can be read outside this code.
void LinkContact(Connection& db, const std::string& clientId, const std::string& listId) {
    db.Execute(Sql{"UPDATE contact SET QBLinkID = ? WHERE contact_id = ?;", listId, clientId});
    g_strNewQBLinkID = listId;
}

// The SDK way.

void FillNames(RequestElement customer, const Recordset& row) {
    customer["CompanyName"].SetCut(BlankVerticalTabs(row.Text("ClientCompany")));
    for (const auto& [field, column] :
         {std::pair{"FirstName", "ClientFName"}, {"LastName", "ClientLName"}, {"MiddleName", "ClientMI"}}) {
        // A blank value is left out of the request, so a modify does not clear the name that
        // QuickBooks holds. The company above goes without this check.
        if (!IsBlank(row.Text(column))) customer[field].SetCut(BlankVerticalTabs(row.Text(column)));
    }
    if (!IsBlank(row.Text("ClientMainSalt"))) customer["Salutation"].Set(row.Text("ClientMainSalt"));
}

/// `customer` is the record that a modify changes; none for an add.
void FillBillAddress(RequestElement address, const Recordset& row, const Element* customer) {
    // A modify works from the addresses that QuickBooks has now, so FillModifiedStreets gets the
    // record itself. An add has nothing to respect and lays the lines out afresh: company, street,
    // second street.
    if (customer != nullptr) {
        FillModifiedStreets(address, *customer, "BillAddress",
                            {.company = row.Text("ClientCompany"),
                             .street = row["ClientStreet"],
                             .street2 = row["ClientStreet2"],
                             .clean = BlankVerticalTabs,
                             .needsALine = true});
    } else {
        if (!row.Text("ClientCompany").empty()) address["Addr1"].SetCut(BlankVerticalTabs(row.Text("ClientCompany")));
        if (!row.IsNull("ClientStreet")) address["Addr2"].SetCut(BlankVerticalTabs(row.Text("ClientStreet")));
        if (!row.IsNull("ClientStreet2")) address["Addr3"].SetCut(BlankVerticalTabs(row.Text("ClientStreet2")));
        // Asked before city, state and postal code are filled, so it concerns the street lines
        // alone: the placeholder goes in when none of the three was set.
        if (!address.IsSet()) address["Addr1"].Set(kNoAddressLine);
    }

    // The import compares the returned city with the host's city after the same blanking of
    // commas; a change here must be made in FillAddress there as well.
    address["City"].SetCut(BlankCommas(BlankVerticalTabs(row.Text("ClientCity"))));
    // The name of the state's element depends on the country of the QuickBooks edition, and the
    // import picks it by the same function.
    address[StateElement(g_strQBCountry)].SetCut(row.Text("ClientState"));
    address["PostalCode"].SetCut(RemoveVerticalTabs(row.Text("ClientZip")));
}

void FillCommunications(RequestElement customer, const Recordset& row, Connection& db) {
    using namespace communication;
    const ContactAddress owner{row.Text("ClientID"), row.Text("AddressID")};
    for (const auto& [field, kind] : {std::pair{"Phone", kPhone}, {"AltPhone", kAltPhone}, {"Fax", kFax}}) {
        const Value number = FindCommunication(db, owner, kind);
        // A kind that the client lacks is left out of the request, so a modify leaves the
        // customer's number as it is.
        if (!number.IsNull()) customer[field].SetCut(FormatPhoneNumber(number.Text()));
    }
    const Value email = FindCommunication(db, owner, kEmail);
    if (!email.IsNull()) customer["Email"].Set(RemoveVerticalTabs(email.Text()));
}

/// All but the name, which a modify never changes. `record` is the customer that a modify changes; none for an add.
void QBAssignCustomerFldValues(RequestElement customer, const Recordset& row, const Element* record, Connection& db) {
    // The order of the three does not matter to each other, but `record` must be the customer
    // being modified, as its null is what makes FillBillAddress treat the request as an add.
    FillNames(customer, row);
    FillBillAddress(customer["BillAddress"], row, record);
    FillCommunications(customer, row, db);
}

std::string RefusalText(const Response& response, const Recordset& row) {
    return fmt::format("{}\r\n\r\n[Client ID = \"{}\"]", QBErrorText(response), row.Text("ClientID"));
}

// Writes the new ListID to the contact, its billing address and its waiting communications, all
// inside WriteLink, which is given both ids along with the work. Other addresses of the contact
// stay unlinked.
void LinkClient(Connection& db, const Recordset& row, const std::string& listId) {
    const std::string clientId = row.Text("ClientID");
    WriteLink(clientId, listId, [&] {
        LinkContact(db, clientId, listId);
        db.Execute(Sql{"UPDATE address SET QBLinkID = ? WHERE contact_ID = ? AND billing_flag=1;", listId, clientId});
        // The host marks the entries that are waiting for their link.
        db.Execute(Sql{"UPDATE communications SET QBLinkID = ? WHERE contact_id = ? AND QBLinkID = 'DUMMY';", listId,
                       clientId});
    });
    // Tested on the row as it was read before the send. A client that already has a date keeps it;
    // one without gets the present time.
    if (row.IsNull("LastUpdated")) {
        db.Execute(Sql{"UPDATE contact SET modify_date = ? WHERE contact_id = ?;", NowUTC().Date(), clientId});
    }
}

/// What the add makes of the client's name. The retries of both ways put their number directly in front of it.
SentName ClientNameSent(const Recordset& row) {
    // Static, so the limit is looked up once per program run and not for each client.
    static const std::size_t limit = MaxLengthAt("CustomerAddRq/CustomerAdd/Name");
    return {GetClientName(row), limit};
}

void AddCustomer(SendRun& run, const Recordset& row) {
    MessageSet set = fnCreateMsgSetRequest();
    const Response response = RetryWhileNameInUse([&](int attempt) {
        const RequestElement customer = AppendAdd(set, "Customer");
        // The attempt number goes into the name, so each retry asks for a different one while
        // QuickBooks reports the name as in use.
        customer["Name"].Set(ClientNameSent(row).At(attempt));
        QBAssignCustomerFldValues(customer, row, nullptr, run.db);
        return DoRequest(set);
    });

    if (response.IsOk()) {
        // Only an accepted add has an id to link. After a refusal the client stays unlinked.
        LinkClient(run.db, row, NewIdOf(response));
    } else {
        run.AskToContinue(RefusalText(response, row));
    }
}

void ModifyCustomer(SendRun& run, const Recordset& row, const Element& customer) {
    MessageSet set = fnCreateMsgSetRequest();
    // Unlike AddCustomer, this sets no name and writes no link, since the customer was found by
    // the link that the host already holds.
    QBAssignCustomerFldValues(AppendMod(set, "Customer", customer), row, &customer, run.db);

    if (const Response response = DoRequest(set); !response.IsOk()) {
        Inform(RefusalText(response, row), "Error");
        // Recorded whatever the user answers next, so the run's result tells of the refusal even
        // if the remaining clients go through.
        run.Note(SyncStatus::DoneWithRefusals);
        run.AskToTransferRest();
    }
}

// The qbXML way.

void QBXMLCustomersFldValues(RequestElement customer, const Recordset& row, std::string_view name) {
    // Pairs each request field with its column. ClientCompany appears twice, as the company and as
    // the first address line, which puts the streets in Addr2 and Addr3, where the qbXML import
    // looks for them.
    static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
        {"CompanyName", "ClientCompany"},
        {"Salutation", "ClientMainSalt"},
        {"FirstName", "ClientFName"},
        {"MiddleName", "ClientMI"},
        {"LastName", "ClientLName"},
        {"BillAddress/Addr1", "ClientCompany"},
        {"BillAddress/Addr2", "ClientStreet"},
        {"BillAddress/Addr3", "ClientStreet2"},
        {"BillAddress/City", "ClientCity"},
        {"BillAddress/State", "ClientState"},
        {"BillAddress/PostalCode", "ClientZip"},
        {"Phone", "ClientPhone"},
        {"AltPhone", "ClientMainPhone"},
        {"Fax", "ClientFax"},
        {"Email", "ClientEmail"},
    };
    customer["Name"].SetCut(name);
    customer["BillAddress"].Keep();
    for (const auto& [field, column] : kFields) customer[field].SetCutIfPresent(row[column]);
}

// Links two rows for one client, the contact and the older Client row; the qbXML import finds its
// clients by the latter. The date is filled in on Client, again only where it was null.
void LinkClient_QBXML(Connection& db, const Recordset& row, const std::string& listId) {
    const std::string clientId = row.Text("ClientID");
    WriteLink(clientId, listId, [&] {
        LinkContact(db, clientId, listId);
        db.Execute(Sql{"UPDATE Client SET QBLinkID = ? WHERE ClientID = ?;", listId, clientId});
    });
    if (row.IsNull("LastUpdated")) {
        db.Execute(Sql{"UPDATE Client SET LastUpdated = ? WHERE ClientID = ?;", NowUTC(), clientId});
    }
}

/// A request that cannot be filled is reported as the filler's failure, and ends the run with nothing sent.
std::optional<MessageSet> FillRequest_QBXML(SendRun& run, MessageSet document, RequestElement customer,
                                            const Recordset& row, std::string_view name) {
    // The element belongs to the document, so it has to be filled before the document is moved out
    // as the result.
    return run.Build({"QBXMLCustomersFldValues"}, [&] {
        QBXMLCustomersFldValues(customer, row, name);
        return std::move(document);
    });
}

void AddCustomer_QBXML(SendRun& run, const Recordset& row) {
    const Response response = RetryWhileNameInUse([&](int attempt) {
        // Each attempt builds a new document, because the previous one was moved into its request.
        MessageSet document = MessageSet::ForProcessor();
        const RequestElement customer = AppendAdd_QBXML(document, "Customer");
        const std::optional<MessageSet> request =
            FillRequest_QBXML(run, std::move(document), customer, row, ClientNameSent(row).Tried(attempt));
        // When the request could not be built, nothing is sent, and this response stands for the
        // missing answer so that the code below takes it as a failure.
        return request ? run.Send_QBXML(*request) : Response{.statusCode = status::kNoAnswer};
    });

    if (response.IsOk()) {
        LinkClient_QBXML(run.db, row, NewIdOf(response));
    } else if (!run.HasEnded()) {
        // A failed build has already ended the run, so the user is asked only when QuickBooks or
        // the sending was at fault.
        run.AskToTransferRest();
    }
}

void ModifyCustomer_QBXML(SendRun& run, const Recordset& row, const Element& customer) {
    MessageSet document = MessageSet::ForProcessor();
    const RequestElement mod = AppendMod(document, "Customer", customer);
    // The name goes along with a modify here, without a retry number, whereas the SDK way leaves
    // it out.
    const std::optional<MessageSet> request = FillRequest_QBXML(run, std::move(document), mod, row, GetClientName(row));
    if (!request) return;

    if (!run.Send_QBXML(*request).IsOk()) {
        run.Note(SyncStatus::DoneWithRefusals);
        run.AskToTransferRest();
    }
}

}  // namespace

SyncStatus MoveClientsToQB(const SendJob& job) {
    return RunSend(job, ClientLoop("ClientName"), [](SendRun& run, const Recordset& row) {
        // The plan is made from the row's QBLinkID and its dates, and `plan.record` is the
        // customer to be changed. Any action other than Add or Modify leaves the client untouched.
        const SendPlan plan = PlanSend(run, kCustomerSource, row, "QBLinkID", kClientDates);
        if (plan.action == SendPlan::Add) AddCustomer(run, row);
        if (plan.action == SendPlan::Modify) ModifyCustomer(run, row, plan.record);
    });
}

SyncStatus MoveClientsToQB_QBXML(const SendJob& job) {
    return RunSend(job, ClientLoop("ClientID"), [](SendRun& run, const Recordset& row) {
        const SendPlan plan = PlanSend_QBXML(run, "CustomerQueryRq", row, "QBLinkID", kClientDates);
        if (plan.action == SendPlan::Add) AddCustomer_QBXML(run, row);
        // A link that names a job is passed over, as the SDK way's reader leaves jobs out: a modify would rename the
        // job and write the client's company and address over it.
        if (plan.action == SendPlan::Modify && IsCustomer_QBXML(plan.record))
            ModifyCustomer_QBXML(run, row, plan.record);
    });
}

}  // namespace plqb
