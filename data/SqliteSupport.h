#pragma once

#include "data/SqliteRows.h"

#include <string>

struct sqlite3;

// Pieces shared by the two database managers. Every function accepts a null connection and
// reports SQLITE_MISUSE for it.
namespace sqlite_support {

// Opens (creating if absent) the database file at path. On failure *connection is null and the
// half-opened handle is released. Returns SQLite's result code.
int openFile(const std::string& path, sqlite3** connection);

// Closes *connection if open and sets it to null.
void close(sqlite3** connection);

// Runs every statement of sql with sqlite3_exec and no row callback. Returns the result code.
int execute(sqlite3* connection, const std::string& sql);

// Runs sql with sqlite3_exec, handing each row to callback(&rows, ...). Returns the rows
// collected, also those delivered before an error.
SqliteRows collectRows(sqlite3* connection, const std::string& sql,
                       int (*callback)(void*, int, char**, char**));

// Row callback body: appends one row to *rows, NULL values as empty text, the first of two equal
// column names winning. Returns 0 to go on, non-zero (stop) if the row could not be stored.
int appendRow(SqliteRows* rows, int columnCount, char** values, char** names);

// Runs sql with sqlite3_get_table and stores its result code in *result. Returns -1 on failure,
// 0 when there is no row, otherwise leadingInt() of the first value of the first row.
int queryFirstInt(sqlite3* connection, const std::string& sql, int* result);

// The int at the start of text: leading blanks and one sign accepted, then decimal digits;
// 0 without digits (or for null), clamped to the int range.
int leadingInt(const char* text);

} // namespace sqlite_support
