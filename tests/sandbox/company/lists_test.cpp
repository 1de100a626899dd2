/*
 * Tests how the simulated company keeps its lists: adding, modifying, renaming, querying and
 * deleting records through qbXML requests. Records are prepared directly with company.Add,
 * requests go through the session, and the outcome is read from the response or from the company
 * itself. Failures come in two kinds: a document that breaks the grammar raises an error and runs
 * nothing, while a well-formed request that breaks a rule gets a status of its own. The last test
 * walks the whole request schema to find elements that the company has no place for.
 */
#include "fixture.h"
#include "platform/qbxml/request.h"
#include "platform/qbxml/schema.h"

namespace plqb::sandbox {
namespace {

using CompanyLists = CompanyTest;

TEST_F(CompanyLists, AnswersAnAddWithTheFullRecord) {
    company.Add("Customer", {{"ListID", "A-1"}, {"Name", "Müller & Co"}});
    auto set = MessageSet::ForSdk("US", {3, 0});
    const auto job = set.Append("CustomerAddRq", "7")["CustomerAdd"];
    job["Name"].Set("Tower");
    // The parent is found although the case differs, ü included, and the answer shows the name as
    // it was stored.
    job["ParentRef/FullName"].Set("müller & co");
    job["BillAddress/City"].Set("Leeds");
    // An empty value leaves nothing behind: the answer has no ShipAddress at all.
    job["ShipAddress/City"].Set("");
    // The opening balance is not returned under its own name but appears as Balance and
    // TotalBalance.
    job["OpenBalance"].Set(5);
    // At noon in daylight time QuickBooks writes the standard time, an hour earlier, with the standard offset.
    system.SetTimeZone({.bias = 8h, .daylightBias = -1h, .isDaylightTime = true});

    const std::string answer = manager->DoRequests(set.ToXml())->ToXml();
    // The edit sequence is the local clock read as seconds since 1970, with no zone applied: 15768
    // days * 86400 + 43200 for noon = 1362398400. It therefore does not follow the hour that is
    // taken off the two times shown above it. The comparison is exact, so tabs, element order and
    // the numeric escape of ü all count.
    EXPECT_EQ(answer, fmt::format(R"(<?xml version="1.0" ?>
<QBXML>
	<QBXMLMsgsRs>
		<CustomerAddRs requestID="7" statusCode="0" statusSeverity="Info" statusMessage="Status OK">
			<CustomerRet>
				<ListID>{}</ListID>
				<TimeCreated>2013-03-04T11:00:00-08:00</TimeCreated>
				<TimeModified>2013-03-04T11:00:00-08:00</TimeModified>
				<EditSequence>1362398400</EditSequence>
				<Name>Tower</Name>
				<FullName>M&#252;ller &amp; Co:Tower</FullName>
				<IsActive>true</IsActive>
				<ParentRef>
					<ListID>A-1</ListID>
					<FullName>M&#252;ller &amp; Co</FullName>
				</ParentRef>
				<Sublevel>1</Sublevel>
				<BillAddress>
					<City>Leeds</City>
				</BillAddress>
				<Balance>5.00</Balance>
				<TotalBalance>5.00</TotalBalance>
				<JobStatus>None</JobStatus>
			</CustomerRet>
		</CustomerAddRs>
	</QBXMLMsgsRs>
</QBXML>
)",
                                  IdOf(company.All("Customer").at(1))));
}

TEST_F(CompanyLists, RefusesAWholeDocumentThatBreaksTheGrammar) {
    // Valid by itself, and placed in front of each bad request to show that it is not carried out
    // either.
    const std::string good = Request("VendorAdd", "<Name>Good</Name>");
    for (const std::string& bad : {
             std::string("<CustomerQueryRq>"),
             std::string("<CustomerQuerryRq/>"),
             std::string("<CustomerQueryRq><ListID>1</ListID><ActiveStatus>All</ActiveStatus></CustomerQueryRq>"),
             Request("CustomerAdd", "<Name>A & B</Name>"),
             Request("CustomerAdd", "<Name>A&#11;</Name>"),
             Request("CustomerAdd", "<Phone>1</Phone><Name>A</Name>"),
             Request("CustomerAdd", "<Name>A</Name><Name>B</Name>"),
             Request("CustomerAdd", "<Name>A</Name><Colour>red</Colour>"),
             Request("CustomerAdd", "<Name>A</Name><IsActive>True</IsActive>"),
             Request("CustomerAdd", "<Name>A</Name><ParentRef>B</ParentRef>"),
             Request("CustomerAdd", "<Phone>1</Phone>"),
         }) {
        // Each entry breaks one rule, such as an unclosed tag, two branches of a choice, elements
        // out of order or repeated, "True" for "true", or a required name left out. All must raise
        // the same error instead of returning a status.
        EXPECT_EQ(NumberRaisedBy([&] { return SendAll(good + bad); }), errors::kRequestNotParsed) << bad;
    }
    // The good vendor was sent before every bad request, so a single one here would mean that part
    // of a refused document had run.
    EXPECT_EQ(company.Count("Vendor"), 0U);
}

TEST_F(CompanyLists, RefusesOneRequestWithAStatusAndGoesOn) {
    company.Add("Customer", {{"ListID", "C"}, {"Name", "Acme"}, {"EditSequence", 2}});
    // Tower lies under Acme, so its full name is Acme:Tower and a top-level Tower can still be
    // added.
    company.Add("Customer", {{"ListID", "J"}, {"Name", "Tower"}, {"ParentRef", "C"}});
    company.Add("Employee", {{"FirstName", "Ann"}, {"LastName", "Lee"}});
    company.Add("ItemPayment", {{"Name", "Paid"}});
    company.Add("ItemService",
                {{"ListID", "S"}, {"Name", "Design"}, {"EditSequence", 2}, {"SalesOrPurchase/Price", 1}});
    const std::string acme = "<ListID>C</ListID><EditSequence>2</EditSequence>";

    // The cases run in order on one company, and later ones build on earlier ones. Customer C
    // cannot be deleted while its job J exists (3160), then J goes (0), and deleting J again finds
    // nothing (3120). Customers, vendors and employees share one set of names without regard to
    // case, so vendor "ACME" clashes with customer "Acme", but a payment method may have that
    // name. The fill pattern makes a name of 42 x's, which is one too long.
    const std::pair<std::string, int> cases[] = {
        {Request("CustomerAdd", "<Name>Tower</Name>"), 0},
        {Request("PaymentMethodAdd", "<Name>Acme</Name>"), 0},
        {Request("VendorAdd", "<Name>B</Name><VendorAddress><Province>NSW</Province></VendorAddress>"), 0},
        {Request("CustomerAdd", fmt::format("<Name>{:x<42}</Name>", "")), 3070},
        {Request("CustomerAdd", "<Name>X</Name><OpenBalance>1,50</OpenBalance>"), 3040},
        {Request("CustomerAdd", "<Name>X</Name><JobStatus>Done</JobStatus>"), 3110},
        {Request("CustomerAdd", "<Name>X</Name><JobStartDate>03/04/2013</JobStartDate>"), 3020},
        {Request("CustomerAdd", "<Name> </Name>"), 3180},
        {Request("VendorAdd", "<Name>ACME</Name>"), 3100},
        {Request("CustomerAdd", "<Name>Ann Lee</Name>"), 3100},
        {Request("ItemOtherChargeAdd", "<Name>Design</Name>"), 3100},
        {Request("ItemPaymentAdd", "<Name>Paid</Name>"), 3180},
        {Request("CustomerAdd", "<Name>X</Name>" + Ref("Parent", "Ann Lee")), 3140},
        {Request("CustomerAdd", "<Name>X</Name><ParentRef><ListID>?</ListID><FullName>Acme</FullName></ParentRef>"),
         3140},
        {Request("CustomerAdd", "<Name>X</Name>" + Ref("SalesTaxCode", "FRE")), 3140},
        {Request("CustomerMod", acme + Ref("Parent", "Acme:Tower")), 3140},
        {Request("CustomerMod", acme + "<Name>Ann Lee</Name>"), 3100},
        {Request("CustomerMod", "<ListID>C</ListID><EditSequence>1</EditSequence>"), 3200},
        {Request("VendorMod", acme), 3120},
        {Request("ItemServiceMod", "<ListID>S</ListID><EditSequence>2</EditSequence><SalesAndPurchaseMod/>"), 3170},
        {"<VendorQueryRq><ListID>C</ListID></VendorQueryRq>", 500},
        {"<ClassQueryRq/>", 1},
        {"<ListDelRq><ListDelType>Customer</ListDelType><ListID>C</ListID></ListDelRq>", 3160},
        {"<ListDelRq><ListDelType>Customer</ListDelType><ListID>J</ListID></ListDelRq>", 0},
        {"<ListDelRq><ListDelType>Customer</ListDelType><ListID>J</ListID></ListDelRq>", 3120},
    };
    for (const auto& [request, status] : cases) {
        // The host query behind each case must succeed whatever became of the request before it.
        const ResponseSet answer = SendAll(request + "<HostQueryRq/>");
        EXPECT_EQ(answer.At(0).statusCode, status) << request;
        EXPECT_TRUE(answer.At(1).IsOk());
    }
    // Of all the customers, the original Acme and the top-level Tower from the first case remain:
    // no refused add left a record, and the job is deleted.
    EXPECT_THAT(Texts(company.All("Customer"), "FullName"), ElementsAre("Acme", "Tower"));
    // The refused modifications of Acme did not touch its edit sequence either.
    EXPECT_EQ(company.Find("Customer", "acme").Text("EditSequence"), "2");
}

TEST_F(CompanyLists, AModifyChangesOnlyWhatItNames) {
    // No Name is given: an employee's name is put together from the first and last names, here
    // "Ann Lee".
    const Element before = company.Add("Employee", {{"FirstName", "Ann"},
                                                    {"LastName", "Lee"},
                                                    {"EmployeeAddress/Addr1", "1 High St"},
                                                    {"EmployeeAddress/City", "Leeds"},
                                                    {"Phone", "1"},
                                                    {"Fax", "2"}});
    // Moves the clock so that the modification can be told from the creation.
    system.Advance(1h);
    const Element after =
        Modify("Employee", before, "<LastName>Ray</LastName><EmployeeAddress><City>York</City></EmployeeAddress><Fax/>")
            .Record();

    // An address is merged field by field: City changes and Addr1 stays. Phone is not mentioned
    // and keeps its value, while the empty Fax element removes the old number. The name follows
    // the new last name.
    EXPECT_THAT(Texts(after, {"Name", "EmployeeAddress/Addr1", "EmployeeAddress/City", "Phone", "Fax"}),
                ElementsAre("Ann Ray", "1 High St", "York", "1", "absent"));
    EXPECT_EQ(after.Get("TimeModified").Date() - after.Get("TimeCreated").Date(), 1h);
    EXPECT_FALSE(company.Find("Employee", "Ann Lee"));
    // The copy in before still carries the edit sequence from ahead of the first change, so even a
    // modification without content is refused.
    EXPECT_EQ(Modify("Employee", before, "").statusCode, status::kStaleEditSequence);
}

TEST_F(CompanyLists, ARenameReachesDescendantsAndReferences) {
    const Element acme = company.Add("Customer", {{"Name", "Acme"}});
    company.Add("Customer", {{"Name", "Tower"}, {"ParentRef", "Acme"}});
    company.Add("Customer", {{"Name", "Roof"}, {"ParentRef", "Acme:Tower"}});
    company.Add("Invoice", {{"RefNumber", "7"}, {"CustomerRef", "Acme:Tower:Roof"}});

    // Changes the top record alone. The full names of Tower and Roof, and the one in the invoice's
    // reference, must follow from it.
    company.Change(IdOf(acme), {{"Name", "Zenith"}});

    // Sublevel counts the ancestors: Zenith is at 0, Tower at 1 and Roof at 2.
    EXPECT_EQ(company.Find("Customer", "Zenith:Tower:Roof").Text("Sublevel"), "2");
    EXPECT_FALSE(company.Find("Customer", "Acme:Tower"));
    EXPECT_EQ(company.Find("Invoice", "7").Text("CustomerRef/FullName"), "Zenith:Tower:Roof");
}

TEST_F(CompanyLists, AppliesTheFiltersOfAQuery) {
    // One second before the end of January, with the inventory item below exactly at the start of
    // February, so the two lie on either side of the date limits.
    company.Add("ItemService", {{"Name", "c"}, {"TimeModified", DateTime(2013, 1, 31, 23, 59, 59)}});
    company.Add("ItemService", {{"Name", "B"}, {"IsActive", false}});
    company.Add("ItemInventory", {{"Name", "a"}, {"TimeModified", DateTime(2013, 2, 1)}});

    // A date without a time covers the whole day as an upper limit, so 2013-01-31 takes in
    // 23:59:59, but the same date with T00:00:00 does not. Inactive records are left out unless
    // asked for by status or by name, which is why B is missing from most rows. Results are sorted
    // without regard to case, except that a query by full name answers in the order asked and
    // passes over names it cannot find.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {"a", "c"}},
        {"<ActiveStatus>All</ActiveStatus>", {"a", "B", "c"}},
        {"<ActiveStatus>InactiveOnly</ActiveStatus>", {"B"}},
        {"<ToModifiedDate>2013-01-31</ToModifiedDate>", {"c"}},
        {"<ToModifiedDate>2013-01-31T00:00:00</ToModifiedDate>", {}},
        {"<FromModifiedDate>2013-02-01</FromModifiedDate>", {"a"}},
        {"<NameRangeFilter><FromName>C</FromName><ToName>C</ToName></NameRangeFilter>", {"c"}},
        {"<FullName>b</FullName><FullName>none</FullName><FullName>a</FullName>", {"B", "a"}},
    };
    for (const auto& [filter, names] : cases) {
        EXPECT_EQ(Texts(Send(fmt::format("<ItemQueryRq>{}</ItemQueryRq>", filter)).Records(), "Name"), names) << filter;
    }
    // A query for one kind of item leaves out the inventory item, and B is inactive.
    EXPECT_THAT(Texts(Send("<ItemServiceQueryRq/>").Records(), "Name"), ElementsAre("c"));
    // This account was not added here: it comes with the company's defaults.
    EXPECT_THAT(Texts(Send("<AccountQueryRq><AccountType>Bank</AccountType></AccountQueryRq>").Records(), "Name"),
                ElementsAre("Checking"));
}

/// Every element of the request, with a value that passes wherever one can be made up; of a choice, the last.
void FillAll(const RequestElement& element, const qbxml::Rule& rule) {
    using qbxml::Type;
    // Must come before the test for an aggregate, since a reference has children too. It is given
    // an empty name because no record exists that it could point to.
    if (rule.name.ends_with("Ref")) return element["FullName"].Set("");
    // An enumeration takes just its own words, so the first of them serves.
    if (rule.type == Type::Enum) return element.Set(rule.words.front());
    if (rule.type == Type::Duration) return element.SetDuration(1h);
    if (rule.type == Type::Date || rule.type == Type::Time) return element.Set(DateTime(2013, 1, 1));
    if (rule.type != Type::Aggregate) return element.Set(1);
    // Reached for aggregates alone, so the recursion ends at elements that hold a value.
    for (const qbxml::Rule& child : rule.children) {
        for (const qbxml::Rule& other : rule.children) {
            // Clears what was filled earlier and cannot stand beside this child. If A and B
            // exclude each other, A is filled first, then unset when B's turn comes, and B is what
            // gets sent.
            if (other.Excludes(child)) element[other.name].Unset();
        }
        FillAll(element[child.name], child);
    }
}

TEST_F(CompanyLists, HasAPlaceForEveryElementOfEveryRequest) {
    for (const qbxml::Rule& request : qbxml::RequestSchema().Root().At(qbxml::kRequests).children) {
        // A modification needs a record to work on. Cutting the five letters of "ModRq" gives its
        // kind: "CustomerModRq" becomes "Customer". The ListID and EditSequence of 1 match the 1
        // that FillAll writes into plain elements.
        if (request.name.ends_with("ModRq") && request.name != "TxnDisplayModRq") {
            company.Add(request.name.substr(0, request.name.size() - 5),
                        {{"ListID", 1}, {"EditSequence", 1}, {"Name", "M"}});
        }
        auto set = MessageSet::ForProcessor();
        FillAll(set.Append(request.name), request);
        // 0 means that nothing was raised. A status in the response is not looked at, so a request
        // may still be refused for its made-up values.
        EXPECT_EQ(NumberRaisedBy([&] { return manager->DoRequests(set.ToXml()); }), 0) << request.name;
        // Frees the ID 1 for the next modification. Many requests leave no such record, and the
        // error from removing it is then of no interest.
        IgnoringErrors([&] { company.Remove("1"); });
    }
}

}  // namespace
}  // namespace plqb::sandbox
