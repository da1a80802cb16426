#include "data/SqliteSupport.h"

#include <cctype>
#include <climits>
#include <new>

#include <sqlite3.h>

#include "engine/services/Log.h"

namespace sqlite_support {

namespace {

// Says once per file and reason why a database will not work; the file itself is left alone.
void reportUnusable(const std::string& path, const std::string& why) {
    engine::logOnce("sqlite:" + path + ":" + why, "database", "%s cannot be used: %s", path.c_str(), why.c_str());
}

} // namespace

int openFile(const std::string& path, sqlite3** connection) {
    *connection = nullptr;
    sqlite3* opened = nullptr;
    int rc = sqlite3_open(path.c_str(), &opened);
    if (rc != SQLITE_OK) {
        reportUnusable(path, opened ? sqlite3_errmsg(opened) : sqlite3_errstr(rc));
        sqlite3_close(opened); // sqlite3_open hands out a handle even when it fails
        return rc;
    }
    *connection = opened;
    // SQLite reads the file lazily: look at its header now so a file that is no database, or is
    // locked by another program, is reported when it is opened rather than going unnoticed.
    // The statements themselves still answer with their own errors, as before.
    int probe = sqlite3_exec(opened, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (probe != SQLITE_OK) {
        reportUnusable(path, sqlite3_errmsg(opened));
    } else if (sqlite3_db_readonly(opened, "main") == 1) {
        reportUnusable(path, "the file is read-only; nothing can be saved to it");
    }
    return rc;
}

void close(sqlite3** connection) {
    if (*connection == nullptr) return;
    sqlite3_close(*connection);
    *connection = nullptr;
}

int execute(sqlite3* connection, const std::string& sql) {
    if (connection == nullptr) return SQLITE_MISUSE;
    return sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
}

SqliteRows collectRows(sqlite3* connection, const std::string& sql,
                       int (*callback)(void*, int, char**, char**)) {
    SqliteRows rows;
    if (connection != nullptr) sqlite3_exec(connection, sql.c_str(), callback, &rows, nullptr);
    return rows;
}

int appendRow(SqliteRows* rows, int columnCount, char** values, char** names) {
    // The callback runs inside SQLite's C frames: nothing may be thrown through them.
    try {
        SqliteRow row;
        for (int i = 0; i < columnCount; ++i) {
            row.emplace(names[i], values[i] != nullptr ? values[i] : "");
        }
        rows->push_back(std::move(row));
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

int queryFirstInt(sqlite3* connection, const std::string& sql, int* result) {
    if (connection == nullptr) {
        *result = SQLITE_MISUSE;
        return -1;
    }
    char** table = nullptr;
    int rowCount = 0;
    int columnCount = 0;
    *result = sqlite3_get_table(connection, sql.c_str(), &table, &rowCount, &columnCount, nullptr);
    if (*result != SQLITE_OK) {
        sqlite3_free_table(table);
        return -1;
    }
    // The table starts with one row of column names.
    int value = (rowCount > 0 && columnCount > 0) ? leadingInt(table[columnCount]) : 0;
    sqlite3_free_table(table);
    return value;
}

int leadingInt(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit) {
            magnitude = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace sqlite_support
