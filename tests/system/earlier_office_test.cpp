/*
 * Plays an office's first round through StartAsEarlierVersionsLeftIt and then checks, on both the
 * QuickBooks and the host side, that the data has the forms earlier versions left. The fixture is
 * itself the office world, so its helpers read the state that the round and the rewriting after it
 * produced. That state must exist before any check means something, so the test stops at once if
 * the round fails. The blocks after it only read, and cover addresses, bills, sent lines and
 * numbered persons in turn.
 */
#include "system/earlier_office.h"

#include <fmt/core.h>

#include <map>

#include "platform/text.h"
#include "system/office.h"

namespace plqb {
namespace {

class EarlierOffice : public testing::TestWithParam<const char*>, public OfficeWorld {
protected:
    EarlierOffice() : OfficeWorld(GetParam()) {
        // As the round trip has them: slips enough for the expense log to send a bill of six lines.
        AddCourierSlips(*this, 4, true);
    }

    /// The rows of `PLSTable` whose names begin so, by the rest of the name.
    std::map<std::string, std::string> SettingsNamed(const std::string& prefix) {
        std::map<std::string, std::string> settings;
        for (const Recordset& row : office.db.Open(Sql{"SELECT ParamName, ParamValue FROM PLSTable"})) {
            const std::string name = row.Text("ParamName");
            // With the prefix "QBSENTLINES_", a row named "QBSENTLINES_X_2" is kept under "X_2".
            if (name.starts_with(prefix)) settings[name.substr(prefix.size())] = row.Text("ParamValue");
        }
        return settings;
    }

    std::string AddressLine(const char* kind, const std::string& name, int line) {
        const Element record = company.Find(kind, name);
        EXPECT_TRUE(record) << kind << " " << name;
        return record.Text(
            fmt::format("{}/Addr{}", std::string_view(kind) == "Vendor" ? "VendorAddress" : "BillAddress", line));
    }

    // Gives an empty text when no linked contact has the name, which then fails the comparison
    // with a record's ID.
    std::string LinkOfVendor(const std::string& name) {
        return office.db.Scalar(Sql{"SELECT QB_ID FROM contact WHERE contact_name = ? AND QB_ID IS NOT NULL", name})
            .Or(std::string())
            .Text();
    }
};
INSTANTIATE_TEST_SUITE_P(, EarlierOffice, testing::Values("US", "CA", "UK", "AU"), CountryName);

TEST_P(EarlierOffice, HoldsEachFormThatEarlierVersionsWrote) {
    ASSERT_TRUE(StartAsEarlierVersionsLeftIt(*this));

    // The address lines are rewritten only outside Australia, so there is nothing to compare
    // there.
    if (!IsAustralian()) {
        SCOPED_TRACE("the first lines of vendors' and customers' addresses");
        EXPECT_EQ(AddressLine("Vendor", "Keel Structural", 1), "Keel Structural\r\n5 Foundry Lane");
        EXPECT_EQ(AddressLine("Vendor", "Keel Structural", 2), "5 Foundry Lane");
        EXPECT_EQ(AddressLine("Vendor", "Alder Lighting Design", 1), "Alder Lighting Design\r\n");
        EXPECT_EQ(AddressLine("Customer", "Quarry Arts Council", 1), ".");
        // This client has a street in the host, so the "." must not replace its company line.
        EXPECT_EQ(AddressLine("Customer", "Riverside Library Trust", 1), "Riverside Library Trust");
        EXPECT_EQ(AddressLine("Customer", "Riverside Library Trust", 2), "12 Quay Street");
    }

    {
        SCOPED_TRACE("the bills, and what a fetch wrote down of them");
        std::map<std::string, std::string> references;
        for (const Recordset& row :
             office.db.Open(Sql{"SELECT BillNumber, BillRef FROM VendorBill WHERE QBLinkID IS NOT NULL"}))
            references[row.Text("BillNumber")] = row.Text("BillRef");
        // The host's two, and the one that a fetch brought.
        for (const char* bill : {"ALD-1041", "ALD-1052", "R-2207"}) EXPECT_EQ(references[bill], "From QuickBooks");
        // Covers linked bills beyond the three named above. A named bill that is absent fails
        // above, since operator[] gives it an empty reference.
        for (const auto& [bill, reference] : references) EXPECT_EQ(reference, "From QuickBooks") << bill;
        const Element fetched = company.Find("Bill", "R-2207");
        ASSERT_TRUE(fetched);
        // The fetched bill must be in the host, or the missing rows checked next would prove
        // nothing about their removal.
        EXPECT_TRUE(office.db.Exists(Sql{"SELECT * FROM VendorBill WHERE QBLinkID = ?", IdOf(fetched)}));
        for (const char* prefix : {"QBFETCHEDBILL_", "QBFETCHEDLINE_"}) EXPECT_THAT(SettingsNamed(prefix), IsEmpty());
    }

    {
        SCOPED_TRACE("the lines that slips went out as");
        const std::map<std::string, std::string> sent = SettingsNamed("QBSENTLINES_");
        ASSERT_THAT(sent, Not(IsEmpty()));
        int cut = 0;
        for (const auto& [bill, lines] : sent) {
            // Parts after the first have keys such as X_2, so a key with an underscore means that
            // a part was not folded into its bill's row.
            EXPECT_EQ(bill.find('_'), std::string::npos) << "a later part of " << bill;
            std::vector<std::string> each = Split(lines, ",");
            // Of the value that was cut, the last line is cut too.
            if (CharacterCount(lines) == 255) {
                ++cut;
                each.pop_back();
            }
            // Quantity and amount are gone: a line A/B/C/2/50 is left as A/B/C.
            for (const std::string& line : each) EXPECT_EQ(Split(line, "/").size(), 3U) << line;
        }
        // Exactly one bill must reach the limit, or the cut form would go untested. Six lines with
        // their five commas get there once the lines average about 42 characters.
        EXPECT_EQ(cut, 1);
    }

    {
        SCOPED_TRACE("the persons numbered by an add or a fetch");
        for (const char* prefix : {"QBNUMBEREDNAME_", "QBNUMBEREDSEND_"}) EXPECT_THAT(SettingsNamed(prefix), IsEmpty());
        // Added to QuickBooks under a number, for QuickBooks held the name.
        const Element maya = company.Find("Vendor", "1Maya Lindqvist");
        ASSERT_TRUE(maya);
        // Only QuickBooks' name carries the number; the host keeps the plain name and is joined to
        // the record by its link.
        EXPECT_EQ(LinkOfVendor("Maya Lindqvist"), IdOf(maya));
        const Element tom = company.Find("Employee", "1Tom Béranger");
        ASSERT_TRUE(tom);
        if (IsAustralian()) {
            EXPECT_TRUE(
                office.db.Exists(Sql{"SELECT * FROM Employee WHERE QBLinkID = ? AND EmpFName = 'Tom'", IdOf(tom)}));
        } else {
            EXPECT_TRUE(office.db.Exists(
                Sql{"SELECT * FROM user_table WHERE QBLinkID = ? AND clc_user_name = 'Tom Béranger'", IdOf(tom)}));
            // Fetched into the host under a number, for a host employee held the name.
            const Element vendor = company.Find("Vendor", "Tom Béranger");
            ASSERT_TRUE(vendor);
            // The reverse of Maya's case: QuickBooks keeps the plain name and the host's contact
            // carries the number.
            EXPECT_EQ(LinkOfVendor("1Tom Béranger"), IdOf(vendor));
        }
    }
}

}  // namespace
}  // namespace plqb
