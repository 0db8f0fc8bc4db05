/*
 * Implements the SQLite wrappers: a statement is prepared in its constructor, bound, stepped and
 * read, then finalized in its destructor. Failures to open, prepare, step or execute become
 * SqliteError with SQLite's own message.
 */
#include "sqlite_db.h"

Statement::Statement(sqlite3 *db, const char *sql)
    : m_db(db)
{
    // When preparing fails, SQLite leaves the statement pointer null, so throwing here leaks
    // nothing although the destructor will not run.
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        throw SqliteError(std::string("prepare failed: ") + sqlite3_errmsg(db) + " in " + sql);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement &Statement::bind(int index, int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
    return *this;
}

Statement &Statement::bind(int index, const std::string &value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so callers may pass temporaries such as
    // std::to_string(id).
    sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement &Statement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SqliteError(std::string("step failed: ") + sqlite3_errmsg(m_db));
}

// The reset at the end lets one statement be bound and run again in a loop.
void Statement::run()
{
    while (step()) { }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // sqlite3_reset alone keeps the old values; after clearing, a parameter that is not bound
    // again is NULL.
    sqlite3_clear_bindings(m_stmt);
}

int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

std::string Statement::text(int column) const
{
    // The text is fetched before its byte count, since fetching may convert the value. NULL gives
    // an empty string; use isNull to tell the two apart.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Database::Database(const std::string &path)
{
    if (sqlite3_open_v2(
            path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the message and must be closed.
        // The message is copied first, because closing frees it.
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw SqliteError("cannot open " + path + ": " + message);
    }
    // Wait up to two seconds for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
}

Database::~Database()
{
    sqlite3_close(m_db);
}

void Database::exec(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copy the message before freeing the buffer that SQLite allocated for it.
        std::string message = error ? error : "unknown";
        sqlite3_free(error);
        throw SqliteError("exec failed: " + message);
    }
}
