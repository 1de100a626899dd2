/*
 * Takes a draft through fixed stages into the store: identity, defaults, references, then a place
 * in a list or the posting of lines and payments, and last `Store::Put`. A change runs the later
 * stages on a merged copy of the old record. Refusals are thrown from within these stages, and
 * `Source` decides which checks apply and which values given in the draft stand.
 */
#include "sandbox/company/books.h"

#include <algorithm>

#include "sandbox/company/drafts.h"
#include "sandbox/company/lines.h"
#include "sandbox/company/names.h"
#include "sandbox/company/payments.h"
#include "sandbox/company/refusal.h"

namespace plqb::sandbox::qb {
namespace {

void FillList(Node& record) {
    record.Default("IsActive", true);
    record.Default("JobStatus", "None");
    // Each default feeds the next, and OpenBalance goes only once it has been read: an OpenBalance
    // of 50 alone gives a Balance and a TotalBalance of 50.
    record.Default("Balance", record.Money("OpenBalance"));
    record.Default("TotalBalance", record.Money("Balance"));
    record.Remove("OpenBalance");
    record.Remove("OpenBalanceDate");
}

void FillTransaction(const Store& store, Node& record, Source source) {
    record.Default("TxnNumber", store.IdsGiven());
    record.Default("TxnDate", store.Now());
    // Must follow the TxnDate default, so that a draft with neither date is due on the day it is
    // entered.
    record.Default("DueDate", record.Text("TxnDate"));
    for (const auto* flag : {"IsActive", "IsToBePrinted"}) record.Default(flag, true);
    for (const auto* flag : {"IsPending", "IsBillable", "IsBilled"}) record.Default(flag, false);
    if (source == Source::Request && record.Name() == "InvoiceRet")
        record.Default("RefNumber", record.Text("TxnNumber"));
    // The accounts are looked up first, so that a company without them gets no reference to a
    // missing name.
    if (store.ByName("Account", kReceivables) != nullptr) record.Default("ARAccountRef", kReceivables);
    if (store.ByName("Account", kPayables) != nullptr) record.Default("APAccountRef", kPayables);
}

void Identify(Store& store, const Kind& kind, Node& record) {
    if (record.Text(kind.IdElement()).empty()) record.Set(kind.IdElement(), store.NewId());
    // The lookup names no kind, so an id is refused even if a record of another kind holds it.
    if (const std::string id = record.Text(kind.IdElement()); store.ById(id) != nullptr) {
        throw Refusal(status::kInvalidId, id, kind.IdElement());
    }
    // The stamps are made on a blank node and copied as defaults, so that times given in the draft
    // stand.
    Node stamps{record.rule};
    store.Touch(stamps);
    for (const Node& stamp : stamps.children) record.Default(stamp.Name(), stamp.text);
    record.Default("TimeCreated", record.Text("TimeModified"));
}

/// Works out lines and totals. It is the last step that can refuse, since a payment changes other records.
void Post(Store& store, const Kind& kind, Node& record, Source source) {
    if (kind.name == "ReceivePayment") {
        // The effects of a saved payment already show in the other records, and applying it again
        // would count them twice.
        if (source != Source::Saved) ApplyPayment(store, record, source);
    } else if (const Currency total = CompleteLines(store, record); total < 0 && source == Source::Request) {
        // A total of zero passes, and so does a negative one that comes by hand or from saved
        // data.
        throw Refusal(status::kCannotSave, "Transaction must have a positive amount.", kind.name);
    }
}

/// An item is made either for sale or purchase, or for both, and stays so.
void RequireSameForm(const Kind& kind, const Node& record, const Node& draft) {
    for (const Node& change : draft.children) {
        // Each element of the draft is held against each one that the record has; one pair whose
        // rules exclude each other is enough to refuse.
        const auto isOtherForm = [&](const Node& old) { return old.rule->Excludes(*change.rule); };
        if (std::ranges::any_of(record.children, isOtherForm)) {
            throw Refusal(status::kCannotModify, "The item does not have this kind of price.", kind.name);
        }
    }
}

}  // namespace

const Entry& AddRecord(Store& store, const Kind& kind, Node draft, Source source) {
    Identify(store, kind, draft);
    if (kind.IsList()) {
        FillList(draft);
    } else {
        FillTransaction(store, draft, source);
    }
    ResolveReferences(store, kind, draft, source);
    if (source == Source::Request) draft.Prune();

    if (kind.IsList()) {
        // A name given by hand or in saved data stands, while a request goes through
        // `NameEmployee` even if it gives one.
        if (source == Source::Request || draft.Find("Name") == nullptr) NameEmployee(draft);
        PlaceInList(store, kind, draft);
    } else {
        Post(store, kind, draft, source);
    }
    return store.Put(kind, std::move(draft));
}

void ChangeRecord(Store& store, const Entry& entry, Node draft, Source source) {
    const Kind& kind = *entry.kind;
    const Node before = store.Read(entry);
    const bool hasLines = std::ranges::any_of(draft.children, [](const Node& change) { return change.rule->repeats; });
    if (source == Source::Request) RequireSameForm(kind, before, draft);
    ResolveReferences(store, kind, draft, source);
    // The draft's id only says which record is meant, and must not be merged into it.
    draft.Remove(kind.IdElement());

    Node record = before;
    store.Touch(record);
    // Old totals go before the merge, so that they can be worked out from the new lines while a
    // total in the draft still gets in.
    if (hasLines) ForgetTotals(record);
    Merge(record, draft);

    if (kind.IsList()) {
        // Works on the merged record, so a new last name joins the first name already there. A
        // draft without name parts leaves the name alone.
        if (HasNameParts(draft) && (source == Source::Request || draft.Find("Name") == nullptr)) NameEmployee(record);
        PlaceInList(store, kind, record);
    } else if (hasLines) {
        // Uses the old copy, since `record` already holds the new lines. Otherwise a payment of
        // 100 changed to 80 would count as 180.
        UnapplyPayment(store, before);
        Post(store, kind, record, source);
    }
    // A copy, because `Put` may rewrite the label that `entry` refers to.
    const std::string oldName = entry.label;
    if (store.Put(kind, std::move(record)).label != oldName) RenameDescendants(store, entry);
}

void DeleteRecord(Store& store, const Entry& entry) {
    // Has to come before the erase, while the record can still be read to see what it paid.
    UnapplyPayment(store, store.Read(entry));
    store.Erase(entry);
}

const Entry& Existing(const Store& store, std::string_view kind, const std::string& id) {
    const Entry* entry = store.ById(kind, id);
    if (entry == nullptr) throw Refusal(status::kObjectNotFound, id);
    return *entry;
}

}  // namespace plqb::sandbox::qb
