#include "sync/employees/fields.h"

#include <fmt/core.h>

#include "platform/text.h"
#include "services/cleaning.h"
#include "services/log.h"
#include "services/state.h"
#include "sync/common/contacts.h"
#include "sync/common/links.h"
#include "sync/employees/identity_numbers.h"

namespace plqb {
namespace {

/// First, middle and last name together, without the blanks that QuickBooks puts between them.
constexpr std::size_t kFullNameLength = 38;

constexpr DateTime kPlaceholderBirthDate{1990, 1, 1};

/// What QuickBooks takes in one line of an address.
constexpr std::size_t kAddressLineLength = 41;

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

class Filler {
public:
    Filler(RequestElement person, const Recordset& row, const StaffRequest& request)
        : m_person(person), m_row(row), m_request(request), m_isVendor(request.staff == Staff::Vendor) {}

    void Fill(Connection& db) const {
        FillNames();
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

    void SetDate(std::string_view field, std::string_view column) const {
        if (!m_row.IsNull(column)) m_person[field].Set(m_row[column].Date());
    }

    /// An add cannot do without one.
    [[nodiscard]] std::string FirstName() const {
        std::string name = m_row.Text("EmpFName");
        if (!m_request.isAdd) return name;
        for (const std::string_view column : {"EmpName", "EmpLName"}) {
            if (name.empty() && !IsBlank(m_row.Text(column))) name = m_row.Text(column);
        }
        return NumberedName(name.empty() ? m_row.Text("ContactID") + " - FROM PL" : name, m_request.attempt);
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

    void FillNames() const {
        FillSalutation();
        const RequestElement first = m_person["FirstName"];
        const RequestElement middle = m_person["MiddleName"];
        if (!FirstName().empty()) first.SetCut(RemoveVerticalTabs(FirstName()));
        middle.SetCutIfPresent(Clean("EmpMI"));

        if (m_row.IsNull("EmpLName")) {
            if (!m_isVendor && !first.IsSet()) FillNamesFromContact();
        } else if (m_row.Text("EmpLName") != kMissingData) {
            const std::size_t room = kFullNameLength - CharacterCount(first.Text()) - CharacterCount(middle.Text());
            m_person["LastName"].SetCut(Left(Clean("EmpLName").Text(), room));
        }
    }

    void FillNamesFromContact() const {
        const std::vector<std::string> words = Split(m_row.Text("EmpName"), " ");
        if (!words.empty()) m_person["FirstName"].SetCut(words[0]);
        if (words.size() > 1) m_person["LastName"].SetCut(words[1]);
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
        if (m_request.isAdd) {
            return IsBlank(m_row.Text("EmpName")) ? Clean(m_isVendor ? "EmpCompany" : "EmpStreet")
                                                  : Street("EmpStreet");
        }
        if (!m_isVendor) return m_row["EmpStreet"];
        return m_row.IsNull("EmpCompany") ? Value()
                                          : VendorFirstLine(m_row.Text("EmpCompany"), m_row.Text("EmpStreet"));
    }

    void FillAddress(RequestElement address) const {
        address["Addr1"].SetCutIfPresent(FirstAddressLine());
        address["Addr2"].SetCutIfPresent(Street("EmpStreet2"));
        address["City"].SetCutIfPresent(Clean("EmpCity"));
        address["PostalCode"].SetCutIfPresent(Clean("EmpZip"));

        const std::string state = Clean("EmpState").Text();
        if (m_isVendor) {
            if (!IsBlank(state)) address[StateElement(g_strQBCountry)].SetCut(state);
            if (!m_row.IsNull("EmpCountry")) address["Country"].Set(Left(Clean("EmpCountry").Text(), 13));
        } else if (g_strQBCountry != "UK") {
            address[StateElement(g_strQBCountry)].SetCut(IsBlank(state) ? kNoState : state);
        }
    }

    void FillVendor() const {
        m_person["CompanyName"].SetCutIfPresent(Clean("EmpCompany"));
        m_person["Name"].SetCut(m_request.isAdd ? m_person["FirstName"].Text() : Clean("EmpName").Text());
        if (m_request.isAdd) SetDate("OpenBalanceDate", "EmpDateHired");
        if (g_intSDKMajor >= 3 && !m_row.Text("EmpSSN").empty()) m_person["VendorTaxIdent"].Set(Clean("EmpSSN"));
    }

    void FillEmployee() const {
        if (g_intSDKMajor < 3) m_person["Name"].SetCut(m_row.Text("EmployeeID"));
        if (g_intSDKMajor != 1 && m_row["Status"].Or("1").Text() != "1") m_person["IsActive"].Set(false);
        if (!m_request.isAdd) return;

        SetDate("HiredDate", "EmpDateHired");
        SetDate("ReleasedDate", "EmpDateReleased");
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

void AssignEmployeeFldValues(RequestElement person, const Recordset& row, const StaffRequest& request, Connection& db) {
    Filler(person, row, request).Fill(db);
}

}  // namespace plqb
