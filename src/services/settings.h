#pragma once

// Settings are texts under a section and a key. They live in an INI file or, while `g_blnUseKXSTable` is set, in the
// host table PLSTable under the name section_key. Nothing is cached.

#include <string>
#include <string_view>

#include "platform/database.h"

namespace plqb {

/// Raises when the table cannot be read. In the table an empty value counts as missing; in the file it does not.
std::string gf_ReadSettings(std::string_view section, std::string_view key, const std::string& iniPath,
                            std::string_view fallback);

/// False after a failure, which has been reported.
bool gf_WriteSettings(std::string_view section, std::string_view key, std::string_view value,
                      const std::string& iniPath);

/// The same two with the host's own settings file, which is what nearly every caller wants.
std::string ReadSetting(std::string_view section, std::string_view key, std::string_view fallback = {});
bool WriteSetting(std::string_view section, std::string_view key, std::string_view value);

/// Whether an option of the host's screens is set to any number but 0. Raises when it is not a number.
bool IsOptionOn(std::string_view section, std::string_view key);

/// In the table wherever the other settings are, and on the caller's connection, so that they can be part of its
/// transaction. A missing value reads as empty. These raise.
std::string ReadTableSetting(Connection& db, std::string_view section, std::string_view key);
void WriteTableSetting(Connection& db, std::string_view section, std::string_view key, std::string_view value);

/// A value of the current user under SOFTWARE\Korvex\<application>\<section>.
std::string gf_GetRegSetting(std::string_view application, std::string_view section, std::string_view name,
                             std::string_view fallback);

// The job codes that stand for paid leave.
inline std::string g_strActivityComp;
inline std::string g_strActivityHol;
inline std::string g_strActivitySick;
inline std::string g_strActivityVac;

/// Reads those four, which are in PLSTable wherever the other settings are.
void LoadPayrollActivitySettings();

}  // namespace plqb
