#pragma once

// The sample office as earlier versions of the library left it: what users have, on both sides, once they upgrade.

namespace plqb {

class OfficeWorld;

/// Plays the first round of the office (`RunOffice`) as an earlier version of the library would have left it, on both
/// sides. Before the round, what the users of such an office typed: a vendor in QuickBooks under a host employee's
/// name, which the round's add of that employee numbers and its fetch of vendors numbers in the host, and a host vendor
/// under another employee's name, which the add numbers in QuickBooks. After it, in the forms that earlier versions
/// wrote:
/// - on the SDK way, the first address line that a vendor's modify wrote: the company and the street joined by CR LF,
///   cut to the line's 41 characters, or the company and CR LF where there is no street;
/// - on the SDK way, "." that a customer's modify wrote into the first line where the host holds no street line, also
///   over the company line that the add wrote there; the company line above the street stays as the add wrote it;
/// - "From QuickBooks" as the reference of every host bill that QuickBooks holds, which every fetch of bills wrote;
/// - no row in `PLSTable` of the bills and the bill lines that a fetch brought, nor of the persons that an add or a
///   fetch numbered;
/// - the lines that slips went out as without their quantity and amount, all of a bill's in the row of its TxnID, cut
///   at the 255 characters that the row holds.
/// Nothing else of either side changes. Gives whether every transfer of the round succeeded.
bool StartAsEarlierVersionsLeftIt(OfficeWorld& world);

/// The two halves of that, for a caller that plays the round itself: what the users typed before it, and what the
/// earlier version wrote after it.
void EnterWhatEarlierUsersTyped(OfficeWorld& world);
void LeaveAsEarlierVersionsWrote(OfficeWorld& world);

}  // namespace plqb
