/*
 * Declares the owning types for an SQLite connection and its prepared statements, with errors
 * reported as exceptions. A Database hands its raw handle to each Statement, which keeps the
 * pointer but does not own the connection, so statements must be destroyed before their database.
 */
#pragma once
#include <cstdint>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

// Thin RAII wrappers over the SQLite C interface. Not thread-safe: the store serialises access.

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parameters count from 1, result columns from 0. Column values may be read only after step() has
// returned true.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, int64_t value);
    // Without this overload an int argument would be ambiguous between int64_t and double.
    Statement &bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, const std::string &value);
    Statement &bindNull(int index);

    // True while a row is available.
    bool step();
    void run(); // step to the end, for writes
    void reset();

    int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Owns the connection. Copying is disabled because two owners would close the same handle.
class Database {
public:
    explicit Database(const std::string &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void exec(const char *sql);
    // Refers to the latest insert on this connection, so read it before anything else can insert.
    int64_t lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }
    int changes() const { return sqlite3_changes(m_db); }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};
