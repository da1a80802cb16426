/*
 * Runs caller-written SQL on one database file through a single connection. openSqliteDatebase()
 * comes first, then searches and counts, then closeDataBase(). Opening and counting overwrite
 * result_, while searchData() leaves it alone, so getLastResult() says nothing about a search.
 */
#include "data/ResourcesDbSqliteManager.h"

#include "data/SqliteSupport.h"
#include "engine/services/FileUtils.h"

#include <sqlite3.h>

ResourcesDbSqliteManager::~ResourcesDbSqliteManager() { sqlite_support::close(&connection_); }

bool ResourcesDbSqliteManager::openSqliteDatebase(const std::string& name) {
    sqlite_support::close(&connection_);
    // The name is joined to the writable directory: a path in it could reach any file.
    if (!engine::FileUtils::isPlainFileName(name)) {
        // The previous connection was closed above, so a refused name does not leave the old
        // database in use.
        result_ = SQLITE_CANTOPEN;
        return false;
    }
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    result_ = sqlite_support::openFile(path, &connection_);
    return result_ == SQLITE_OK;
}

SqliteRows ResourcesDbSqliteManager::searchData(const std::string& sql) {
    return sqlite_support::collectRows(connection_, sql, &ResourcesDbSqliteManager::searchDataCallback_2);
}

// Static because SQLite calls a plain function; the rows arrive through context.
int ResourcesDbSqliteManager::searchDataCallback_2(void* context, int columnCount, char** values, char** names) {
    return sqlite_support::appendRow(static_cast<SqliteRows*>(context), columnCount, values, names);
}

int ResourcesDbSqliteManager::searchCount(const std::string& sql) {
    return sqlite_support::queryFirstInt(connection_, sql, &result_);
}

void ResourcesDbSqliteManager::closeDataBase() { sqlite_support::close(&connection_); }
