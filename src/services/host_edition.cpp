/*
 * Derives the product name from the edition value in the host database, and the title and log
 * prefix from a product name. The results of `SetHostEdition` live in shared state.
 */
#include "services/host_edition.h"

#include "platform/text.h"
#include "services/connection.h"
#include "services/state.h"

namespace plqb {
namespace {

constexpr std::string_view kPlandrel = "Plandrel";
constexpr std::string_view kGirdlex = "Girdlex";

}  // namespace

void SetHostEdition(std::string productName) {
    g_strAppPrefix = productName == kPlandrel ? "PLQB" : "GXQB";
    g_strAppName = AppNameOf(productName);
    // Moved from last, because both lines above still read `productName`.
    g_varProductName = std::move(productName);
}

std::string gf_GetGXVersion() {
    // Null, no row, a failed query and blanks all end up as the empty text here, hence as "0".
    const std::string version = Trim(gf_GetSQLValue(Sql{"SELECT gx_version FROM qz_client;"}));
    return version.empty() ? "0" : version;
}

std::string ProductNameOfDatabase() {
    return std::string(gf_GetGXVersion() == "0" ? kPlandrel : kGirdlex);
}

std::string AppNameOf(std::string_view productName) {
    return std::string(productName == kPlandrel ? kPlandrel : kGirdlex) + "<->QuickBooks by Korvex Software Inc.";
}

}  // namespace plqb
