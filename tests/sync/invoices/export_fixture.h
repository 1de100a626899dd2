/*
 * Sets up a linked client and project in the host's database and in QuickBooks, sends invoices,
 * and turns the last request into short texts that a test can compare. Open has to run before
 * anything that uses client, project or job, which are empty until then. Known remembers the name
 * of each record it adds under its ListID, and Lines looks ids up there, so a linked item, class
 * or account that was added by other means makes Lines throw.
 */
#pragma once

#include <fmt/core.h>

#include <map>

#include "platform/text.h"
#include "support/bridge_test.h"

namespace plqb {

/// A client with one project, both linked, and the means to bill it.
class InvoiceExportTest : public BridgeTest {
protected:
    /// Call first.
    void Open(const sandbox::Edition& edition) {
        company.SetEdition(edition);
        company.AddDefaults();
        CPLQBBridge::SetAppName("Plandrel");
        const std::string customer = Known("Customer", "Acme");
        // The job names its parent "Acme", so that customer has to be added first.
        job = company.Add("Customer", {{"Name", "Tower"}, {"ParentRef", "Acme"}}).Text("ListID");
        client = office.AddClient("Acme", {{"QBLinkID", customer}});
        project = office.AddProject(client, "Tower", {{"QBLinkID", job}});
        // The older key is stored without braces. ChooseIncomeAccount writes the same spelling, so
        // its rows belong to this project.
        office.Change(project, {{"ProjectID", BareProjectId()}});
    }

    // Call it after Open, which sets the other application name and would undo this one.
    void PlayGirdlex() {
        office.db.Execute(Sql{"DELETE FROM qz_client"});
        office.db.Insert("qz_client", {{"gx_version", "5"}});
        CPLQBBridge::SetAppName("Girdlex");
    }

    /// Adds a record to QuickBooks, and returns its ListID, which `Lines` then spells as the name.
    std::string Known(std::string_view kind, const std::string& name, sandbox::RecordFields fields = {}) {
        fields.push_back({"Name", name});
        if (kind == "ItemService") fields.push_back({"SalesOrPurchase/AccountRef", "Other Income"});
        std::string listId = company.Add(kind, fields).Text("ListID");
        m_names[listId] = name;
        return listId;
    }

    void ChooseIncomeAccount(LineItemType kind, const std::string& name) {
        office.db.Insert("QBProjectAccounts",
                         {{"ProjectID", BareProjectId()},
                          {"LineItemType", static_cast<int>(kind)},
                          {"QBIncomeAccountID", Known("Account", name, {{"AccountType", "Income"}})}});
    }

    /// Unless the columns say otherwise, 100 for services.
    HostRow AddInvoice(std::string_view number, Assignments columns = {}) {
        // The amounts agree as they stand, 100 of time and no adjustment making 100. A test that
        // changes one of them has to change the total too if they are still to agree.
        return office.Add("invoice", "invoice_id",
                          {{"project_id", project.key},
                           {"contact_id", client.key},
                           {"invoice_number", number},
                           {"invoice_date", DateTime(2013, 1, 31)},
                           {"flag_finalized", 1},
                           {"time_amount", 100},
                           {"invoice_amount", 100},
                           {"clc_total_adjustment", 0},
                           {"modify_date", kNow}},
                          columns);
    }

    /// The InvoiceAdd that was sent last.
    [[nodiscard]] Element Request() const {
        // Without a request the element is empty, so Lines returns an empty list instead of
        // failing.
        const std::vector<Element> sent = company.Sent("InvoiceAddRq");
        return sent.empty() ? Element() : sent.back()["InvoiceAdd"];
    }

    [[nodiscard]] std::vector<Element> LineElements() const { return Request().Children("InvoiceLineAdd"); }

    /// Its lines, as in "Drafting (Plans) 3 x 33.33333 in Design to Fees". An amount follows "for"; a linked item is
    /// marked with "#".
    [[nodiscard]] std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const Element& line : LineElements()) {
            std::string text = line.Has("ItemRef/ListID") ? '#' + m_names.at(line.Text("ItemRef/ListID")) : "";
            text += line.Text("ItemRef/FullName");
            if (line.Has("Desc")) text += fmt::format(" ({})", line.Text("Desc"));
            if (line.Has("Quantity")) text += " " + line.Text("Quantity");
            if (line.Has("Rate")) text += " x " + line.Text("Rate");
            if (line.Has("Amount")) text += " for " + line.Text("Amount");
            // The test is for the ClassRef but the lookup is by its ListID, so a class sent by
            // name alone would throw here.
            if (line.Has("ClassRef")) text += " in " + m_names.at(line.Text("ClassRef/ListID"));
            if (const Element account = line["OverrideItemAccountRef"])
                text += " to " + m_names.at(account.Text("ListID"));
            lines.push_back(text);
        }
        return lines;
    }

    /// Sends, expecting no trouble, and returns the lines of the last invoice.
    std::vector<std::string> SendLines() {
        // Forgets earlier requests, so a send that makes none returns no lines instead of those of
        // the invoice before.
        company.ClearSent();
        EXPECT_TRUE(Send(enInvoices));
        EXPECT_THAT(Boxes(), IsEmpty());
        return Lines();
    }

    /// What QuickBooks has made of the invoice.
    Currency Booked(const HostRow& invoice) {
        // Finds the invoice through the link that the send wrote, so it has to be sent first.
        return company.Find("Invoice", office.LinkOf(invoice)).Get("Subtotal").Money();
    }

    HostRow client, project;
    std::string job;

private:
    [[nodiscard]] std::string BareProjectId() const { return ReplaceEach(project.key, "{}", ""); }

    std::map<std::string, std::string> m_names;
};

class InvoiceExportBothWays : public InvoiceExportTest, public testing::WithParamInterface<const char*> {
protected:
    // The base is complete by now, so Open can run here and the tests need not call it.
    InvoiceExportBothWays() { Open({GetParam()}); }

    // Compares text through string_view, since == on two char pointers would compare addresses.
    [[nodiscard]] static bool IsAustralian() { return GetParam() == std::string_view("AU"); }
};

}  // namespace plqb
