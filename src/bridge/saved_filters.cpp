/*
 * Reads the choices stored for one table and one direction into a SavedFilters. TableSettings
 * builds a setting's name from the table's display name and a suffix, within the section of the
 * direction. ReadFilters asks it for the switches, and reads the ends of a range only when the
 * switch of that range is on. GetSavedFilters wraps this, so that a switch which cannot be read
 * ends in an empty result and not in an exception.
 */
#include "bridge/saved_filters.h"

#include <fmt/core.h>

#include "services/dates.h"
#include "services/errors.h"
#include "services/settings.h"

namespace plqb {
namespace {

std::optional<DateRange> ReadDates(const TableSettings& settings, std::string_view option, std::string_view from,
                                   std::string_view to) {
    if (!settings.IsOn(option)) return std::nullopt;
    return DateRange{ToLocalDate(settings.Read(from)), ToLocalDate(settings.Read(to))};
}

SavedFilters ReadFilters(const TableSettings& settings) {
    // A skipped table needs no further settings, so a bad value in one of them cannot make the
    // reading fail.
    if (settings.IsOn("_ChkSkip")) return {.skip = true};

    SavedFilters filters;
    filters.ignoreLastSync = settings.IsOn("_chkIgnoreLastSync");
    filters.activeOnly = settings.IsOn("_chkActiveOnly");
    // Until the user has chosen, nothing newer is overwritten.
    filters.options.blnOptMostRecent = settings.Read("_OptMostRecent").empty() || settings.IsOn("_OptMostRecent");
    filters.options.blnOptNever = settings.IsOn("_OptNever");
    filters.modified = ReadDates(settings, "_OptDate1b", "_cmbDate1a", "_cmbDate1b");
    filters.transactionDates = ReadDates(settings, "_optFromDate", "_ssdtFrom", "_ssdtTo");
    filters.filterApplied = filters.modified || filters.transactionDates;

    for (std::size_t number = 1; number <= filters.ranges.size(); ++number) {
        // Setting names count from 1 and the array from 0: _cmbFilter3a and _cmbFilter3b land in
        // ranges[2].
        if (!settings.IsOn(fmt::format("_OptFilter{}b", number))) continue;
        filters.ranges[number - 1] = {settings.Read(fmt::format("_cmbFilter{}a", number)),
                                      settings.Read(fmt::format("_cmbFilter{}b", number))};
        filters.filterApplied = true;
    }
    return filters;
}

}  // namespace

TableSettings::TableSettings(Direction direction, enTables table)
    : m_section(SectionOf(direction)),
      m_displayName(GetTableDisplayName(direction == Direction::Send ? Side::Host : Side::QuickBooks, table)) {}

std::string TableSettings::Read(std::string_view suffix, std::string_view fallback) const {
    return ReadSetting(m_section, m_displayName + std::string(suffix), fallback);
}

bool TableSettings::Write(std::string_view suffix, std::string_view value) const {
    return WriteSetting(m_section, m_displayName + std::string(suffix), value);
}

bool TableSettings::IsOn(std::string_view suffix) const {
    // A setting that was never written reads as False, so it counts as off.
    return Value(Read(suffix, "False")).Bool();
}

std::string_view TableSettings::SectionOf(Direction direction) {
    return direction == Direction::Send ? "QBSEND_" : "QBGET_";
}

std::optional<TextRange> SavedFilters::Filter(std::size_t number) const {
    // at() raises for a number outside 1 to 4; 0 wraps round to a huge index and is caught as
    // well.
    const TextRange& range = ranges.at(number - 1);
    return RangeOf(range.from, range.to);
}

std::optional<SavedFilters> GetSavedFilters(Direction direction, enTables table) {
    return OrReport({"GetSavedFilters"}, std::optional<SavedFilters>(),
                    [&] { return ReadFilters(TableSettings(direction, table)); });
}

}  // namespace plqb
