#include "platform/windows/ado_database.h"

#include <utility>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/windows/ado.h"
#include "platform/windows/ado_cursor.h"
#include "platform/windows/dispatch.h"
#include "platform/windows/wide.h"

namespace plqb::windows {
namespace {

/// The longest text that goes as an ordinary parameter. Only a longer one goes as long text, which cannot be compared.
std::size_t ShortTextLimit(std::string_view provider) {
    const std::string name = ToUpper(provider);
    return name.starts_with("MICROSOFT.JET.") || name.starts_with("MICROSOFT.ACE.") ? 255 : 4000;
}

struct ParameterType {
    ado::Type type;
    std::size_t size = 0;
};

ParameterType ParameterTypeOf(const Value& value, std::size_t shortTextLimit) {
    const Value::Variant& held = value.AsVariant();
    if (std::holds_alternative<bool>(held)) return {ado::Type::Boolean};
    if (std::holds_alternative<double>(held)) return {ado::Type::Double};
    if (std::holds_alternative<Currency>(held)) return {ado::Type::Currency};
    if (std::holds_alternative<DateTime>(held)) return {ado::Type::Date};
    if (const auto* number = std::get_if<std::int64_t>(&held)) {
        return {std::in_range<LONG>(*number) ? ado::Type::Integer : ado::Type::BigInt};
    }
    // One size for all short texts: ADO refuses a size of 0, and the server keeps a plan for each size that it sees.
    const std::size_t length = Widen(value.Text()).size();
    if (length <= shortTextLimit) return {ado::Type::VarWChar, shortTextLimit};
    return {ado::Type::LongVarWChar, length};
}

/// The statement with the keyword NULL for each mark whose value is Null. A parameter would need a type, and there is
/// none that every server converts to keys, dates, money and text alike.
std::string WithNullsSpelledOut(const Sql& statement) {
    std::string text;
    std::size_t marks = 0;
    bool quoted = false;
    for (const char c : statement.Text()) {
        if (c == '\'') quoted = !quoted;
        if (c == '?' && !quoted && statement.Values().at(marks++).IsNull()) {
            text += " NULL ";
        } else {
            text += c;
        }
    }
    return text;
}

/// Closes the connection when its driver and all its cursors are gone.
std::shared_ptr<const Dispatch> ClosingAtLastUse(const Dispatch& connection) {
    return {new Dispatch(connection), [](const Dispatch* open) {
                IgnoringErrors([&] { open->Call(L"Close"); });
                delete open;
            }};
}

class AdoDriver final : public Driver {
public:
    explicit AdoDriver(const Dispatch& connection)
        : m_connection(ClosingAtLastUse(connection)), m_provider(connection.Get(L"Provider").Text()) {}

    ~AdoDriver() override {
        if (m_inTransaction) IgnoringErrors([&] { RollbackTrans(); });
    }

    [[nodiscard]] std::string Provider() const override { return m_provider; }

    int Execute(const Sql& statement) override {
        Variant affected;
        Command(statement).Call(L"Execute", &affected, Variant::Missing(), ado::kCmdText | ado::kExecuteNoRecords);
        return static_cast<int>(ToValue(affected.Raw()).Or(0).Int());
    }

    std::unique_ptr<Cursor> Open(const Sql& query, Lock lock) override {
        Dispatch rows = Dispatch::Create("ADODB.Recordset");
        rows.Put(L"CursorLocation", ado::kUseClient);
        // The command brings its connection along, and ADO refuses to be told a second time.
        rows.Call(L"Open", Command(query), Variant::Missing(), ado::kOpenStatic,
                  lock == Lock::ReadOnly ? ado::kLockReadOnly : ado::kLockOptimistic);
        return MakeAdoCursor(std::move(rows), m_connection);
    }

    void BeginTrans() override {
        m_connection->Call(L"BeginTrans");
        m_inTransaction = true;
    }

    void CommitTrans() override {
        m_connection->Call(L"CommitTrans");
        m_inTransaction = false;
    }

    void RollbackTrans() override {
        m_inTransaction = false;
        m_connection->Call(L"RollbackTrans");
    }

private:
    [[nodiscard]] Dispatch Command(const Sql& statement) const {
        Dispatch command = Dispatch::Create("ADODB.Command");
        command.Put(L"CommandType", ado::kCmdText);
        command.Put(L"CommandText", WithNullsSpelledOut(statement));
        const Dispatch parameters = command.Object(L"Parameters");
        for (const Value& value : statement.Values()) {
            if (value.IsNull()) continue;
            const auto [type, size] = ParameterTypeOf(value, ShortTextLimit(m_provider));
            parameters.Call(L"Append", command.Object(L"CreateParameter", "", static_cast<int>(type), ado::kParamInput,
                                                      size, value));
        }
        // Last, so that ADO cannot ask the server to describe the parameters. By reference, since a plain assignment
        // would open a second connection, outside this one's transaction.
        command.PutRef(L"ActiveConnection", *m_connection);
        return command;
    }

    std::shared_ptr<const Dispatch> m_connection;
    std::string m_provider;
    bool m_inTransaction = false;
};

}  // namespace

std::unique_ptr<Driver> AdoDatabase::Connect(const std::string& connectionString,
                                             std::optional<std::chrono::seconds> timeout) {
    const Dispatch connection = Dispatch::Create("ADODB.Connection");
    connection.Put(L"Mode", ado::kModeReadWrite);
    connection.Put(L"CursorLocation", ado::kUseClient);
    connection.Put(L"ConnectionString", connectionString);
    if (timeout) connection.Put(L"ConnectionTimeout", timeout->count());
    connection.Call(L"Open", "", "", "", ado::kOptionUnspecified);
    return std::make_unique<AdoDriver>(connection);
}

}  // namespace plqb::windows
