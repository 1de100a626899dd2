#include "sync/employees/fields.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>

#include "platform/text.h"
#include "services/cleaning.h"
#include "services/dates.h"
#include "services/log.h"
#include "services/requests.h"
#include "services/settings.h"
#include "services/state.h"
#include "sync/common/contacts.h"
#include "sync/common/links.h"
#include "sync/employees/identity_numbers.h"

namespace plqb {
namespace {

/// First, middle and last name together, without the blanks that QuickBooks puts between them.
constexpr std::size_t kFullNameLength = 38;

constexpr DateTime kPlaceholderBirthDate{1990, 1, 1};

bool FollowsRulesOf(std::string_view country) {
    return g_strQBCountry == country || g_strQBCountry2008 == country;
}

/// A field that this edition of QuickBooks lacks is no reason to hold the whole person back.
void SetIfSupported(RequestElement field, std::string_view text) {
    try {
        field.SetCut(text);
    } catch (const Error& error) {
        if (error.Number() != errors::kNotInThisVersion) throw;
    }
}

std::size_t LengthOf(std::string_view field) {
    return MaxLengthAt(std::string("VendorAddRq/VendorAdd/") + std::string(field));
}

/// The first name of an add, which cannot do without one, in a field of `limit` characters.
SentName FirstNameSent(const HostNames& names, std::size_t limit) {
    std::string name = names.first.Text();
    for (const std::string& other : {names.contactName, names.last.Text()}) {
        if (name.empty() && !IsBlank(other)) name = other;
    }
    return {RemoveVerticalTabs(name.empty() ? names.contactId + " - FROM PL" : name), limit};
}

SentName FirstNameSent(const HostNames& names) {
    static const std::size_t limit = LengthOf("FirstName");
    return FirstNameSent(names, limit);
}

/// What a send writes as each of a person's names, cut as QuickBooks keeps them; nothing where it writes none.
struct NameFields {
    std::optional<std::string> first, middle, last, name;
};

NameFields NameFieldsOf(const HostNames& names, const StaffRequest& request) {
    static const std::size_t firstLength = LengthOf("FirstName");
    static const std::size_t middleLength = LengthOf("MiddleName");
    static const std::size_t lastLength = LengthOf("LastName");
    static const std::size_t nameLength = LengthOf("Name");
    const bool isVendor = request.staff == Staff::Vendor;
    NameFields fields;
    if (request.isAdd) {
        fields.first = FirstNameSent(names).At(request.attempt);
    } else if (!names.first.Text().empty()) {
        fields.first = CutTo(RemoveVerticalTabs(names.first.Text()), firstLength);
    }
    if (!names.middle.IsNull()) fields.middle = CutTo(RemoveVerticalTabs(names.middle.Text()), middleLength);

    if (names.last.IsNull()) {
        if (!isVendor && !fields.first) {
            const std::vector<std::string> words = Split(names.contactName, " ");
            if (!words.empty()) fields.first = CutTo(words[0], firstLength);
            if (words.size() > 1) fields.last = CutTo(words[1], lastLength);
        }
    } else if (names.last.Text() != kMissingData) {
        const std::size_t room =
            kFullNameLength - CharacterCount(fields.first.value_or("")) - CharacterCount(fields.middle.value_or(""));
        fields.last = CutTo(Left(RemoveVerticalTabs(names.last.Text()), room), lastLength);
    }
    if (isVendor && !request.isAdd) {
        fields.name = CutTo(RemoveVerticalTabs(names.contactName), nameLength);
    } else if (isVendor) {
        // A vendor without a first name of its own is named after the name that stands in for it, whole as far as
        // QuickBooks' name takes it: cut to a first name's length, it would change again with the next modify.
        fields.name = names.first.Text().empty() ? FirstNameSent(names, nameLength).At(request.attempt)
                                                 : fields.first.value_or("");
    }
    return fields;
}

void FillNames(RequestElement person, const HostNames& names, const StaffRequest& request) {
    const NameFields fields = NameFieldsOf(names, request);
    const auto set = [&](std::string_view field, const std::optional<std::string>& value) {
        if (value) person[field].Set(*value);
    };
    set("FirstName", fields.first);
    set("MiddleName", fields.middle);
    set("LastName", fields.last);
    set("Name", fields.name);
}

/// What a send made of one of the host's names at each attempt of an add.
SentName PartSent(const HostNames& names, Staff staff, std::string SentNames::*part) {
    return SentName(
               [&names, staff, part](int attempt) {
                   return NamesSentFor(names, {staff, true, attempt}).*part;
               },
               std::string::npos)
        .TakenAt(names.nameAttempt);
}

constexpr std::pair<std::string_view, std::string SentNames::*> kNameParts[] = {{"FirstName", &SentNames::first},
                                                                                {"MiddleName", &SentNames::middle},
                                                                                {"LastName", &SentNames::last},
                                                                                {"Name", &SentNames::name}};

/// A person whom an add named as a retry keeps that name.
void KeepRetriedNames(RequestElement person, const HostNames& names, const StaffRequest& request) {
    for (const auto& [field, part] : kNameParts) {
        PartSent(names, request.staff, part).KeepRetry(person[field], request.record->Text(field));
    }
}

/// A person without a first name of their own was added with one made of their other names. Where QuickBooks still
/// holds one made of names that have changed since, the modify makes it anew: else no fetch could tell it from a first
/// name typed in QuickBooks, and the host would take it as the person's own.
void RemakeFirstName(RequestElement person, const HostNames& names, const StaffRequest& request) {
    const std::string held = request.record->Text("FirstName");
    if (person["FirstName"].IsSet() || held.empty() || SentAttemptOf(held, names, request.staff, &SentNames::first))
        return;
    person["FirstName"].Set(FirstNameSent(names).At(0));
}

/// QuickBooks names an employee after the three, with a blank between any two.
std::string JoinedName(const std::vector<std::string>& parts) {
    std::vector<std::string> present;
    for (const std::string& part : parts) {
        if (!IsBlank(part)) present.push_back(Trim(part));
    }
    return Join(present, " ");
}

class Filler {
public:
    Filler(RequestElement person, const Recordset& row, const StaffRequest& request)
        : m_person(person), m_row(row), m_request(request), m_isVendor(request.staff == Staff::Vendor) {}

    void Fill(Connection& db) const {
        FillNames(db);
        FillCommunications(db);
        FillAddress(m_person[NameOf(m_request.staff, "Address")]);
        if (m_isVendor) {
            FillVendor();
        } else {
            FillEmployee();
        }
    }

private:
    /// The column without vertical tabs; Null stays Null.
    [[nodiscard]] Value Clean(std::string_view column) const {
        return m_row.IsNull(column) ? Value() : RemoveVerticalTabs(m_row.Text(column));
    }

    void SetDate(std::string_view field, const Value& date) const {
        if (!date.IsNull()) m_person[field].Set(date.Date());
    }

    void FillSalutation() const {
        std::string salutation = Clean("EmpSalt").Text();
        if (IsBlank(salutation)) return;
        // The British edition knows its salutations without a full stop, and does not know "Ms".
        if (g_strQBCountry == "UK") {
            if (salutation.ends_with('.')) salutation.pop_back();
            if (EqualsNoCase(salutation, "MS")) return;
        }
        m_person["Salutation"].SetCut(salutation);
    }

    void FillNames(Connection& db) const {
        FillSalutation();
        const std::string contactId = m_row.Text("ContactID");
        const HostNames names{m_row["EmpFName"],     m_row["EmpMI"], m_row["EmpLName"],
                              m_row.Text("EmpName"), contactId,      m_request.nameAttempt};
        plqb::FillNames(m_person, names, m_request);
        if (m_request.record == nullptr) return;
        KeepRetriedNames(m_person, names, m_request);
        RemakeFirstName(m_person, names, m_request);
        // A vendor that a fetch numbered keeps QuickBooks' name there. The number is not one that anybody typed, and
        // QuickBooks may give it to an employee already: it would refuse the name, and with it the whole modify.
        if (m_isVendor && IsNumberedOnFetch(db, names, m_request.record->Text("Name"),
                                            static_cast<std::size_t>(m_row.DefinedSize("EmpName"))))
            m_person["Name"].Unset();
        if (m_request.keepsQuickBooksNames) LeaveQuickBooksNames(m_person);
    }

    void FillCommunications(Connection& db) const {
        const ContactAddress owner{m_row.Text("ContactID"), m_row.Text("AddressID"), true};
        const auto fillPhone = [&](std::string_view field, std::string_view kind) {
            const std::string number = FindCommunication(db, owner, kind).Text();
            if (!number.empty()) SetIfSupported(m_person[field], FormatPhoneNumber(number));
        };
        if (!m_row.IsNull("EmpContactPhone"))
            m_person["AltPhone"].SetCut(FormatPhoneNumber(m_row.Text("EmpContactPhone")));
        fillPhone("Phone", communication::kPhone);
        fillPhone("AltPhone", communication::kAltPhone);
        fillPhone(m_isVendor ? "AltPhone" : "Mobile", communication::kMobile);
        if (g_strQBCountry == "US") fillPhone("Fax", communication::kFax);
        if (!m_isVendor) fillPhone("Pager", communication::kPager);

        const std::string email = FindCommunication(db, owner, communication::kEmail).Text();
        if (!email.empty()) m_person["Email"].SetCut(RemoveVerticalTabs(email));
    }

    [[nodiscard]] Value Street(std::string_view column) const {
        return m_row.IsNull(column) ? Value() : ReplaceEach(m_row.Text(column), "\v\x13", "");
    }

    [[nodiscard]] Value FirstAddressLine() const {
        return IsBlank(m_row.Text("EmpName")) ? Clean(m_isVendor ? "EmpCompany" : "EmpStreet") : Street("EmpStreet");
    }

    /// An employee's streets stand from the first line down.
    void FillModifiedStreets(RequestElement address) const {
        if (m_isVendor) {
            return plqb::FillModifiedStreets(address, *m_request.record, "VendorAddress",
                                             {.company = m_row.Text("EmpCompany"),
                                              .street = Street("EmpStreet"),
                                              .street2 = Street("EmpStreet2"),
                                              .clean = RemoveVerticalTabs,
                                              .mayJoinStreet = true});
        }
        address["Addr1"].SetCutIfPresent(m_row["EmpStreet"]);
        address["Addr2"].SetCutIfPresent(Street("EmpStreet2"));
    }

    void FillAddress(RequestElement address) const {
        if (m_request.isAdd) {
            address["Addr1"].SetCutIfPresent(FirstAddressLine());
            address["Addr2"].SetCutIfPresent(Street("EmpStreet2"));
        } else {
            FillModifiedStreets(address);
        }
        address["City"].SetCutIfPresent(Clean("EmpCity"));
        address["PostalCode"].SetCutIfPresent(Clean("EmpZip"));

        const std::string state = Clean("EmpState").Text();
        if (m_isVendor) {
            if (!IsBlank(state)) address[StateElement(g_strQBCountry)].SetCut(state);
            if (!m_row.IsNull("EmpCountry"))
                address["Country"].Set(Left(Clean("EmpCountry").Text(), kSentCountryLength));
        } else if (g_strQBCountry != "UK") {
            address[StateElement(g_strQBCountry)].SetCut(IsBlank(state) ? kNoState : state);
        }
    }

    void FillVendor() const {
        m_person["CompanyName"].SetCutIfPresent(Clean("EmpCompany"));
        if (m_request.isAdd) SetDate("OpenBalanceDate", HireDateOf(m_row));
        if (g_intSDKMajor >= 3 && !m_row.Text("EmpSSN").empty()) m_person["VendorTaxIdent"].Set(Clean("EmpSSN"));
    }

    void FillEmployee() const {
        if (g_intSDKMajor < 3) m_person["Name"].SetCut(m_row.Text("EmployeeID"));
        if (g_intSDKMajor != 1 && m_row["Status"].Or("1").Text() != "1") m_person["IsActive"].Set(false);
        if (!m_request.isAdd) return;

        SetDate("HiredDate", HireDateOf(m_row));
        SetDate("ReleasedDate", m_row["EmpDateReleased"]);
        FillIdentityNumber();
        if (g_strQBCountry == "UK") m_person["BirthDate"].Set(kPlaceholderBirthDate);
        if (g_intSDKMajor >= 3) m_person["EmployeePayrollInfo/UseTimeDataToCreatePaychecks"].Set("DoNotUseTimeData");
        if (g_intSDKMajor == 2) m_person["EmployeePayrollInfo/IsUsingTimeDataToCreatePaychecks"].Set(false);
    }

    void FillIdentityNumber() const {
        const std::string stored = m_row.Text("EmpSSN");
        if (stored.empty()) {
            if (g_strQBCountry == "UK") m_person["NiNumber"].Set(kPlaceholderNiNumber);
        } else if (FollowsRulesOf("CA")) {
            FillSIN(FormatSIN(RemoveVerticalTabs(stored)));
        } else if (FollowsRulesOf("UK")) {
            SetIfSupported(m_person["NiNumber"], FormatNiNumber(stored));
        } else if (const std::optional<std::string> ssn = FormatSSN(stored)) {
            m_person["SSN"].Set(*ssn);
        }
    }

    void FillSIN(const std::string& sin) const {
        if (IsValidSIN(sin)) return SetIfSupported(m_person["SIN"], sin);
        WriteLog(fmt::format(R"("{}" is not a valid Social Insurance Number. EmployeeID = "{}")",
                             MaskIdentityNumber(sin), m_row.Text("EmployeeID")));
    }

    RequestElement m_person;
    const Recordset& m_row;
    StaffRequest m_request;
    bool m_isVendor;
};

}  // namespace

std::string VendorFirstLine(std::string_view company, std::string_view street) {
    return Left(RemoveVerticalTabs(company) + "\r\n" + RemoveVerticalTabs(street), kAddressLineLength);
}

bool IsVendorAddressee(std::string_view line, const Element& vendor, std::string_view heldCompany) {
    return NamesAddressee(line, {vendor.Text("Name"), vendor.Text("CompanyName"), heldCompany});
}

bool VendorStreetsBelow(const Element& vendor, std::string_view heldCompany, std::string_view heldStreet) {
    return HasStreetsBelow(AddressLinesOf(vendor["VendorAddress"]),
                           {vendor.Text("Name"), vendor.Text("CompanyName"), heldCompany}, heldStreet);
}

SentNames NamesSentFor(const HostNames& names, const StaffRequest& request) {
    const NameFields fields = NameFieldsOf(names, request);
    SentNames sent{fields.first.value_or(""), fields.middle.value_or(""), fields.last.value_or(""), {}};
    sent.name =
        request.staff == Staff::Vendor ? fields.name.value_or("") : JoinedName({sent.first, sent.middle, sent.last});
    return sent;
}

std::optional<int> SentAttemptOf(std::string_view quickBooksValue, const HostNames& names, Staff staff,
                                 std::string SentNames::*part) {
    if (quickBooksValue == NamesSentFor(names, {staff, false}).*part) return 0;
    return PartSent(names, staff, part).AttemptOf(quickBooksValue);
}

bool HoldsAddsNumber(const Element& record, const HostNames& names, Staff staff) {
    if (names.nameAttempt.value_or(0) == 0) return false;
    return std::ranges::any_of(kNameParts, [&](const auto& field) {
        const SentName sent = PartSent(names, staff, field.second);
        const std::string numbered = sent.At(*names.nameAttempt);
        return numbered != sent.At(0) && record.Text(field.first) == numbered;
    });
}

std::string FetchedName(std::string_view quickBooksName, std::size_t width, int attempt) {
    // Cut once at the end, a name is what each attempt would have cut it to: the numbers stay in front.
    return Left(PiledName(ReplaceJunkChars(quickBooksName), attempt), width);
}

namespace {

/// Kept in PLSTable whatever the settings' mode, as the other links that the library writes there: by the contact's
/// id, the attempt at which the fetch found the name free, then "/" and QuickBooks' name that it numbered.
constexpr std::string_view kNumberedOnFetch = "QBNUMBEREDNAME";
constexpr char kAfterAttempt = '/';

/// More numbers than any fetch piles in front of a name.
constexpr int kMaxPiledAttempts = 100;

/// An earlier version's fetch numbered a person so as well, but wrote nothing down. A person linked by an earlier
/// version, whose name piles numbers in front of QuickBooks' name while another contact, an employee, has QuickBooks'
/// name, is taken to hold such a number: else the host would hold an employee and a vendor of one name.
bool IsNumberedOnEarlierFetch(Connection& db, const HostNames& host, std::string_view quickBooksName,
                              std::size_t width) {
    if (host.nameAttempt || host.contactName.empty() || host.contactName.front() < '0' ||
        host.contactName.front() > '9')
        return false;
    const std::string name = FetchedName(quickBooksName, width, 0);
    for (int attempt = 1; attempt < kMaxPiledAttempts; ++attempt) {
        const std::string piled = FetchedName(quickBooksName, width, attempt);
        if (piled == host.contactName) {
            return db.Exists(
                Sql{"select contact_name from contact where contact_type='Employee' AND contact_name = ? AND "
                    "contact_id <> ?;",
                    name, host.contactId});
        }
        if (piled.size() > host.contactName.size()) break;
    }
    return false;
}

}  // namespace

void RecordNumberedOnFetch(Connection& db, std::string_view contactId, int attempt, std::string_view quickBooksName) {
    WriteTableSetting(db, kNumberedOnFetch, contactId, fmt::format("{}{}{}", attempt, kAfterAttempt, quickBooksName));
}

bool IsNumberedOnFetch(Connection& db, const HostNames& host, std::string_view quickBooksName, std::size_t width) {
    if (host.contactId.empty()) return false;
    const std::string recorded = ReadTableSetting(db, kNumberedOnFetch, host.contactId);
    const std::size_t after = recorded.find(kAfterAttempt);
    if (recorded.empty()) return IsNumberedOnEarlierFetch(db, host, quickBooksName, width);
    if (after == std::string::npos) return false;
    int attempt = 0;
    if (std::from_chars(recorded.data(), recorded.data() + after, attempt).ptr != recorded.data() + after) return false;
    // Either side's rename is a name that somebody typed.
    return Trim(quickBooksName) == recorded.substr(after + 1) &&
           host.contactName == FetchedName(quickBooksName, width, attempt);
}

std::string NamesOfRow(const Recordset& row) {
    return JoinNames({row.Text("EmpFName"), row.Text("EmpMI"), row.Text("EmpLName"), row.Text("EmpName")});
}

StaffRequest ModifyRequest(Staff staff, const Element& record, const Recordset& row,
                           const std::optional<NameAttempt>& add) {
    return {staff,
            false,
            0,
            &record,
            add ? std::optional(add->attempt) : std::nullopt,
            KeepsQuickBooksNames(add, NamesOfRow(row))};
}

void LeaveQuickBooksNames(RequestElement person) {
    for (const auto& field : kNameParts) {
        if (person[field.first].IsSet()) person[field.first].Unset();
    }
}

Value HireDateOf(const Recordset& row) {
    // The send query has it from the contact's stamp of creation.
    return row.IsNull("EmpDateHired") ? Value() : Value(LocalDateOfStamp(row["EmpDateHired"].Date()));
}

void AssignEmployeeFldValues(RequestElement person, const Recordset& row, const StaffRequest& request, Connection& db) {
    Filler(person, row, request).Fill(db);
}

}  // namespace plqb
