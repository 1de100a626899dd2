#include "bridge/subscriptions.h"

#include <fmt/core.h>

#include <functional>

#include "services/errors.h"
#include "services/requests.h"
#include "services/session.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {
namespace {

constexpr std::string_view kSubscriberId = "{535004C6-3559-497d-B652-C3BF6B5E8DBF}";

constexpr std::pair<std::string_view, std::string_view> kMenu[] = {
    {"Unsubscribe", "Unsubscribe"},
    {"Sync Settings ...", "SyncSettings"},
    {"Sync Employees", "SyncEmployees"},
    {"Sync Customers", "SyncCustomers"},
    {"Sync Jobs", "SyncJobs"},
    {"Sync ItemServices", "SyncItemServices"},
    {"Sync ItemOtherCharges", "SyncItemOtherCharges"},
    {"Sync Checks/Bills", "SyncChecks/Bills"},
    {"Sync TimeEntries", "SyncTimeEntries"},
    {"Sync Invoices", "SyncInvoices"},
    {"Sync Payments", "SyncPayments"},
    {"Sync Vendors", "SyncVendors"},
    {"Sync All", "SyncAll"},
};

/// Events came with version 3.0, the last that we speak. The Australian edition takes them as the Canadian does.
MessageSet NewSubscriptionSet() {
    const std::string country = g_strQBCountry == "AU" ? "CA" : g_strQBCountry;
    return MessageSet::ForSubscriptions(country, {3, 0});
}

ResponseSet DoSubscriptionRequests(const MessageSet& set) {
    return ResponseSet::Parse(TheSessionManager().DoSubscriptionRequests(set.ToXml())->ToXml());
}

RequestElement ForSubscriber(RequestElement request) {
    request["SubscriberID"].Set(kSubscriberId);
    return request;
}

void AppendEach(RequestElement parent, std::string_view name, std::initializer_list<std::string_view> values) {
    for (const std::string_view value : values) parent.Append(name).Set(value);
}

void AppendDataEvents(MessageSet& set) {
    const RequestElement add = ForSubscriber(set.Append("DataEventSubscriptionAddRq")["DataEventSubscriptionAdd"]);
    add["DeliveryPolicy"].Set("DeliverAlways");
    add["TrackLostEvents"].Set("All");

    const RequestElement lists = add.Append("ListEventSubscription");
    AppendEach(lists, "ListEventType", {"Employee", "Customer", "Vendor", "ItemOtherCharge", "ItemService"});
    AppendEach(lists, "ListEventOperation", {"Add", "Modify", "Merge", "Delete"});

    const RequestElement transactions = add.Append("TxnEventSubscription");
    AppendEach(transactions, "TxnEventType", {"Bill", "Check", "Invoice", "ReceivePayment", "TimeTracking"});
    AppendEach(transactions, "TxnEventOperation", {"Add", "Modify", "Delete"});
}

void AppendFileEvents(MessageSet& set) {
    const RequestElement add = ForSubscriber(set.Append("UIEventSubscriptionAddRq")["UIEventSubscriptionAdd"]);
    add["DeliveryPolicy"].Set("DeliverAlways");
    AppendEach(add["CompanyFileEventSubscription"], "CompanyFileEventOperation", {"Close", "Open"});
}

void AppendMenu(MessageSet& set) {
    const RequestElement add = ForSubscriber(set.Append("UIExtensionSubscriptionAddRq")["UIExtensionSubscriptionAdd"]);
    const RequestElement menu = add["MenuExtensionSubscription"];
    menu["AddToMenu"].Set("File");
    for (const auto& [text, tag] : kMenu) {
        const RequestElement item = menu["Submenu"].Append("MenuItem");
        item["MenuText"].Set(text);
        item["EventTag"].Set(tag);
    }
}

std::string RefusalsText(const ResponseSet& responses, int alreadySo) {
    std::string text;
    int number = 0;
    for (const Response& response : responses) {
        ++number;
        if (response.IsOk() || response.statusCode == alreadySo) continue;
        text += fmt::format(
            "Request Number {} :-\r\nStatus Code = {}\r\nStatus Message = {}\r\nStatus Severity = {}\r\n\r\n", number,
            response.statusCode, response.statusMessage, response.statusSeverity);
    }
    return text;
}

struct Change {
    std::string_view procedure;
    std::string_view tooOldText;
    std::string tooOldTitle;
    int alreadySo;  // the status that says that there was nothing to change
};

bool ChangeSubscriptions(const Change& change, const std::function<void(MessageSet&)>& appendRequests) {
    if (!ConnectQBSession(true, false)) return false;
    if (g_intSDKMajor < 3) {
        Inform(change.tooOldText, change.tooOldTitle);
        return false;
    }
    return OrReport({change.procedure}, false, [&] {
        MessageSet set = NewSubscriptionSet();
        appendRequests(set);
        const std::string refusals = RefusalsText(DoSubscriptionRequests(set), change.alreadySo);
        if (!refusals.empty()) Inform(refusals, "Error");

        if (!ConnectQBSession(false, false) || !refusals.empty()) return false;
        g_blnIsSubscribed = IsSubscribed();
        return true;
    });
}

}  // namespace

bool fnSubscribe() {
    return ChangeSubscriptions({.procedure = "fnSubscribe",
                                .tooOldText = "Only one-way automatic sync is available. You need to\r\n"
                                              "have QuickBooks 2004 or better to enable two-way real time\r\n"
                                              "data sync.",
                                .tooOldTitle = "Message",
                                .alreadySo = status::kCannotSave},
                               [](MessageSet& set) {
                                   AppendDataEvents(set);
                                   AppendFileEvents(set);
                                   AppendMenu(set);
                               });
}

bool fnUnsubscribe(std::string_view type) {
    return ChangeSubscriptions({.procedure = "fnUnsubscribe",
                                .tooOldText = "To subscribe to Data and User Interface Events\r\n"
                                              "you need QuickBooks 2004 or a later Edition",
                                .tooOldTitle = SubscriptionTitle(),
                                .alreadySo = status::kObjectNotFound},
                               [type](MessageSet& set) {
                                   for (const std::string_view each : {std::string_view("Data"), type}) {
                                       ForSubscriber(set.Append("SubscriptionDelRq"))["SubscriptionType"].Set(each);
                                   }
                               });
}

bool IsSubscribed() {
    // A session that is open stays as it is: connecting again would drop the single-user mode that the host asked for.
    if ((!g_objSessionManager && !ConnectQBSession(true, false)) || g_intSDKMajor < 3) return false;
    try {
        MessageSet set = NewSubscriptionSet();
        ForSubscriber(set.Append("DataEventSubscriptionQueryRq"));
        const Response response = DoSubscriptionRequests(set).At(0);
        if (!response.IsOk() && response.statusCode != status::kNoMatch) ShowQBError(response);
        return response.IsOk();
    } catch (const Error& error) {
        if (error.Number() != errors::kVersionNotSupported) gp_ShowError(error, "IsSubscribed()");
        return false;
    }
}

std::string SubscriptionTitle() {
    return fmt::format(" {}<->QuickBooks", g_varProductName);
}

}  // namespace plqb
