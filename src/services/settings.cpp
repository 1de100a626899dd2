#include "services/settings.h"

#include <fmt/core.h>

#include "platform/platform.h"
#include "platform/text.h"
#include "services/connection.h"
#include "services/errors.h"
#include "services/state.h"

namespace plqb {
namespace {

/// A section that ends in an underscore gives two in a row, and stored rows are named so.
std::string ParamName(std::string_view section, std::string_view key) {
    return fmt::format("{}_{}", section, key);
}

Sql SelectParam(std::string_view name) {
    return Sql{"SELECT ParamValue FROM PLSTable WHERE ParamName = ?", name};
}

}  // namespace

std::string ReadTableSetting(Connection& db, std::string_view section, std::string_view key) {
    return Trim(db.Scalar(SelectParam(ParamName(section, key))).Text());
}

void WriteTableSetting(Connection& db, std::string_view section, std::string_view key, std::string_view value) {
    const std::string name = ParamName(section, key);
    if (db.Exists(SelectParam(name))) {
        db.Execute(Sql{"UPDATE PLSTable SET ParamValue = ? WHERE ParamName = ?;", NullIfEmpty(value), name});
    } else {
        db.Execute(Sql{"INSERT INTO PLSTable (ParamValue ,ParamName) VALUES (?, ?);", NullIfEmpty(value), name});
    }
}

std::string gf_ReadSettings(std::string_view section, std::string_view key, const std::string& iniPath,
                            std::string_view fallback) {
    if (!g_blnUseKXSTable) {
        return TheSystem().ReadIni(iniPath, std::string(section), std::string(key)).value_or(std::string(fallback));
    }
    const std::string value = ReadTableSetting(*SharedConnection(), section, key);
    return value.empty() ? std::string(fallback) : value;
}

bool gf_WriteSettings(std::string_view section, std::string_view key, std::string_view value,
                      const std::string& iniPath) {
    return OrReport({"gf_WriteSettings"}, false, [&] {
        if (g_blnUseKXSTable) {
            WriteTableSetting(*SharedConnection(), section, key, value);
        } else {
            TheSystem().WriteIni(iniPath, std::string(section), std::string(key), std::string(value));
        }
        return true;
    });
}

std::string ReadSetting(std::string_view section, std::string_view key, std::string_view fallback) {
    return gf_ReadSettings(section, key, g_strKXSettingsPath, fallback);
}

bool WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
    return gf_WriteSettings(section, key, value, g_strKXSettingsPath);
}

bool IsOptionOn(std::string_view section, std::string_view key) {
    return Value(ReadSetting(section, key, "0")).Int() != 0;
}

std::string gf_GetRegSetting(std::string_view application, std::string_view section, std::string_view name,
                             std::string_view fallback) {
    const std::string key = fmt::format(R"(SOFTWARE\Korvex\{}\{})", application, Trim(section));
    const std::optional<std::string> value = TheSystem().ReadRegistry(key, Trim(name));
    return value ? Trim(*value) : std::string(fallback);
}

void LoadPayrollActivitySettings() {
    const auto load = [](std::string_view name, std::string_view fallback) {
        const std::string code = gf_GetSQLValue(SelectParam(name));
        return code.empty() ? std::string(fallback) : code;
    };
    const SharedConnection forAllFour;
    g_strActivityComp = load("ACTIVITY_COMP", "GEN:COMP");
    g_strActivityHol = load("ACTIVITY_HOL", "GEN:HOL");
    g_strActivitySick = load("ACTIVITY_SICK", "GEN:SICK");
    g_strActivityVac = load("ACTIVITY_VAC", "GEN:VAC");
}

}  // namespace plqb
