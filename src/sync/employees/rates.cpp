#include "sync/employees/rates.h"

#include "services/settings.h"

namespace plqb {

RateSettings RateSettings::Read() {
    RateSettings settings{.defaultBillRate = ReadSetting("QBGET_", "Employees(QB)_DefaultBR", "1"),
                          .defaultCostRate = ReadSetting("QBGET_", "Employees(QB)_DefaultCR", "1"),
                          .fromPayroll = IsOptionOn("QBGET_", "Employees(QB)_chkBillRate")};
    if (settings.fromPayroll) settings.multiplier = ReadSetting("QBGET_", "Employees(QB)_DefaultCRM", "1");
    return settings;
}

void RateSettings::SetDefaults(Recordset& row, RateColumns columns) const {
    row.Set(columns.bill, Value(defaultBillRate).Money());
    row.Set(columns.cost, Value(defaultCostRate).Money());
}

void RateSettings::SetFromPayroll(Recordset& row, RateColumns columns, Currency payrollRate) const {
    // Nobody earns more than this in an hour, so it is a year's salary.
    constexpr Currency kHighestHourlyRate = 1000;
    constexpr double kHoursInYear = 2080;

    double hourly = payrollRate.ToDouble() / (payrollRate > kHighestHourlyRate ? kHoursInYear : 1);
    if (hourly == 0) hourly = 1;
    row.Set(columns.bill, Currency::FromDouble(Value(multiplier).Double() * hourly));
    row.Set(columns.cost, Currency::FromDouble(hourly));
}

}  // namespace plqb
