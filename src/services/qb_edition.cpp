/*
 * Finds the running QuickBooks edition by querying the host as each country in turn until one is
 * accepted, then stores the country, host version and message version in globals that later
 * requests are built from.
 */
#include "services/qb_edition.h"

#include <optional>

#include "platform/qbxml/response.h"
#include "services/errors.h"
#include "services/state.h"
#include "ui/messages.h"

namespace plqb {
namespace {

/// Nothing when QuickBooks is not that country's edition.
std::optional<Response> QueryHost(SessionManager& manager, const std::string& country) {
    try {
        return ResponseSet::Parse(manager.QueryHost(country, {3, 0})->ToXml()).At(0);
    } catch (const Error& error) {
        // Only these two errors mean "try the next country"; any other ends the search in the
        // caller's catch block.
        if (error.Number() != errors::kVersionNotSupported && error.Number() != errors::kCountryNotValid) throw;
        return std::nullopt;
    }
}

QBVersion MessageVersionFor(int hostVersion) {
    if (hostVersion >= 13) return {3, 0};
    // Version 12 gives 2.0 for Canada and 2.1 elsewhere. Versions not listed, such as 11, fall
    // through to the box and 1.0.
    if (hostVersion == 12) return {2, g_strQBCountry == "CA" ? 0 : 1};
    if (hostVersion == 10) return {1, 1};
    MsgBox("GetQBEditionAndVersion() - Undefined version. Using the default values, i.e. 1, 0");
    return {1, 0};
}

void AdoptEdition(const std::string& country, const Element& host) {
    // Must be set before MessageVersionFor is called, which reads it.
    g_strQBCountry = country;
    g_intQBHostVer = static_cast<std::int16_t>(host.Get("MajorVersion").Int());
    if (host.Has("Country")) g_strQBCountry2008 = host.Text("Country");

    const QBVersion version = MessageVersionFor(g_intQBHostVer);
    g_intSDKMajor = version.major;
    g_intSDKMinor = version.minor;
}

}  // namespace

bool GetQBEditionAndVersion(SessionManager& manager) {
    g_strQBCountry.clear();
    try {
        for (const std::string country : {"US", "CA", "UK", "AU"}) {
            const std::optional<Response> response = QueryHost(manager, country);
            if (!response) continue;
            if (response->IsOk()) {
                AdoptEdition(country, response->Record());
            } else {
                Inform("GetQBEditionAndVersion : " + QBErrorText(*response), "Error");
            }
            // The first country that gets an answer ends the loop, even when that answer is an
            // error status.
            return response->IsOk();
        }
        Inform("GetQBEditionAndVersion : This edition of QuickBooks is not supported", "Error");
    } catch (const Error& error) {
        g_strQBCountry.clear();
        g_intQBHostVer = 0;
        gp_ShowError(error, "GetQBEditionAndVersion");
    }
    return false;
}

}  // namespace plqb
