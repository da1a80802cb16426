/*
 * Keeps records and per-game character tables in one SQLite file over a single connection.
 * openOrCreateSqliteDatebase() must come first, then a table's create call before its inserts,
 * deletes or lookups. Inserts that carry text bind their values through runBound(); creates,
 * deletes and the liked-character insert go as finished text through run(), and single-number
 * lookups through queryNumber(). All of these leave SQLite's code in result_, so getLastResult()
 * speaks for the latest such statement only. searchData() returns rows and does not touch it.
 */
#include "data/SqliteManager.h"

#include "data/SqliteSupport.h"
#include "engine/services/FileUtils.h"

#include <climits>
#include <initializer_list>
#include <string_view>
#include <variant>

#include <sqlite3.h>

namespace {

// Only the starting value: setDatabaseFile() changes the string held in databaseFileName(), not
// this constant.
const char* const kDatabaseFile = "user_record.db3";

using BoundValue = std::variant<int, std::string_view>;

// Prepares sql and binds values to its parameters in order (ints as integers, text as text),
// then runs it. Returns SQLITE_OK on success, otherwise SQLite's code.
int runBound(sqlite3* connection, const std::string& sql, std::initializer_list<BoundValue> values) {
    // Answered before SQLite is handed a null connection, so an insert on a manager that was never
    // opened returns false and keeps this code.
    if (connection == nullptr) return SQLITE_MISUSE;
    sqlite3_stmt* statement = nullptr;
    // The -1 makes SQLite read up to the terminating NUL. With no tail pointer, only the first
    // statement in the text is compiled and anything after its semicolon is ignored, so pass one
    // statement per call.
    int rc = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        // A failed prepare leaves statement null, and finalizing null does nothing.
        sqlite3_finalize(statement);
        return rc;
    }
    // SQLite numbers parameters from 1. For insertFont(7, 2, path), 7 goes to the first ?, 2 to
    // the second and path to the third. One value too many gives SQLITE_RANGE; a ? left without a
    // value is stored as NULL.
    int index = 1;
    for (const BoundValue& value : values) {
        if (const int* number = std::get_if<int>(&value)) {
            rc = sqlite3_bind_int(statement, index, *number);
        } else {
            std::string_view text = std::get<std::string_view>(value);
            // sqlite3_bind_text takes the length as an int, so a longer text is refused before the
            // cast could change its size. Passing the length matters because a string_view need
            // not end in NUL. SQLITE_TRANSIENT makes SQLite copy the bytes, so the statement does
            // not depend on the caller's buffer.
            rc = text.size() > INT_MAX
                     ? SQLITE_TOOBIG
                     : sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                         SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            // Each exit after prepare must finalize, since a statement left alive can keep the
            // connection from closing.
            sqlite3_finalize(statement);
            return rc;
        }
        ++index;
    }
    // One step runs an insert to its end, as it delivers no rows.
    rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    // SQLITE_DONE becomes SQLITE_OK so that callers test for one success value. A statement that
    // delivers a row would end here with SQLITE_ROW and count as failed, so queries do not belong
    // in this function.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace

std::string changeIntToString(int value) { return std::to_string(value); }

namespace {
// The one copy of the name, shared by all managers. It is built on the first call, so it is ready
// whenever it is asked for, and returned by reference so that the setter can write to it.
std::string& databaseFileName() {
    static std::string name = kDatabaseFile;
    return name;
}
} // namespace

// Takes effect at the next openOrCreateSqliteDatebase(); a connection already open stays on its
// old file.
void SqliteManager::setDatabaseFile(const std::string& name) { databaseFileName() = name; }

// Refers to the shared string itself, so a later setDatabaseFile() shows through it. Copy it to
// remember the old name.
const std::string& SqliteManager::databaseFile() { return databaseFileName(); }

SqliteManager::~SqliteManager() { sqlite_support::close(&connection_); }

bool SqliteManager::openOrCreateSqliteDatebase() {
    sqlite_support::close(&connection_);
    // Nothing is put between the two parts, so the writable path has to end with a separator.
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + databaseFileName();
    result_ = sqlite_support::openFile(path, &connection_);
    return result_ == SQLITE_OK;
}

void SqliteManager::closeDataBase() { sqlite_support::close(&connection_); }

SqliteRows SqliteManager::searchData(const std::string& sql) {
    return sqlite_support::collectRows(connection_, sql, &SqliteManager::searchDataCallback1);
}

// Static because SQLite calls back a plain function without an object. The context must point to a
// SqliteRows, as the cast is unchecked, and the returned code goes back to SQLite, where non-zero
// stops the query.
int SqliteManager::searchDataCallback1(void* context, int columnCount, char** values, char** names) {
    return sqlite_support::appendRow(static_cast<SqliteRows*>(context), columnCount, values, names);
}

// The text is run as it stands, so callers build it only from literals, table names fixed in this
// file and integers. Strings from outside go through runBound() instead.
bool SqliteManager::run(const std::string& sql) {
    result_ = sqlite_support::execute(connection_, sql);
    return result_ == SQLITE_OK;
}

int SqliteManager::queryNumber(const std::string& sql) {
    return sqlite_support::queryFirstInt(connection_, sql, &result_);
}

// With autoincrement, ids start at 1 and a deleted row's id is not given out again, so a record_id
// kept elsewhere cannot come to mean a newer record.
bool SqliteManager::createTable_record() {
    return run("create table t_record(id integer primary key autoincrement,record_name text)");
}

// record_id holds an id of t_record by convention only: no foreign key is declared, so SQLite does
// not check that the record exists.
bool SqliteManager::createTable_font() {
    return run("create table t_font(id integer primary key autoincrement,record_id integer,"
               "font_index integer,file_path text)");
}

bool SqliteManager::createTable_font_game301() {
    return run("create table t_font_game301(id integer primary key autoincrement,font_index integer,"
               "font_title text,file_path text)");
}

bool SqliteManager::createTable_font_game404() {
    return run("create table t_font_game404(id integer primary key autoincrement,font_type integer,"
               "font_index integer,font_title text,file_path text)");
}

bool SqliteManager::createTable_font_game501() {
    return run("create table t_font_game501(id integer primary key autoincrement,font_index integer,"
               "font_title text,file_path text)");
}

// The column is spelt book_calalog_index here, in the inserts and in the lookup; all of them must
// change together, and existing databases keep the old name.
bool SqliteManager::createTable_record_game560() {
    return run("create table t_record_game560(id integer primary key autoincrement,record_name text,"
               "book_no integer,book_type integer,book_calalog_index integer)");
}

bool SqliteManager::createTable_font_game560() {
    return run("create table t_font_game560(id integer primary key autoincrement,record_id integer,"
               "font_index integer,file_path text)");
}

// The four value columns carry no unique constraint, so inserting the same combination twice makes
// two rows. getLikefontIdBySearch_game560() can tell beforehand whether one is there.
bool SqliteManager::createTable_likefont_game560() {
    return run("create table t_likefont_game560(id integer primary key autoincrement,book_no integer,"
               "book_type integer,book_calalog_index integer,font_index integer)");
}

// Shared by games 617 to 623, whose tables differ only in name. A table that exists is left as it
// is, so a column added here does not reach databases created earlier.
bool SqliteManager::createTable_fontItemTable(const char* table) {
    return run(std::string("create table if not exists ") + table +
               "(id integer primary key autoincrement,item_no integer,font_index integer,"
               "font_title text,file_path text)");
}

bool SqliteManager::createTable_font_game617() { return createTable_fontItemTable("t_font_game617"); }
bool SqliteManager::createTable_font_game618() { return createTable_fontItemTable("t_font_game618"); }
bool SqliteManager::createTable_font_game619() { return createTable_fontItemTable("t_font_game619"); }
bool SqliteManager::createTable_font_game620() { return createTable_fontItemTable("t_font_game620"); }
bool SqliteManager::createTable_font_game621() { return createTable_fontItemTable("t_font_game621"); }
bool SqliteManager::createTable_font_game622() { return createTable_fontItemTable("t_font_game622"); }
bool SqliteManager::createTable_font_game623() { return createTable_fontItemTable("t_font_game623"); }

// SQLite treats varchar(10) as plain text and does not enforce the length.
bool SqliteManager::createTable_searchfont_game626() {
    return run("create table if not exists t_searchfont_game626(id integer primary key autoincrement,"
               "font varchar(10))");
}

// The searched character is stored beside its id, so a row still shows what was written after the
// t_searchfont_game626 row is deleted.
bool SqliteManager::createTable_writefont_game626() {
    return run("create table if not exists t_writefont_game626(id integer primary key autoincrement,"
               "searchfont_id integer,searchfont_font varchar(10),font_title text,file_path text)");
}

// Follow it directly with getRecordLastId() to get the id that insertFont() needs.
bool SqliteManager::insertRecord(const std::string& name) {
    result_ = runBound(connection_, "insert into t_record(record_name) values(?)", {name});
    return result_ == SQLITE_OK;
}

// The values in braces are matched to the columns by position alone, so both lists must keep the
// same order. The same holds for the other bound inserts.
bool SqliteManager::insertFont(int recordId, int fontIndex, const std::string& filePath) {
    result_ = runBound(connection_, "insert into t_font(record_id,font_index,file_path) values(?,?,?)",
                       {recordId, fontIndex, filePath});
    return result_ == SQLITE_OK;
}

bool SqliteManager::insertTable_font_game301(int fontIndex, const std::string& title, const std::string& filePath) {
    result_ = runBound(connection_,
                       "insert into t_font_game301(font_index,font_title,file_path) values(?,?,?)",
                       {fontIndex, title, filePath});
    return result_ == SQLITE_OK;
}

bool SqliteManager::insertTable_font_game404(int fontType, int fontIndex, const std::string& title,
                                             const std::string& filePath) {
    result_ = runBound(connection_,
                       "insert into t_font_game404(font_type,font_index,font_title,file_path) values(?,?,?,?)",
                       {fontType, fontIndex, title, filePath});
    return result_ == SQLITE_OK;
}

bool SqliteManager::insertTable_font_game501(int fontIndex, const std::string& title, const std::string& filePath) {
    result_ = runBound(connection_,
                       "insert into t_font_game501(font_index,font_title,file_path) values(?,?,?)",
                       {fontIndex, title, filePath});
    return result_ == SQLITE_OK;
}

// A ? can stand for a value but not for a table name, so the name is joined into the text and must
// be one of this file's constants. The title and path are bound, so a quote in them needs no
// escaping.
bool SqliteManager::insertTable_fontItemTable(const char* table, int itemNo, int fontIndex,
                                              const std::string& title, const std::string& filePath) {
    result_ = runBound(connection_,
                       std::string("insert into ") + table +
                           "(item_no,font_index,font_title,file_path) values(?,?,?,?)",
                       {itemNo, fontIndex, title, filePath});
    return result_ == SQLITE_OK;
}

bool SqliteManager::insertTable_font_game617(int itemNo, int fontIndex, const std::string& title,
                                             const std::string& filePath) {
    return insertTable_fontItemTable("t_font_game617", itemNo, fontIndex, title, filePath);
}
bool SqliteManager::insertTable_font_game618(int itemNo, int fontIndex, const std::string& title,
                                             const std::string& filePath) {
    return insertTable_fontItemTable("t_font_game618", itemNo, fontIndex, title, filePath);
}
bool SqliteManager::insertTable_font_game619(int itemNo, int fontIndex, const std::string& title,
                                             const std::string& filePath) {
    return insertTable_fontItemTable("t_font_game619", itemNo, fontIndex, title, filePath);
}
bool SqliteManager::insertTable_font_game620(int itemNo, int fontIndex, const std::string& title,
                                             const std::string& filePath) {
    return insertTable_fontItemTable("t_font_game620", itemNo, fontIndex, title, filePath);
}
bool SqliteManager::insertTable_font_game621(int itemNo, int fontIndex, const std::string& title,
                                             const std::string& filePath) {
    return insertTable_fontItemTable("t_font_game621", itemNo, fontIndex, title, filePath);
}
bool SqliteManager::insertTable_font_game622(int itemNo, int fontIndex, const std::string& title,
                                             const std::string& filePath) {
    return insertTable_fontItemTable("t_font_game622", itemNo, fontIndex, title, filePath);
}
bool SqliteManager::insertTable_font_game623(int itemNo, int fontIndex, const std::string& title,
                                             const std::string& filePath) {
    return insertTable_fontItemTable("t_font_game623", itemNo, fontIndex, title, filePath);
}

bool SqliteManager::insertRecord_game560(const std::string& name, int bookNo, int bookType, int catalogIndex) {
    result_ = runBound(connection_,
                       "insert into t_record_game560(record_name,book_no,book_type,book_calalog_index) "
                       "values(?,?,?,?)",
                       {name, bookNo, bookType, catalogIndex});
    return result_ == SQLITE_OK;
}

// recordId is the id of a t_record_game560 row; delete_Record_game560() finds these rows by it.
bool SqliteManager::insertFont_game560(int recordId, int fontIndex, const std::string& filePath) {
    result_ = runBound(connection_, "insert into t_font_game560(record_id,font_index,file_path) values(?,?,?)",
                       {recordId, fontIndex, filePath});
    return result_ == SQLITE_OK;
}

// Without a column list the values must follow the table's column order, and the NULL makes SQLite
// assign the id. For (3, 1, 12, 5) the text ends in values(NULL,3,1,12,5).
bool SqliteManager::insertLikefont_game560(int bookNo, int bookType, int catalogIndex, int fontIndex) {
    return run("insert into t_likefont_game560 values(NULL," + changeIntToString(bookNo) + "," +
               changeIntToString(bookType) + "," + changeIntToString(catalogIndex) + "," +
               changeIntToString(fontIndex) + ")");
}

bool SqliteManager::insertTable_searchfont_game626(const std::string& font) {
    result_ = runBound(connection_, "insert into t_searchfont_game626(font) values(?)", {font});
    return result_ == SQLITE_OK;
}

bool SqliteManager::insertTable_writefont_game626(int searchfontId, const std::string& font,
                                                  const std::string& title, const std::string& filePath) {
    result_ = runBound(connection_,
                       "insert into t_writefont_game626(searchfont_id,searchfont_font,font_title,file_path) "
                       "values(?,?,?,?)",
                       {searchfontId, font, title, filePath});
    return result_ == SQLITE_OK;
}

// SQLite counts a delete that matches no row as a success, so true does not prove that the row
// existed.
bool SqliteManager::deleteById(const char* table, int id) {
    return run(std::string("delete from ") + table + " where id=" + changeIntToString(id));
}

bool SqliteManager::deleteTable_font_game301(int id) { return deleteById("t_font_game301", id); }
bool SqliteManager::deleteTable_font_game404(int id) { return deleteById("t_font_game404", id); }
bool SqliteManager::deleteTable_font_game617(int id) { return deleteById("t_font_game617", id); }
bool SqliteManager::deleteTable_font_game618(int id) { return deleteById("t_font_game618", id); }
bool SqliteManager::deleteTable_font_game619(int id) { return deleteById("t_font_game619", id); }
bool SqliteManager::deleteTable_font_game620(int id) { return deleteById("t_font_game620", id); }
bool SqliteManager::deleteTable_font_game621(int id) { return deleteById("t_font_game621", id); }
bool SqliteManager::deleteTable_font_game622(int id) { return deleteById("t_font_game622", id); }
bool SqliteManager::deleteTable_font_game623(int id) { return deleteById("t_font_game623", id); }
bool SqliteManager::deleteTable_searchfont_game626(int id) { return deleteById("t_searchfont_game626", id); }
bool SqliteManager::deleteTable_writefont_game626(int id) { return deleteById("t_writefont_game626", id); }
bool SqliteManager::delete_Likefont_game560(int id) { return deleteById("t_likefont_game560", id); }

// The characters go first: if that delete fails, the record is still there to own them. If only
// the second fails, the record remains without characters and the call can be repeated.
bool SqliteManager::delete_Record_game560(int recordId) {
    if (!run("delete from t_font_game560 where record_id=" + changeIntToString(recordId))) return false;
    return run("delete from t_record_game560 where id=" + changeIntToString(recordId));
}

// last_insert_rowid() belongs to the connection, not to t_record; the table only decides whether
// there is a row to answer with. Ask before any other insert: if insertRecord() made id 7 and
// insertFont() then made id 12, this returns 12.
int SqliteManager::getRecordLastId() { return queryNumber("select last_insert_rowid() from t_record"); }

int SqliteManager::getRecordLastId_game560() {
    return queryNumber("select last_insert_rowid() from t_record_game560");
}

// Gives the searchfontId for insertTable_writefont_game626(), so call it before that insert.
int SqliteManager::getSearchfontLastId() {
    return queryNumber("select last_insert_rowid() from t_searchfont_game626");
}

// Ids start at 1, so a result above 0 is a real row and can go to delete_Likefont_game560(). With
// duplicates only one id comes back, and no order is asked for.
int SqliteManager::getLikefontIdBySearch_game560(int bookNo, int bookType, int catalogIndex, int fontIndex) {
    return queryNumber("select id from t_likefont_game560 where book_no=" + changeIntToString(bookNo) +
                       " and book_type=" + changeIntToString(bookType) +
                       " and book_calalog_index=" + changeIntToString(catalogIndex) +
                       " and font_index=" + changeIntToString(fontIndex));
}
