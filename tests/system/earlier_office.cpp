#include "system/earlier_office.h"

#include <fmt/core.h>

#include <map>
#include <string>
#include <vector>

#include "platform/text.h"
#include "system/office.h"

namespace plqb {
namespace {

/// What QuickBooks' address lines hold.
constexpr std::size_t kAddressLine = 41;

/// What a value of `PLSTable` holds.
constexpr std::size_t kSettingValue = 255;

/// The rows of `PLSTable` whose names begin so, by the rest of the name.
std::map<std::string, std::string> SettingsNamed(OfficeWorld& world, const std::string& prefix) {
    std::map<std::string, std::string> settings;
    for (const Recordset& row : world.office.db.Open(Sql{"SELECT ParamName, ParamValue FROM PLSTable"})) {
        const std::string name = row.Text("ParamName");
        if (name.starts_with(prefix)) settings[name.substr(prefix.size())] = row.Text("ParamValue");
    }
    return settings;
}

void RemoveSetting(OfficeWorld& world, const std::string& name) {
    world.office.db.Execute(Sql{"DELETE FROM PLSTable WHERE ParamName = ?", name});
}

/// Earlier versions wrote down neither the bills and lines that a fetch added, nor the number that an add or a fetch
/// gave a person.
void ForgetWhatThisVersionWritesDown(OfficeWorld& world) {
    for (const char* prefix : {"QBFETCHEDBILL_", "QBFETCHEDLINE_", "QBNUMBEREDNAME_", "QBNUMBEREDSEND_"}) {
        for (const auto& [key, value] : SettingsNamed(world, prefix)) RemoveSetting(world, prefix + key);
    }
}

/// An earlier version wrote a bill's lines as TxnLineID, item and customer alone, all in the row of the bill's TxnID,
/// which keeps the first 255 characters of a longer text.
void WriteSentLinesAsEarlierVersions(OfficeWorld& world) {
    const std::string prefix = "QBSENTLINES_";
    const std::map<std::string, std::string> parts = SettingsNamed(world, prefix);
    for (const auto& [key, value] : parts) {
        if (key.find('_') != std::string::npos) continue;  // a later part of a bill's lines
        std::vector<std::string> lines;
        for (int part = 1;; ++part) {
            const auto found = parts.find(part == 1 ? key : fmt::format("{}_{}", key, part));
            if (found == parts.end()) break;
            for (const std::string& line : Split(found->second, ",")) {
                std::vector<std::string> fields = Split(line, "/");
                fields.resize(3);
                lines.push_back(Join(fields, "/"));
            }
            if (part > 1) RemoveSetting(world, prefix + found->first);
        }
        world.office.SetSetting(prefix + key, Left(Join(lines, ","), kSettingValue));
    }
}

/// Every fetch of bills wrote "From QuickBooks" over the reference of each bill that it met, the host's too.
void MarkBillsAsEarlierFetches(OfficeWorld& world) {
    world.office.db.Execute(
        Sql{"UPDATE VendorBill SET BillRef = 'From QuickBooks' WHERE QBLinkID IS NOT NULL AND QBLinkID <> ''"});
}

/// A vendor's modify wrote its company and its street into the first line, joined by CR LF and cut to the line, and
/// its second street into the second line where the host holds one; the lines below it stayed.
void JoinVendorsFirstLines(OfficeWorld& world) {
    for (const Recordset& row : world.office.db.Open(
             Sql{"SELECT contact.QB_ID AS link, address.company_name AS company, address.address1 AS street, "
                 "address.address2 AS street2 FROM contact JOIN address ON address.contact_id = contact.contact_id "
                 "AND address.mailing_flag = 1 WHERE contact.QB_ID IS NOT NULL"})) {
        const std::string link = row.Text("link");
        if (link.empty() || row.IsNull("company") || !world.company.Find("Vendor", link)) continue;
        sandbox::RecordFields lines = {
            {"VendorAddress/Addr1", Left(row.Text("company") + "\r\n" + row.Text("street"), kAddressLine)}};
        if (!row.IsNull("street2")) lines.push_back({"VendorAddress/Addr2", Left(row.Text("street2"), kAddressLine)});
        world.company.Change(link, lines);
    }
}

/// A customer's modify wrote "." into the first line where the host holds neither street line, over the company line
/// that the add wrote there; where the host holds a street, the company line above it stayed as the add wrote it.
void MarkCustomersWithoutStreets(OfficeWorld& world) {
    for (const Recordset& row : world.office.db.Open(
             Sql{"SELECT contact.QBLinkID AS link FROM contact JOIN address ON address.contact_id = contact.contact_id "
                 "AND address.billing_flag = 1 WHERE contact.contact_type = 'Client' AND contact.QBLinkID IS NOT NULL "
                 "AND address.address1 IS NULL AND address.address2 IS NULL"})) {
        const Element customer = world.company.Find("Customer", row.Text("link"));
        if (!customer || customer.Has("ParentRef") || customer.Has("BillAddress/Addr2") ||
            customer.Has("BillAddress/Addr3"))
            continue;
        world.company.Change(IdOf(customer), {{"BillAddress/Addr1", "."}});
    }
}

}  // namespace

/// What the users of the office typed before its first round: a vendor in QuickBooks whom the round's fetch numbers in
/// the host, for a host employee has the name; and a host vendor whom the round's add numbers in QuickBooks, for the
/// add of employees gave QuickBooks the name first. The employee "Tom Béranger" is numbered at his add, too: QuickBooks
/// has the vendor's name when he comes.
void EnterWhatEarlierUsersTyped(OfficeWorld& world) {
    world.company.Add("Vendor", {{"Name", "Tom Béranger"},
                                 {"FirstName", "Tom"},
                                 {"LastName", "Béranger"},
                                 {"VendorAddress/Addr1", "3 Rope Walk"},
                                 {"VendorAddress/City", "Portland"}});
    const HostRow maya = world.office.AddVendor("Maya Lindqvist");
    world.office.db.Execute(
        Sql{"UPDATE address SET company_name = NULL, address1 = '40 Chandler Row', city = 'Portland' "
            "WHERE contact_id = ? AND mailing_flag = 1",
            maya.key});
    // A client without a street, whose add writes its company into the first line.
    world.office.AddClient("Quarry Arts Council", {{"company_name", "Quarry Arts Council"}},
                           {{"company_name", "Quarry Arts Council"}, {"city", "Bangor"}});
}

void LeaveAsEarlierVersionsWrote(OfficeWorld& world) {
    ForgetWhatThisVersionWritesDown(world);
    WriteSentLinesAsEarlierVersions(world);
    MarkBillsAsEarlierFetches(world);
    if (!world.IsAustralian()) {
        JoinVendorsFirstLines(world);
        MarkCustomersWithoutStreets(world);
    }
}

bool StartAsEarlierVersionsLeftIt(OfficeWorld& world) {
    EnterWhatEarlierUsersTyped(world);
    const bool succeeded = world.RunOffice();
    LeaveAsEarlierVersionsWrote(world);
    return succeeded;
}

}  // namespace plqb
