/*
 * Fills a customer request from a project or phase row, in two ways. Both set a name and parent
 * only for a new job, then share the status, start date and ship address. After that, one adds the
 * region and the client's details, read from the database, while the other works from the row
 * alone and sends the state and the employee.
 */
#include "sync/jobs/fields.h"

#include "platform/text.h"
#include "services/cleaning.h"
#include "services/state.h"
#include "sync/common/contacts.h"
#include "sync/common/links.h"
#include "sync/jobs/job_status.h"

namespace plqb {
namespace {

void SetUnlessEmpty(RequestElement field, std::string_view text) {
    if (!text.empty()) field.SetCut(text);
}

void FillIdentity(RequestElement job, std::string_view name, std::string_view parentListId) {
    job["Name"].SetCut(name);
    job["JobDesc"].SetCut(name);
    job["ParentRef/ListID"].Set(parentListId);
}

/// What the two ways send alike.
void FillProject(RequestElement job, const Recordset& row) {
    if (!row.IsNull("ProjectStatus")) job["JobStatus"].Set(GetQBJobStatus(row.Text("ProjectStatus")));
    if (!row.IsNull("ProjectStartDate")) job["JobStartDate"].Set(row["ProjectStartDate"].Date());

    const RequestElement address = job["ShipAddress"];
    SetUnlessEmpty(address["Addr1"], row.Text("ProjectStreet"));
    SetUnlessEmpty(address["Addr2"], row.Text("ProjectStreet2"));
    SetUnlessEmpty(address["City"], row.Text("ProjectCity"));
    SetUnlessEmpty(address["PostalCode"], row.Text("ProjectZip"));
}

void FillRegion(RequestElement address, std::string_view state, std::string_view country) {
    // The state's element name depends on the QuickBooks country, so it is looked up rather than
    // fixed.
    if (!IsBlank(state)) address[StateElement(g_strQBCountry)].SetCut(state);
    SetUnlessEmpty(address["Country"], country);
}

void FillBillAddress(RequestElement address, const Recordset& client) {
    // Trimming comes last, so that blanks left at either end by the tab replacement go too, and a
    // line of nothing else counts as empty and is not set.
    SetUnlessEmpty(address["Addr1"], Trim(BlankVerticalTabs(client.Text("address1"))));
    SetUnlessEmpty(address["Addr2"], Trim(BlankVerticalTabs(client.Text("address2"))));
    SetUnlessEmpty(address["City"], client.Text("city"));
    SetUnlessEmpty(address["PostalCode"], client.Text("zip"));
    FillRegion(address, client.Text("state"), client.Text("country"));
}

/// Only entries that carry the client's own link count.
Value LinkedCommunication(Connection& db, const Recordset& client, std::string_view kind) {
    return db.Scalar(Sql{
        "SELECT description from communications WHERE contact_id = ? AND communication_type_id = ? AND QBLINKID = ?",
        client["contact_id"], kind, client["qblinkid"]});
}

void FillFromClient(RequestElement job, const Value& clientId, Connection& db) {
    const Recordset client =
        db.Open(Sql{"SELECT contact.contact_id, contact.contact_name, address.address1, address.address2, address.zip, "
                    "address.city, address.state, address.country, contact.qblinkid FROM contact INNER JOIN address ON "
                    "contact.contact_id=address.contact_id WHERE contact.contact_id = ? AND billing_flag=1",
                    clientId});
    // The join needs a billing address, and exactly one: with none or several, nothing of the
    // client's is filled in, not even the phone or contact.
    if (client.RecordCount() != 1) return;
    FillBillAddress(job["BillAddress"], client);
    // An unlinked client still gives its bill address; the communications below are matched on the
    // link, so they need one.
    if (client.Text("qblinkid").empty()) return;

    const Value phone = LinkedCommunication(db, client, communication::kPhone);
    if (!phone.IsNull()) job["Phone"].SetCut(FormatPhoneNumber(phone.Text()));
    const Value email = LinkedCommunication(db, client, communication::kEmail);
    if (!email.IsNull()) job["Email"].Set(email.Text());
    job["Contact"].SetCut(client.Text("contact_name"));
}

// Puts the project's id before the name unless it is there already, whatever its case: id "A:12"
// and name "Roof" give "A-12 Roof", while "a-12 Roof" stays as it is. For an id that ends in a
// colon, such as "A:", the final "- " is left out of the comparison, so "A Roof" counts as
// prefixed. A prefix of more than 41 characters, its blank included, is not used at all.
std::string PrefixedName(std::string_view projectId, const std::string& name) {
    constexpr std::size_t kNameLength = 41;
    // The qbXML import rebuilds this text from the project's id to take it off again, so the dash
    // for a colon and the single blank must stay the same in both places.
    const std::string prefix = Replace(projectId, ":", "-") + ' ';
    const std::string_view shortPrefix =
        std::string_view(prefix).substr(0, prefix.size() - (prefix.ends_with("- ") ? 2 : 0));

    const bool hasPrefix = EqualsNoCase(name.substr(0, shortPrefix.size()), shortPrefix);
    return hasPrefix || CharacterCount(prefix) > kNameLength ? name : prefix + Left(name, kNameLength);
}

}  // namespace

SentName JobNameSent(std::string_view name) {
    // Looked up at the first call and kept for all later ones.
    static const std::size_t limit = MaxLengthAt("CustomerAddRq/CustomerAdd/Name");
    return {Replace(name, ":", " "), limit};
}

void QBAssignProjectFldValues(RequestElement job, const Recordset& row, const std::optional<NewJob>& added,
                              Connection& db) {
    if (added) FillIdentity(job, added->name, added->parentListId);
    FillProject(job, row);
    FillRegion(job["ShipAddress"], row.Text("ProjectState"), row.Text("ProjectCountry"));
    FillFromClient(job, row["ProjClientID"], db);
}

void QBAssignProjectFldValuesUsingQBXML(RequestElement job, const Recordset& row, const std::optional<NewJob>& added) {
    if (added) FillIdentity(job, PrefixedName(row.Text("ProjectID"), added->name), added->parentListId);
    FillProject(job, row);
    job["ShipAddress/Addr1"].Keep();
    if (!IsBlank(row.Text("ProjectState"))) job["ShipAddress/State"].SetCut(row.Text("ProjectState"));
    // When the qbXML import starts a project, it reads this field back to find the employee.
    job["AltContact"].SetCut(row.Text("EmployeeID"));
}

}  // namespace plqb
