#include "sync/common/contacts.h"

#include "platform/text.h"
#include "services/cleaning.h"
#include "services/keys.h"

namespace plqb {
namespace {

Sql FromCommunications(const ContactAddress& owner, const CommunicationKind& kind) {
    return Sql{" from communications WHERE address_id = ? AND contact_id = ? AND communication_type_id = ?",
               NullIfEmpty(owner.addressId), NullIfEmpty(owner.contactId), kind.typeId};
}

}  // namespace

std::string_view StateElement(std::string_view country) {
    if (country == "CA") return "Province";
    return country == "UK" ? "County" : "State";
}

PersonName PersonNameOf(const Element& record) {
    PersonName name{record.Text("FirstName"), record.Text("MiddleName"), record.Text("LastName")};
    if (name.first.empty() && name.last.empty()) {
        std::vector<std::string> words = Split(record.Text("Contact"), " ");
        if (words.size() > 1) {
            name.last = words.back();
            words.pop_back();
        }
        name.first = Join(words, "");
    }
    return name;
}

Value FindCommunication(Connection& db, const ContactAddress& owner, const CommunicationKind& kind) {
    return db.Scalar("SELECT description" + FromCommunications(owner, kind));
}

void ReplaceCommunication(Connection& db, const ContactAddress& owner, const CommunicationKind& kind,
                          const Value& description, std::string_view link) {
    Recordset entries = db.Edit("SELECT *" + FromCommunications(owner, kind));
    if (!entries.Eof()) entries.Delete();
    if (description.IsNull()) return;

    entries.AddNew();
    entries.Set({{"communication_id", NewGUID()},
                 {"qz_client_id", 1},
                 {"communication_type_id", kind.typeId},
                 {"sort_order", kind.sortOrder},
                 {"system_type_id", kind.systemType},
                 {"address_id", owner.addressId},
                 {"contact_id", owner.contactId},
                 {"QBLinkID", link},
                 {"description", Cut{description.Text()}}});
    entries.Update();
}

Value StoredPhoneNumber(const Element& record, std::string_view field) {
    return record.Has(field) ? RemoveSpecialChars(record.Text(field)) : Value();
}

}  // namespace plqb
