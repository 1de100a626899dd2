#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sandbox/database/types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plqb::sandbox {

struct Outcome {
    std::vector<Row> rows;
    int rowsAffected = 0;
    std::int64_t insertedRowKey = 0;
};

/// SQLite itself, with the collation and the functions (convert, store, divide) that translated statements use.
///
/// Keys are stored braced and in capitals, dates as "yyyy-mm-dd hh:mm:ss", bits as 0 and 1, and money as the double
/// nearest to its four decimals, which is exact below a hundred thousand million.
class Engine {
public:
    struct Release {
        void operator()(sqlite3* database) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    using Prepared = std::unique_ptr<sqlite3_stmt, Release>;

    /// An empty path opens a database in memory.
    explicit Engine(const std::string& path);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void RunScript(const std::string& sql);
    Prepared Prepare(const std::string& sql);
    Outcome Run(const Prepared& statement, std::span<const Value> values, std::span<const Column> columns);

    [[nodiscard]] bool InTransaction() const;
    [[nodiscard]] std::int64_t FullScanSteps() const { return m_fullScanSteps; }

private:
    void Check(int status);

    std::unique_ptr<sqlite3, Release> m_database;
    std::optional<Error> m_raised;  ///< by one of our functions: an exception cannot pass through SQLite
    std::int64_t m_fullScanSteps = 0;
};

}  // namespace plqb::sandbox
