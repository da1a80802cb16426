#pragma once

#include "data/SqliteRows.h"

#include <string>

struct sqlite3;

// Read side of a database file named by the caller in the engine's writable directory.
// SQLite's result code of the last open or count query is kept in getLastResult().
class ResourcesDbSqliteManager {
public:
    ResourcesDbSqliteManager() = default;
    // Callers close the connection first; one still open is closed here.
    ~ResourcesDbSqliteManager();
    ResourcesDbSqliteManager(const ResourcesDbSqliteManager&) = delete;
    ResourcesDbSqliteManager& operator=(const ResourcesDbSqliteManager&) = delete;

    // Opens (creating if absent) the file `name` in the writable directory. name must be a plain
    // file name: one with a path separator, "." or ".." is refused (false, SQLITE_CANTOPEN).
    // A connection still open is closed first.
    bool openSqliteDatebase(const std::string& name);
    // Runs any statement text; returns its rows, also those delivered before an error. The
    // result code is not kept.
    SqliteRows searchData(const std::string& sql);
    // SQLite row callback of searchData; context is the SqliteRows being filled.
    static int searchDataCallback_2(void* context, int columnCount, char** values, char** names);
    // Leading integer of the first value of the first row (for "select count(*) ..."); 0 when
    // there is no row, -1 on failure.
    int searchCount(const std::string& sql);
    void closeDataBase();

    int getLastResult() const { return result_; }

private:
    sqlite3* connection_ = nullptr;
    int result_ = 0;
};
