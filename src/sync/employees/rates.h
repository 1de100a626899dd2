#pragma once

#include <string>
#include <string_view>

#include "platform/database.h"

namespace plqb {

/// The names of a row's two rates.
struct RateColumns {
    std::string_view bill, cost;
};

/// How the user wants the rates of imported staff set. The numbers are read as such only when they are used.
struct RateSettings {
    std::string defaultBillRate;
    std::string defaultCostRate;
    bool fromPayroll = false;
    std::string multiplier;  ///< from the payroll rate to the bill rate

    static RateSettings Read();

    void SetDefaults(Recordset& row, RateColumns columns) const;
    void SetFromPayroll(Recordset& row, RateColumns columns, Currency payrollRate) const;
};

}  // namespace plqb
