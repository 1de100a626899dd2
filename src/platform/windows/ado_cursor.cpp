/*
 * Presents an open ADO recordset as a Cursor. Reads hand on what the field holds, while writes
 * first convert the value to the type that the field reports, so a refused value raises before the
 * field is touched. Field objects are looked up by name on first use and kept as long as the
 * cursor, which also shares ownership of the connection. Destruction cancels a pending change,
 * then closes the recordset.
 */
#include "platform/windows/ado_cursor.h"

#include <fmt/core.h>

#include <limits>
#include <map>
#include <utility>

#include "platform/error.h"
#include "platform/guid.h"
#include "platform/windows/ado.h"
#include "platform/windows/wide.h"

namespace plqb::windows {
namespace {

/// OLE DB's number for a value that a column refuses.
constexpr std::int32_t kValueRefused = Hresult(0x80040E21);

/// For a column without a limit some providers report a huge number, others 0 or -1.
int WidthOf(const Dispatch& field) {
    constexpr int kUnlimited = std::numeric_limits<int>::max();
    const std::int64_t size = field.Get(L"DefinedSize").Int();
    // Compared in 64 bits before the cast: 4294967295 counts as unlimited here, but would turn
    // negative as an int.
    return size > 0 && size < kUnlimited ? static_cast<int>(size) : kUnlimited;
}

std::string TextFor(const Dispatch& field, const Value& value) {
    std::string text = value.Text();
    // The width is compared with the widened text, so "é" counts as one although it takes two
    // bytes in UTF-8. A text that is too long is refused, not cut.
    if (const int width = WidthOf(field); std::cmp_greater(Widen(text).size(), width)) {
        throw Error(kValueRefused,
                    fmt::format("The field {} holds at most {} characters.", field.Get(L"Name").Text(), width));
    }
    return text;
}

/// ADO reads a key only in braces.
std::string KeyText(const Value& value) {
    const std::optional<Guid> key = Guid::Parse(value.Text());
    if (!key) throw Error(errors::kTypeMismatch, "Type mismatch");
    return key->ToText();
}

/// The value in the field's own type. Left to ADO, text would become a number or a date, and those text, by the user's
/// regional settings.
Value ConvertFor(const Dispatch& field, const Value& value) {
    // Null must leave before the switch, because the numeric, Boolean and date conversions raise
    // an error for it.
    if (value.IsNull()) return value;
    switch (static_cast<ado::Type>(field.Get(L"Type").Int())) {
        case ado::Type::Boolean: return value.Bool();
        case ado::Type::TinyInt:
        case ado::Type::UnsignedTinyInt:
        case ado::Type::SmallInt:
        case ado::Type::Integer:
        case ado::Type::BigInt: return value.Int();
        case ado::Type::Single:
        case ado::Type::Double: return value.Double();
        case ado::Type::Currency: return value.Money();
        case ado::Type::Decimal:
        // An amount stays a Currency, as a detour through Double could lose its exact decimal
        // digits.
        case ado::Type::Numeric: return std::holds_alternative<Currency>(value.AsVariant()) ? value : value.Double();
        case ado::Type::Date:
        case ado::Type::DBDate:
        case ado::Type::DBTimeStamp: return value.Date();
        case ado::Type::Guid: return KeyText(value);
        case ado::Type::Char:
        case ado::Type::WChar:
        case ado::Type::VarChar:
        case ado::Type::VarWChar:
        case ado::Type::LongVarChar:
        case ado::Type::LongVarWChar: return TextFor(field, value);
    }
    // Field types without a case, such as binary ones, get the value unconverted.
    return value;
}

class AdoCursor final : public Cursor {
public:
    AdoCursor(Dispatch recordset, std::shared_ptr<const Dispatch> connection)
        : m_connection(std::move(connection)), m_rows(std::move(recordset)), m_fields(m_rows.Object(L"Fields")) {}

    // Each step ignores its own errors, so a failed cancel does not keep Close from being tried
    // and nothing is raised from the destructor.
    ~AdoCursor() override {
        // ADO refuses to close over a pending change.
        IgnoringErrors([&] { CancelUpdate(); });
        IgnoringErrors([&] { m_rows.Call(L"Close"); });
    }

    [[nodiscard]] int RecordCount() const override { return static_cast<int>(m_rows.Get(L"RecordCount").Int()); }
    [[nodiscard]] bool Eof() const override { return m_rows.Get(L"EOF").Bool(); }

    void MoveFirst() override {
        // ADO raises an error for MoveFirst on an empty recordset, so one that is already at its
        // end is left alone.
        if (RecordCount() > 0) {
            m_rows.Call(L"MoveFirst");
        } else if (!Eof()) {
            MoveNext();  // off the last row, which was deleted
        }
    }

    void MoveNext() override { m_rows.Call(L"MoveNext"); }

    [[nodiscard]] bool HasField(std::string_view column) const override {
        // A successful look-up also stores the field for later calls. Any error during it counts
        // as a missing field.
        return IgnoringErrors([&] { Field(column); });
    }

    [[nodiscard]] Value Get(std::string_view column) const override { return Field(column).Get(L"Value"); }
    // ADO counts fields from 0. This path does not use the stored fields.
    [[nodiscard]] Value GetAt(int position) const override { return m_fields.Object(L"Item", position).Get(L"Value"); }
    [[nodiscard]] int DefinedSize(std::string_view column) const override { return WidthOf(Field(column)); }

    void Set(std::string_view column, const Value& value) override {
        const Dispatch& field = Field(column);
        field.Put(L"Value", ConvertFor(field, value));
    }

    void AddNew() override { m_rows.Call(L"AddNew"); }
    void Update() override { m_rows.Call(L"Update"); }

    void CancelUpdate() override {
        // Eof comes first, since past the last row there is no current record whose EditMode could
        // be read. The mask is 1 | 2 = 3, so an unchanged row (0) and a deleted one (4) are not
        // pending.
        const bool pending = !Eof() && (m_rows.Get(L"EditMode").Int() & (ado::kEditInProgress | ado::kEditAdd)) != 0;
        if (pending) m_rows.Call(L"CancelUpdate");
    }

    void Delete() override { m_rows.Call(L"Delete"); }

private:
    /// A field follows the current row, so it is looked up only once.
    const Dispatch& Field(std::string_view column) const {
        auto known = m_knownFields.find(column);
        // An unknown column raises an error in Object, before emplace runs, so no entry is left
        // behind for it.
        if (known == m_knownFields.end()) known = m_knownFields.emplace(column, m_fields.Object(L"Item", column)).first;
        return known->second;
    }

    // The order of these members matters. m_fields is initialised from m_rows, and destruction
    // runs upwards, so the recordset is released before the connection, which may close at its
    // last release.
    std::shared_ptr<const Dispatch> m_connection;
    Dispatch m_rows;
    Dispatch m_fields;
    // Mutable because const reads fill it. A map's nodes stay in place, so a reference from Field
    // outlives later insertions, and std::less<> finds a string_view without building a string.
    mutable std::map<std::string, Dispatch, std::less<>> m_knownFields;
};

}  // namespace

std::unique_ptr<Cursor> MakeAdoCursor(Dispatch recordset, std::shared_ptr<const Dispatch> connection) {
    return std::make_unique<AdoCursor>(std::move(recordset), std::move(connection));
}

}  // namespace plqb::windows
