#pragma once

// The special items: QuickBooks items that invoice lines name and the host has no record of. Company files hold these
// names, odd blanks and all.

#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/qbxml/response.h"

namespace plqb {

inline constexpr std::string_view kBasicServicesItem = "Basic Services";
inline constexpr std::string_view kAdjustmentItem = "Adjustment";
inline constexpr std::string_view kExpenseItem = "PLExpenseAmt";
inline constexpr std::string_view kDiscountItem = "PLInvDiscount";
inline constexpr std::string_view kMiscItem = "PL-DPE-DSE-MiscAmt";
inline constexpr std::string_view kMainServiceTaxItem = "PLMainServiceTaxAmt";
inline constexpr std::string_view kMainExpenseTaxItem = "PLMainExpenseTaxAmt";
inline constexpr std::string_view kFixedFeeItem = "PLFixedFee";

/// "GX" in the Girdlex edition, else "PL". Only some of the names follow it.
std::string EditionPrefix();

std::string LateFeeItem();

/// For a slip whose job code or expense code has no item of its own.
std::string FallbackItem();

/// Adds the special items. False, after a box, unless QuickBooks takes or has the first of them. A company job code
/// that stood for a special item that QuickBooks has lost stands for the one added in its place, and on the qbXML way
/// also its row in the older table `Activity`.
bool ValidateInvRelatedItems(Connection& db);
bool ValidateInvRelatedItems_QBXML(Connection& db);

/// The text for an invalid reference, which sends the user to `settings` for a valid account.
std::string InvalidAccountText(const Response& response, std::string_view settings);

}  // namespace plqb
