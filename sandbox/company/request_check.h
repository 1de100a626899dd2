#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/qbxml/response.h"
#include "sandbox/company/edition.h"

namespace plqb::sandbox::qb {

/// The requests of a document, which must stand in that envelope.
///
/// Raises `kVersionNotSupported` for a header that does not fit the edition, and `kRequestNotParsed` for anything that
/// is malformed, unknown, out of order, missing or against a choice. The versions and countries of single elements are
/// not looked at: the Australian edition takes a mixture of them.
std::vector<Element> ReadRequests(const std::string& qbxml, std::string_view envelope, const Edition& edition);

/// Raises a `Refusal` over the first value of a request, read as above, that is too long or of the wrong form.
void CheckValues(const Element& request, std::string_view envelope);

}  // namespace plqb::sandbox::qb
