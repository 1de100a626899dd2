/*
 * Plays ADO's connection, command, parameter and recordset on top of the sandbox's database. A
 * connection string leads to a server shared by file; a command collects parameters and runs its
 * text there, and a recordset turns the answer into a cursor whose fields read and write by
 * column. Calls arrive through StrictObject's dispatch, and what Require throws goes back the same
 * way. Order matters: Mode and CursorLocation are set before a connection opens, and a command
 * needs its connection and type before it runs.
 */
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "platform/text.h"
#include "platform/windows/wide.h"
#include "sandbox/database/server.h"
#include "sandbox/database/snapshot_cursor.h"
#include "sandbox/database/sqlite_database.h"
#include "tests/wine/stand_ins/classes.h"

namespace plqb::stand_ins {
namespace {

using sandbox::Kind;

constexpr std::int32_t kWrongArguments = 3001;
constexpr std::int32_t kNotAllowedNow = 3219;
constexpr std::int32_t kInTransaction = 3246;
constexpr std::int32_t kWrongValue = 3421;
constexpr std::int32_t kSourceHasConnection = 3707;
constexpr std::int32_t kBadParameter = 3708;

/// The variant that goes with each of ADO's data types.
const std::map<int, VARTYPE> kVariantTypes{{2, VT_I2},     {3, VT_I4},     {5, VT_R8},    {6, VT_CY},
                                           {7, VT_DATE},   {11, VT_BOOL},  {20, VT_I8},   {72, VT_BSTR},
                                           {135, VT_DATE}, {202, VT_BSTR}, {203, VT_BSTR}};

// Text splits by width: an unlimited column reports 203, any other 202. Kinds without a case of
// their own report 3. Apart from small integers, a field's number also decides through
// kVariantTypes which variant a write must bring.
int DataTypeOf(const sandbox::Type& type) {
    switch (type.kind) {
        case Kind::Text: return type.width == sandbox::Type::kUnlimited ? 203 : 202;
        case Kind::Guid: return 72;
        case Kind::Bit: return 11;
        case Kind::SmallInt: return 2;
        case Kind::Money: return 6;
        case Kind::Float: return 5;
        case Kind::Date: return 135;
        default: return 3;
    }
}

// The name must match in case and stand at the start of its pair: from "Provider=X;Data
// Source=a.db", asking for "Data Source" gives "a.db". The first match wins, and a missing setting
// looks the same as an empty one.
std::string Setting(std::string_view connectionString, const std::string& name) {
    for (const std::string& pair : Split(connectionString, ";")) {
        if (pair.starts_with(name + '=')) return pair.substr(name.size() + 1);
    }
    return {};
}

// Connections that name the same Data Source share one server for as long as the process lives, so
// they see each other's work. The schema counts only when that server is first made; a later
// connection string with another schema gets the existing server.
std::shared_ptr<sandbox::Server> ServerFor(std::string_view connectionString) {
    const std::string file = Setting(connectionString, "Data Source");
    Require(!file.empty(), errors::kUnspecified, "SQL Server does not exist or access denied.");
    static std::map<std::string, std::shared_ptr<sandbox::Server>> servers;
    if (!servers[file]) {
        std::ostringstream schema;
        // A file that cannot be opened adds nothing to the stream, so the text stays empty and the
        // host's schema is taken.
        schema << std::ifstream(Setting(connectionString, "Schema")).rdbuf();
        servers[file] = std::make_shared<sandbox::Server>(
            std::make_shared<sandbox::Catalog>(schema.view().empty() ? sandbox::HostSchema() : schema.view()), file);
    }
    return servers[file];
}

struct ConnectionObject : StrictObject {
    // The bodies capture plain references and pointers to this object. That holds because the
    // members live inside it, and a counted reference to itself would keep it from ever being
    // deleted.
    ConnectionObject() {
        Setter("Mode", mode);
        Setter("CursorLocation", cursorLocation);
        Setter("ConnectionString", connectionString);
        Setter("ConnectionTimeout", timeout);
        Getter("Provider", [this] { return Setting(connectionString, "Provider"); });
        // The four arguments may be passed but are not read; the properties decide. The defaults,
        // 0 for mode and 2 for cursorLocation, are refused, so a caller has to set both to 3
        // first.
        Method("Open", {{VT_BSTR, VT_BSTR, VT_BSTR, VT_I4}, 4}, [this] {
            Require(mode == 3 && cursorLocation == 3, kWrongArguments, "Not for writing, or not client-side.");
            server = ServerFor(connectionString);
            id = server->Connect();
        });
        // Resetting the pointer marks this connection as closed, which Server() and the
        // recordsets' Rows() test. The server itself lives on in ServerFor's map for the next
        // connection. A second Close raises kObjectClosed.
        Method("Close", {}, [this] {
            Require(!inTransaction, kInTransaction, "Connection object cannot be closed while in a transaction.");
            Server().Disconnect(id);
            server.reset();
        });
        Method("BeginTrans", {}, [this] { Transact(&sandbox::Server::Begin, true); });
        Method("CommitTrans", {}, [this] { Transact(&sandbox::Server::Commit, false); });
        Method("RollbackTrans", {}, [this] { Transact(&sandbox::Server::Rollback, false); });
    }

    sandbox::Server& Server() {
        Require(server != nullptr, errors::kObjectClosed, "Operation is not allowed when the object is closed.");
        return *server;
    }

    // The flag changes only after the step has returned. If a commit raises, the connection still
    // counts as inside the transaction, and Close goes on refusing.
    void Transact(void (sandbox::Server::*step)(sandbox::ConnectionId), bool leavesOneOpen) {
        (Server().*step)(id);
        inTransaction = leavesOneOpen;
    }

    int mode = 0;
    int cursorLocation = 2;
    int timeout = 15;
    std::string connectionString;
    std::shared_ptr<sandbox::Server> server;
    sandbox::ConnectionId id = 0;
    bool inTransaction = false;
};

struct ParameterObject : StrictObject {
    /// Name, type, direction, size and value.
    explicit ParameterObject(const Arguments& given)
        : type(given.Int(1)), size(given.Int(3)), value(windows::ToValue(given[4])) {
        // The type of the value must fit exactly: type 3 wants VT_I4 and type 135 wants VT_DATE.
        // VT_NULL is in no entry of the table, so a null is refused here. A type missing from the
        // table makes at() throw, which Invoke reports as E_UNEXPECTED.
        Require(given.Int(2) == 1, kBadParameter, "Not an input parameter.");
        Require(kVariantTypes.at(type) == given[4].vt, kWrongValue, "The value is not of the parameter's type.");
        if (given[4].vt != VT_BSTR) return;
        // Even an empty text needs a positive size. Length is counted in UTF-16 units, so size 3
        // takes "abc" and refuses "abcd".
        Require(size > 0, kBadParameter, "Parameter object is improperly defined.");
        Require(std::cmp_less_equal(SysStringLen(given[4].bstrVal), size), kWrongValue, "The text is too long.");
    }

    int type;
    int size;
    Value value;
};

struct CommandObject : StrictObject {
    CommandObject() {
        Setter("CommandType", commandType);
        Setter("CommandText", text);
        // Declared for assignment by reference only. A plain property put finds no member of its
        // kind and gets DISP_E_MEMBERNOTFOUND.
        Declare("ActiveConnection", DISPATCH_PROPERTYPUTREF, {{VT_DISPATCH}},
                [this](const Arguments& given) { connection = &given.Object<ConnectionObject>(0); });
        Method("CreateParameter", {{VT_BSTR, VT_I4, VT_I4, VT_I4, VT_VARIANT}},
               [](const Arguments& given) { return new ParameterObject(given); });
        // Each read makes a new collection, but all of them append to the same command. The
        // collection holds a counted pointer, so the command outlives it even if the caller has
        // let go of the command.
        Getter("Parameters", [this] {
            auto* collection = new StrictObject;
            collection->Method("Append", {{VT_DISPATCH}}, [self = ComPtr<CommandObject>(this)](const Arguments& given) {
                self->parameters.emplace_back(&given.Object<ParameterObject>(0));
            });
            return collection;
        });
        // The signature lets all three be left out, but the body asks for more: the second must be
        // absent and the third must be 0x81. The row count is written through the caller's own
        // variant.
        Method("Execute", {{VT_BYREF | VT_VARIANT, VT_VARIANT, VT_I4}, 3}, [this](const Arguments& given) {
            Require(!given.Has(1) && given.Int(2) == 0x81, kWrongArguments, "Not a text that returns no records.");
            *given[0].pvarVal = Variant(Value(Run().outcome.rowsAffected)).Release();
        });
    }

    // Serves both Execute and a recordset's Open. The default commandType of 8 is refused, so it
    // must have been set to 1.
    sandbox::Answer Run() {
        Require(connection && commandType == 1, kWrongArguments, "No connection, or not a text command.");
        // For each size just one of the two text types is accepted. A size of 300 must be 203 when
        // the connection string contains "Jet", since 300 is over 255, and must be 202 otherwise,
        // since it is within 4000.
        const int longestShortText = connection->connectionString.find("Jet") == std::string::npos ? 4000 : 255;
        std::vector<Value> values;
        for (const auto& parameter : parameters) {
            Require(parameter->type != 202 || parameter->size <= longestShortText, kBadParameter, "Invalid precision.");
            Require(parameter->type != 203 || parameter->size > longestShortText, kBadParameter, "Needless long text.");
            // Values go over in the order in which they were appended. The name given to
            // CreateParameter is not kept, so only position ties a value to its place in the text.
            values.push_back(parameter->value);
        }
        return connection->Server().Run(connection->id, text, values);
    }

    int commandType = 8;
    std::string text;
    ComPtr<ConnectionObject> connection;
    std::vector<ComPtr<ParameterObject>> parameters;
};

struct RecordsetObject : StrictObject {
    RecordsetObject() {
        Setter("CursorLocation", cursorLocation);
        Method("Open", {{VT_DISPATCH, VT_VARIANT, VT_I4, VT_I4, VT_I4}, 4},
               [this](const Arguments& given) { Open(given); });
        Method("Close", {}, [this] {
            Require(editMode == 0, kNotAllowedNow, "Operation is not allowed in this context.");
            cursor.reset();
        });
        Getter("RecordCount", [this] { return Value(Rows().RecordCount()); });
        Getter("EOF", [this] { return Value(Rows().Eof()); });
        // The left side of the comma is there for its check: without a current row the property
        // raises instead of giving a mode.
        Getter("EditMode", [this] { return CurrentRow(), Value(editMode); });
        Getter("Fields", [this] { return NewFields(); });
        Method("MoveFirst", {}, [this] {
            Require(Rows().RecordCount() > 0, errors::kNoCurrentRecord, "There are no records.");
            Step(&Cursor::MoveFirst, 0);
        });
        // The second argument of Step is the edit mode to be left behind: 0 for nothing pending, 2
        // for a new row. Mode 1, an edit of an existing row, comes only from setting a field.
        Method("MoveNext", {}, [this] { Step(&Cursor::MoveNext, 0); });
        Method("AddNew", {}, [this] { Step(&Cursor::AddNew, 2); });
        Method("Update", {}, [this] { Step(&Cursor::Update, 0); });
        Method("Delete", {}, [this] { Step(&Cursor::Delete, 0); });
        Method("CancelUpdate", {}, [this] {
            Require(editMode != 0, kNotAllowedNow, "There is nothing to cancel.");
            Step(&Cursor::CancelUpdate, 0);
        });
    }

    /// Source, connection, cursor type and lock type.
    void Open(const Arguments& given) {
        // The source is a command that already has its connection, so the second argument must be
        // left out.
        Require(!given.Has(1), kSourceHasConnection, "Cannot change the ActiveConnection of a Command's Recordset.");
        Require(cursorLocation == 3 && given.Int(2) == 3, kWrongArguments, "Not a client-side static cursor.");
        // Only 1 and 3 are known here; for any other lock type at() throws, and the caller sees
        // E_UNEXPECTED.
        const Lock lock = std::map<int, Lock>{{1, Lock::ReadOnly}, {3, Lock::Optimistic}}.at(given.Int(3));
        auto& command = given.Object<CommandObject>(0);
        sandbox::Answer answer = command.Run();
        query = &answer.translation;
        connection = command.connection;
        cursor = std::make_unique<sandbox::SnapshotCursor>(connection->server, connection->id, std::move(answer), lock);
    }

    /// Closing a connection closes its recordsets.
    Cursor& Rows() {
        Require(cursor && connection->server, errors::kObjectClosed, "The object is closed.");
        return *cursor;
    }

    Cursor& CurrentRow() {
        Require(!Rows().Eof(), errors::kNoCurrentRecord, "Either BOF or EOF is True.");
        return *cursor;
    }

    // As the mode is set last, a step that raises leaves it alone. After a failed Update the edit
    // is still pending, and Close is refused until CancelUpdate or a later step succeeds.
    void Step(void (Cursor::*step)(), int editModeAfter) {
        (Rows().*step)();
        editMode = editModeAfter;
    }

    StrictObject* NewFields() {
        auto* fields = new StrictObject;
        fields->Declare("Item", DISPATCH_PROPERTYGET, {{VT_VARIANT}},
                        [self = ComPtr<RecordsetObject>(this)](const Arguments& index) {
                            // An index that is not text is taken as a position, counted from 0.
                            // For a name, HasField comes first so that an unknown one raises
                            // kNoSuchField; at() alone would surface as E_UNEXPECTED.
                            if (index[0].vt != VT_BSTR) return self->NewField(index.Int(0));
                            Require(self->Rows().HasField(index.Text(0)), errors::kNoSuchField, "No such item.");
                            return self->NewField(static_cast<int>(self->query->positions.at(ToUpper(index.Text(0)))));
                        });
        return fields;
    }

    StrictObject* NewField(int position) {
        Require(std::cmp_less(position, query->columns.size()), errors::kNoSuchField, "No such item.");
        const std::string name = query->columns.at(position).name;
        const int type = DataTypeOf(query->columns.at(position).type);
        // Name and type are copied into the field, so they can be read even after the recordset is
        // closed. Size and value go through this pointer to the live cursor, and raise once it is
        // closed. The value is always that of the row current at the time of the call.
        const ComPtr<RecordsetObject> self(this);

        auto* field = new StrictObject;
        field->Getter("Name", [=] { return name; });
        field->Getter("Type", [=] { return Value(type); });
        field->Getter("DefinedSize", [=] { return Value(self->Rows().DefinedSize(name)); });
        // Small integers leave as a short, to match their type 2. A null skips the cast and stays
        // a null.
        field->Getter("Value", [=] {
            const Value value = self->CurrentRow().GetAt(position);
            return type == 2 && !value.IsNull() ? Variant(static_cast<short>(value.Int())) : Variant(value);
        });
        field->Setter("Value", VT_VARIANT, [=](const Arguments& value) {
            // ADO would convert, but by the user's regional settings.
            const VARTYPE wanted = type == 2 ? VARTYPE{VT_I4} : kVariantTypes.at(type);
            // Only a null or exactly the wanted type passes. A column of type 6 takes VT_CY alone,
            // and a small integer is written as VT_I4 although it is read as a short.
            Require(value[0].vt == VT_NULL || value[0].vt == wanted, kWrongValue, "Not of the field's type.");
            Require(type != 72 || value[0].vt == VT_NULL || value.Text(0).starts_with('{'), kWrongValue, "No braces.");
            self->CurrentRow().Set(name, windows::ToValue(value[0]));
            // Taking the larger number turns 0 into 1 but keeps the 2 of a new row, which stays
            // new however many of its fields are set.
            self->editMode = std::max(self->editMode, 1);
        });
        return field;
    }

    int cursorLocation = 2;
    int editMode = 0;
    ComPtr<ConnectionObject> connection;
    const sandbox::Translation* query = nullptr;
    std::unique_ptr<Cursor> cursor;
};

}  // namespace

// The object starts with a count of zero, so the receiver must take a reference before anything
// releases it. The same goes for the two functions below.
StrictObject* NewConnection() {
    return new ConnectionObject;
}

StrictObject* NewCommand() {
    return new CommandObject;
}

StrictObject* NewRecordset() {
    return new RecordsetObject;
}

}  // namespace plqb::stand_ins
