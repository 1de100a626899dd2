#pragma once

#include <optional>
#include <string>

#include "platform/quickbooks.h"

namespace plqb::sandbox {

/// Which QuickBooks the company plays.
struct Edition {
    std::string country = "US";  ///< "US", "CA", "UK" or "AU"
    int hostVersion = 23;        ///< the major version in the host's answer
    QBVersion sdkVersion{5, 0};
    std::string companyFile = R"(C:\Books\Office.QBW)";  ///< the one that is open

    /// The country in the host's answer, where it is not the one above: from 2008 on the Canadian and British editions
    /// take US message sets. The empty text leaves the element out.
    std::optional<std::string> reportedCountry;
};

}  // namespace plqb::sandbox
