#pragma once

#include "data/SqliteRows.h"

#include <string>

struct sqlite3;

// Decimal text of value: "-5", "0", "123".
std::string changeIntToString(int value);

// The records database "user_record.db3" in the engine's writable directory: a fixed set of
// tables of characters, record sets, liked and searched characters, one set per game.
// Statement operations return true on success; number queries return -1 on failure and 0 when
// there is no row. Either way SQLite's result code is kept in getLastResult() (0 = success).
// Every operation on a closed manager fails cleanly (SQLITE_MISUSE).
class SqliteManager {
public:
    SqliteManager() = default;
    // Callers close the connection first; one still open is closed here.
    ~SqliteManager();
    SqliteManager(const SqliteManager&) = delete;
    SqliteManager& operator=(const SqliteManager&) = delete;

    // The file name in the writable directory that openOrCreateSqliteDatebase() opens:
    // "user_record.db3" unless set (each child profile has its own).
    static void setDatabaseFile(const std::string& name);
    static const std::string& databaseFile();

    // Opens the file, creating an empty database if there is none. A connection still open is
    // closed first.
    bool openOrCreateSqliteDatebase();
    // Leaves the last result as it was.
    void closeDataBase();
    // Runs any statement text; returns its rows, also those delivered before an error. The
    // result code is not kept.
    SqliteRows searchData(const std::string& sql);
    // SQLite row callback of searchData; context is the SqliteRows being filled.
    static int searchDataCallback1(void* context, int columnCount, char** values, char** names);

    int getLastResult() const { return result_; }

    // Creation statements. Up to t_likefont_game560 a table that exists already makes them fail;
    // the game 617-623 and 626 tables are created only if absent.
    bool createTable_record();
    bool createTable_font();
    bool createTable_font_game301();
    bool createTable_font_game404();
    bool createTable_font_game501();
    bool createTable_record_game560();
    bool createTable_font_game560();
    bool createTable_likefont_game560();
    bool createTable_font_game617();
    bool createTable_font_game618();
    bool createTable_font_game619();
    bool createTable_font_game620();
    bool createTable_font_game621();
    bool createTable_font_game622();
    bool createTable_font_game623();
    bool createTable_searchfont_game626();
    bool createTable_writefont_game626();

    // Inserts, each value in the order of the table's columns; SQLite assigns the id.
    bool insertRecord(const std::string& name);
    bool insertFont(int recordId, int fontIndex, const std::string& filePath);
    bool insertTable_font_game301(int fontIndex, const std::string& title, const std::string& filePath);
    bool insertTable_font_game404(int fontType, int fontIndex, const std::string& title,
                                  const std::string& filePath);
    bool insertTable_font_game501(int fontIndex, const std::string& title, const std::string& filePath);
    bool insertTable_font_game617(int itemNo, int fontIndex, const std::string& title, const std::string& filePath);
    bool insertTable_font_game618(int itemNo, int fontIndex, const std::string& title, const std::string& filePath);
    bool insertTable_font_game619(int itemNo, int fontIndex, const std::string& title, const std::string& filePath);
    bool insertTable_font_game620(int itemNo, int fontIndex, const std::string& title, const std::string& filePath);
    bool insertTable_font_game621(int itemNo, int fontIndex, const std::string& title, const std::string& filePath);
    bool insertTable_font_game622(int itemNo, int fontIndex, const std::string& title, const std::string& filePath);
    bool insertTable_font_game623(int itemNo, int fontIndex, const std::string& title, const std::string& filePath);
    bool insertRecord_game560(const std::string& name, int bookNo, int bookType, int catalogIndex);
    bool insertFont_game560(int recordId, int fontIndex, const std::string& filePath);
    bool insertLikefont_game560(int bookNo, int bookType, int catalogIndex, int fontIndex);
    bool insertTable_searchfont_game626(const std::string& font);
    bool insertTable_writefont_game626(int searchfontId, const std::string& font, const std::string& title,
                                       const std::string& filePath);

    // Deletes the row with this id.
    bool deleteTable_font_game301(int id);
    bool deleteTable_font_game404(int id);
    bool deleteTable_font_game617(int id);
    bool deleteTable_font_game618(int id);
    bool deleteTable_font_game619(int id);
    bool deleteTable_font_game620(int id);
    bool deleteTable_font_game621(int id);
    bool deleteTable_font_game622(int id);
    bool deleteTable_font_game623(int id);
    bool deleteTable_searchfont_game626(int id);
    bool deleteTable_writefont_game626(int id);
    bool delete_Likefont_game560(int id);
    // Deletes the record's rows of t_font_game560, then the record; stops at the first failure.
    bool delete_Record_game560(int recordId);

    // The connection's last inserted row id (in any table), or 0 while the named table is empty.
    int getRecordLastId();
    int getRecordLastId_game560();
    int getSearchfontLastId();
    // Id of the first liked character matching all four values; 0 if there is none.
    int getLikefontIdBySearch_game560(int bookNo, int bookType, int catalogIndex, int fontIndex);

private:
    bool run(const std::string& sql);
    bool createTable_fontItemTable(const char* table);
    bool insertTable_fontItemTable(const char* table, int itemNo, int fontIndex, const std::string& title,
                                   const std::string& filePath);
    bool deleteById(const char* table, int id);
    int queryNumber(const std::string& sql);

    sqlite3* connection_ = nullptr;
    int result_ = 0;
};
