#pragma once

#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/system.h"

namespace plqb::sandbox {

/// One row of the host database.
struct HostRow {
    SqlName table = "";
    SqlName keyColumn = "";
    std::string key;
};

/// Plays the host application: enters rows as its screens would, and looks at them again.
///
/// Each `Add...` makes a complete, active record that was last changed now and has no link; `columns` go on top of
/// that.
class Office {
public:
    Office(Connection connection, System& system) : db(std::move(connection)), m_system(system) {}

    Connection db;

    /// With a billing address.
    HostRow AddClient(std::string_view name, Assignments columns = {}, Assignments address = {});

    /// With its address, its contact and its billing options.
    HostRow AddProject(const HostRow& client, std::string_view name, Assignments columns = {});
    HostRow AddPhase(const HostRow& project, std::string_view name, Assignments columns = {});

    /// The row in user_table, with a contact, a mailing address and a user_hr row.
    HostRow AddEmployee(std::string_view firstName, std::string_view lastName, Assignments columns = {});

    /// A contact with a mailing address, whose link is QB_ID. Contacts of its type are made vendors in the settings
    /// table.
    HostRow AddVendor(std::string_view name, Assignments columns = {});

    HostRow AddJobCode(std::string_view description, Assignments columns = {});
    HostRow AddProjectJobCode(const HostRow& project, const HostRow& jobCode, Assignments columns = {});
    HostRow AddAccountCode(std::string_view name, Assignments columns = {});

    /// For the contact's first address.
    HostRow AddCommunication(const HostRow& contact, std::string_view typeId, std::string_view description);

    /// Any other row. Its key is a new GUID unless the columns name one.
    HostRow Add(SqlName table, SqlName keyColumn, Assignments columns, Assignments more = {});

    void Change(const HostRow& row, Assignments columns);

    /// The row as it is now. Raises when it is gone.
    Recordset Read(const HostRow& row);
    std::string LinkOf(const HostRow& row) { return Read(row).Text("QBLinkID"); }

    /// The one row of the table with that link. Raises when there is none, or several.
    Recordset Linked(SqlName table, std::string_view link);

    int Count(SqlName table);

    /// Writes a row of the settings table; the name is the section, "_" and the key.
    void SetSetting(std::string_view name, std::string_view value);
    std::string Setting(std::string_view name);

private:
    HostRow AddContact(std::string_view name, std::string_view type, Assignments columns);

    /// Now, as the host stamps what it writes: in UTC.
    [[nodiscard]] DateTime Stamp() const;

    System& m_system;
};

}  // namespace plqb::sandbox
