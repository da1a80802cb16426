/*
 * Runs SqliteManager against a real SQLite file, user_record.db3, in a temporary directory. The
 * fixture opens a new database before each test and closes it before the directory is removed, so
 * no rows pass from one test to the next. Two table-driven tests push the create, insert and
 * delete methods through member pointers and lambdas and compare the stored schema and rows
 * exactly. The others cover free-form queries, id lookups, and failures such as a closed manager,
 * a locked file or a corrupt one. Return values are often paired with getLastResult, the SQLite
 * code the call leaves behind.
 */
#include "data/SqliteManager.h"

#include "WritableDirTest.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

class SqliteManagerTest : public WritableDirTest {
protected:
    // The base goes first because it creates the directory and sets it as the writable path, which
    // is where the database file is then opened.
    void SetUp() override {
        WritableDirTest::SetUp();
        ASSERT_TRUE(db.openOrCreateSqliteDatebase());
    }
    // The connection is closed while its file still exists, and only then does the base delete the
    // directory. Tests that closed db themselves reach this as a second close, which the manager
    // has to accept.
    void TearDown() override {
        db.closeDataBase();
        WritableDirTest::TearDown();
    }

    // Can run only once per database: the eight creators without "if not exists" fail when their
    // table is already there. A failed ASSERT leaves just this helper, and the calling test goes
    // on.
    void createAllTables() {
        for (auto create : {&SqliteManager::createTable_record, &SqliteManager::createTable_font,
                            &SqliteManager::createTable_font_game301, &SqliteManager::createTable_font_game404,
                            &SqliteManager::createTable_font_game501, &SqliteManager::createTable_record_game560,
                            &SqliteManager::createTable_font_game560, &SqliteManager::createTable_likefont_game560,
                            &SqliteManager::createTable_font_game617, &SqliteManager::createTable_font_game618,
                            &SqliteManager::createTable_font_game619, &SqliteManager::createTable_font_game620,
                            &SqliteManager::createTable_font_game621, &SqliteManager::createTable_font_game622,
                            &SqliteManager::createTable_font_game623, &SqliteManager::createTable_searchfont_game626,
                            &SqliteManager::createTable_writefont_game626}) {
            // The parentheses around db.*create are required, because a function call binds
            // tighter than the .* operator.
            ASSERT_TRUE((db.*create)());
        }
    }

    // SQL promises no row order without "order by", and the comparisons with SqliteRows depend on
    // order. The table name is pasted into the statement, so pass only fixed names.
    SqliteRows all(const std::string& table) { return db.searchData("select * from " + table + " order by id"); }

    SqliteManager db;
};

// A lone single quote would end an SQL string literal early, so this text comes back whole only if
// inserts bind or escape their values.
const std::string kApostrophe = "it's a 'quoted' \"title\"";
// Pasted raw between quotes, this would close the literal and the value list, drop t_record and
// comment out the remainder. Handled as a value, it is plain text in a column.
const std::string kInjection = "x'); drop table t_record; --";
// Multi-byte UTF-8, so text that was cut or re-encoded on its way in or out would fail the row
// comparison.
const std::string kChinese = "苹果 píngguǒ";

TEST(ChangeIntToString, WritesPlainDecimal) {
    EXPECT_EQ(changeIntToString(-5), "-5");
    EXPECT_EQ(changeIntToString(0), "0");
    EXPECT_EQ(changeIntToString(1234), "1234");
    // INT_MIN has no positive counterpart in int, so a conversion that negates first and then
    // prints digits would overflow here.
    EXPECT_EQ(changeIntToString(INT_MIN), "-2147483648");
}

TEST_F(SqliteManagerTest, CreatesTheFileInTheWritableDirectory) {
    // Creating a table forces a write, so the file has content by the time it is looked for.
    ASSERT_TRUE(db.createTable_font_game619());
    EXPECT_TRUE(std::filesystem::is_regular_file(writable() + "user_record.db3"));
}

// The schema text is compared character for character: a changed column order, type, name spelling
// or space fails here. Each creator is then called a second time to see how it treats an existing
// table.
TEST_F(SqliteManagerTest, CreationStatementsAreStoredAsWritten) {
    struct Case {
        bool (SqliteManager::*create)();
        const char* table;
        const char* statement;
    };
    const Case cases[] = {
        {&SqliteManager::createTable_record, "t_record",
         "create table t_record(id integer primary key autoincrement,record_name text)"},
        {&SqliteManager::createTable_font, "t_font",
         "create table t_font(id integer primary key autoincrement,record_id integer,font_index integer,file_path text)"},
        {&SqliteManager::createTable_font_game301, "t_font_game301",
         "create table t_font_game301(id integer primary key autoincrement,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_font_game404, "t_font_game404",
         "create table t_font_game404(id integer primary key autoincrement,font_type integer,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_font_game501, "t_font_game501",
         "create table t_font_game501(id integer primary key autoincrement,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_record_game560, "t_record_game560",
         "create table t_record_game560(id integer primary key autoincrement,record_name text,book_no integer,book_type integer,book_calalog_index integer)"},
        {&SqliteManager::createTable_font_game560, "t_font_game560",
         "create table t_font_game560(id integer primary key autoincrement,record_id integer,font_index integer,file_path text)"},
        {&SqliteManager::createTable_likefont_game560, "t_likefont_game560",
         "create table t_likefont_game560(id integer primary key autoincrement,book_no integer,book_type integer,book_calalog_index integer,font_index integer)"},
        {&SqliteManager::createTable_font_game617, "t_font_game617",
         "create table if not exists t_font_game617(id integer primary key autoincrement,item_no integer,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_font_game618, "t_font_game618",
         "create table if not exists t_font_game618(id integer primary key autoincrement,item_no integer,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_font_game619, "t_font_game619",
         "create table if not exists t_font_game619(id integer primary key autoincrement,item_no integer,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_font_game620, "t_font_game620",
         "create table if not exists t_font_game620(id integer primary key autoincrement,item_no integer,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_font_game621, "t_font_game621",
         "create table if not exists t_font_game621(id integer primary key autoincrement,item_no integer,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_font_game622, "t_font_game622",
         "create table if not exists t_font_game622(id integer primary key autoincrement,item_no integer,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_font_game623, "t_font_game623",
         "create table if not exists t_font_game623(id integer primary key autoincrement,item_no integer,font_index integer,font_title text,file_path text)"},
        {&SqliteManager::createTable_searchfont_game626, "t_searchfont_game626",
         "create table if not exists t_searchfont_game626(id integer primary key autoincrement,font varchar(10))"},
        {&SqliteManager::createTable_writefont_game626, "t_writefont_game626",
         "create table if not exists t_writefont_game626(id integer primary key autoincrement,searchfont_id integer,searchfont_font varchar(10),font_title text,file_path text)"},
    };
    for (const Case& c : cases) {
        // Adds the table name to any failure message from this pass, since all cases share the
        // same assertion lines.
        SCOPED_TRACE(c.table);
        ASSERT_TRUE((db.*c.create)());
        EXPECT_EQ(db.getLastResult(), SQLITE_OK);

        // sqlite_master keeps "CREATE TABLE " followed by the statement from the table name on.
        std::string statement = c.statement;
        const std::string ifNotExists = "create table if not exists ";
        // Decides two things below: how long a prefix to cut off, and whether a second creation
        // should succeed.
        bool idempotent = statement.starts_with(ifNotExists);
        // 13 is the length of "create table ", so "create table t_record(id" becomes "CREATE TABLE
        // t_record(id". For the longer prefix 27 characters go, because SQLite does not keep "if
        // not exists" in the stored text.
        std::string stored = "CREATE TABLE " + statement.substr(idempotent ? ifNotExists.size() : 13);
        EXPECT_EQ(db.searchData(std::string("select sql from sqlite_master where name='") + c.table + "'"),
                  (SqliteRows{{{"sql", stored}}}));

        // With "if not exists" a repeated creation succeeds and changes nothing; without it the
        // call must return false.
        EXPECT_EQ((db.*c.create)(), idempotent);
        if (idempotent) {
            EXPECT_EQ(db.getLastResult(), SQLITE_OK);
        } else {
            // SQLite has no separate code for a table that already exists; it reports the generic
            // SQLITE_ERROR.
            EXPECT_EQ(db.getLastResult(), SQLITE_ERROR);
        }
    }
}

// For each table: insert the same values twice, compare both rows, then delete by id where the
// manager offers that. The quotes, statement fragments, empty strings and negative numbers in the
// cases must come back exactly as given.
TEST_F(SqliteManagerTest, InsertsStoreEveryValueUnchangedAndDeletesRemoveById) {
    // All 17 tables exist before the first insert, so the table count at the end would show a drop
    // that kInjection had managed to run.
    createAllTables();
    using Insert = std::function<bool(SqliteManager&)>;
    using Delete = bool (SqliteManager::*)(int);
    struct Case {
        const char* table;
        // The insert methods differ in their parameters, so a lambda wraps each call with its
        // values. The deletes all take one int, so a plain member pointer is enough for them.
        Insert insert;
        // Query results hold every column as text, so an integer stored as -3 is expected as "-3".
        SqliteRow row; // as stored, id 1
        Delete remove;  // null where the table has no delete operation
    };
    const Case cases[] = {
        {"t_record", [](SqliteManager& m) { return m.insertRecord(kInjection); },
         {{"id", "1"}, {"record_name", kInjection}}, nullptr},
        {"t_font", [](SqliteManager& m) { return m.insertFont(7, -3, kApostrophe); },
         {{"id", "1"}, {"record_id", "7"}, {"font_index", "-3"}, {"file_path", kApostrophe}}, nullptr},
        {"t_font_game301", [](SqliteManager& m) { return m.insertTable_font_game301(5, kApostrophe, kChinese); },
         {{"id", "1"}, {"font_index", "5"}, {"font_title", kApostrophe}, {"file_path", kChinese}},
         &SqliteManager::deleteTable_font_game301},
        {"t_font_game404", [](SqliteManager& m) { return m.insertTable_font_game404(2, 9, kChinese, kInjection); },
         {{"id", "1"}, {"font_type", "2"}, {"font_index", "9"}, {"font_title", kChinese}, {"file_path", kInjection}},
         &SqliteManager::deleteTable_font_game404},
        {"t_font_game501", [](SqliteManager& m) { return m.insertTable_font_game501(4, "", kApostrophe); },
         {{"id", "1"}, {"font_index", "4"}, {"font_title", ""}, {"file_path", kApostrophe}}, nullptr},
        {"t_font_game617", [](SqliteManager& m) { return m.insertTable_font_game617(1, 2, kApostrophe, kChinese); },
         {{"id", "1"}, {"item_no", "1"}, {"font_index", "2"}, {"font_title", kApostrophe}, {"file_path", kChinese}},
         &SqliteManager::deleteTable_font_game617},
        {"t_font_game618", [](SqliteManager& m) { return m.insertTable_font_game618(3, 4, kChinese, kApostrophe); },
         {{"id", "1"}, {"item_no", "3"}, {"font_index", "4"}, {"font_title", kChinese}, {"file_path", kApostrophe}},
         &SqliteManager::deleteTable_font_game618},
        {"t_font_game619", [](SqliteManager& m) { return m.insertTable_font_game619(5, 6, kInjection, ""); },
         {{"id", "1"}, {"item_no", "5"}, {"font_index", "6"}, {"font_title", kInjection}, {"file_path", ""}},
         &SqliteManager::deleteTable_font_game619},
        {"t_font_game620", [](SqliteManager& m) { return m.insertTable_font_game620(7, 8, "", kInjection); },
         {{"id", "1"}, {"item_no", "7"}, {"font_index", "8"}, {"font_title", ""}, {"file_path", kInjection}},
         &SqliteManager::deleteTable_font_game620},
        {"t_font_game621", [](SqliteManager& m) { return m.insertTable_font_game621(9, 10, kApostrophe, kInjection); },
         {{"id", "1"}, {"item_no", "9"}, {"font_index", "10"}, {"font_title", kApostrophe}, {"file_path", kInjection}},
         &SqliteManager::deleteTable_font_game621},
        {"t_font_game622", [](SqliteManager& m) { return m.insertTable_font_game622(11, 12, kChinese, kChinese); },
         {{"id", "1"}, {"item_no", "11"}, {"font_index", "12"}, {"font_title", kChinese}, {"file_path", kChinese}},
         &SqliteManager::deleteTable_font_game622},
        {"t_font_game623", [](SqliteManager& m) { return m.insertTable_font_game623(-1, 0, kInjection, kApostrophe); },
         {{"id", "1"}, {"item_no", "-1"}, {"font_index", "0"}, {"font_title", kInjection}, {"file_path", kApostrophe}},
         &SqliteManager::deleteTable_font_game623},
        {"t_record_game560", [](SqliteManager& m) { return m.insertRecord_game560(kApostrophe, 1, 2, 3); },
         {{"id", "1"}, {"record_name", kApostrophe}, {"book_no", "1"}, {"book_type", "2"}, {"book_calalog_index", "3"}},
         nullptr},
        {"t_font_game560", [](SqliteManager& m) { return m.insertFont_game560(4, 5, kChinese); },
         {{"id", "1"}, {"record_id", "4"}, {"font_index", "5"}, {"file_path", kChinese}}, nullptr},
        {"t_likefont_game560", [](SqliteManager& m) { return m.insertLikefont_game560(6, 7, 8, -9); },
         {{"id", "1"}, {"book_no", "6"}, {"book_type", "7"}, {"book_calalog_index", "8"}, {"font_index", "-9"}},
         &SqliteManager::delete_Likefont_game560},
        {"t_searchfont_game626", [](SqliteManager& m) { return m.insertTable_searchfont_game626("苹"); },
         {{"id", "1"}, {"font", "苹"}}, &SqliteManager::deleteTable_searchfont_game626},
        {"t_writefont_game626",
         [](SqliteManager& m) { return m.insertTable_writefont_game626(3, "'", kChinese, kApostrophe); },
         {{"id", "1"}, {"searchfont_id", "3"}, {"searchfont_font", "'"}, {"font_title", kChinese},
          {"file_path", kApostrophe}},
         &SqliteManager::deleteTable_writefont_game626},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(c.insert(db));
        EXPECT_EQ(db.getLastResult(), SQLITE_OK);
        // Repeating the insert shows that equal values are accepted twice and that autoincrement
        // gives the second row id 2.
        ASSERT_TRUE(c.insert(db));
        // A copy of the expected row in which only the id differs.
        SqliteRow second = c.row;
        second["id"] = "2";
        EXPECT_EQ(all(c.table), (SqliteRows{c.row, second}));
        if (c.remove != nullptr) {
            // The number must be matched against id and no other column. In t_font_game617 both
            // rows have item_no 1, so a delete by item_no would remove the two of them, while a
            // delete by id leaves row 2.
            ASSERT_TRUE((db.*c.remove)(1));
            EXPECT_EQ(all(c.table), (SqliteRows{second}));
            // A delete that matches no row still returns true, so the result says that the
            // statement ran, not that something was removed.
            ASSERT_TRUE((db.*c.remove)(99)); // no such row: nothing happens
            EXPECT_EQ(all(c.table).size(), 1u);
        }
    }
    // The insert texts were never read as statements.
    EXPECT_EQ(db.searchData("select count(*) as n from sqlite_master where type='table' and name like 't_%'"),
              (SqliteRows{{{"n", "17"}}}));
}

TEST_F(SqliteManagerTest, SearchDataRowsNullsRepeatedNamesAndErrors) {
    ASSERT_TRUE(db.createTable_font_game619());
    EXPECT_TRUE(all("t_font_game619").empty());

    // Any statement runs; one that yields no rows gives none.
    EXPECT_TRUE(db.searchData("insert into t_font_game619(item_no,font_index) values(3,4)").empty());
    // The insert left font_title and file_path unset, and NULL comes back as an empty string. A
    // SqliteRow therefore cannot tell NULL from "".
    EXPECT_EQ(all("t_font_game619"),
              (SqliteRows{{{"id", "1"}, {"item_no", "3"}, {"font_index", "4"}, {"font_title", ""}, {"file_path", ""}}}));

    // Values are keyed by column name, so a repeated name can be held once, and the first column
    // wins. Give columns aliases when both values are needed.
    EXPECT_EQ(db.searchData("select 'first' as v, 'second' as v"), (SqliteRows{{{"v", "first"}}}));
    // Rows keep the order in which SQLite delivers them, here 2, 1, 3, and are not sorted by
    // value.
    EXPECT_EQ(db.searchData("select 2 as n union all select 1 union all select 3"),
              (SqliteRows{{{"n", "2"}}, {{"n", "1"}}, {{"n", "3"}}}));
    // Rows delivered before a failing statement are kept.
    EXPECT_EQ(db.searchData("select 1 as n union all select 2; select * from no_such_table"),
              (SqliteRows{{{"n", "1"}}, {{"n", "2"}}}));
    // A syntax error gives the same empty result as a query without matches, so the rows alone do
    // not reveal a failure.
    EXPECT_TRUE(db.searchData("not sql at all").empty());
}

// The id lookups have three kinds of answer: -1 when the query fails, 0 when it runs but finds
// nothing, and a positive id otherwise.
TEST_F(SqliteManagerTest, NumberQueries) {
    EXPECT_EQ(db.getRecordLastId(), -1); // no table yet
    EXPECT_NE(db.getLastResult(), SQLITE_OK);

    createAllTables();
    // The table now exists but is empty, so the answer moves from -1 to 0 and the result code is
    // SQLITE_OK again.
    EXPECT_EQ(db.getRecordLastId(), 0);
    EXPECT_EQ(db.getLastResult(), SQLITE_OK);
    EXPECT_EQ(db.getRecordLastId_game560(), 0);
    EXPECT_EQ(db.getSearchfontLastId(), 0);

    ASSERT_TRUE(db.insertRecord("a"));
    ASSERT_TRUE(db.insertRecord("b"));
    EXPECT_EQ(db.getRecordLastId(), 2);
    // The connection's last row id is 2 at this point, yet an empty t_record_game560 gives 0: the
    // method's own table must hold a row before the id is reported.
    EXPECT_EQ(db.getRecordLastId_game560(), 0); // its table is still empty

    // The connection's last row id, whichever table it went to.
    ASSERT_TRUE(db.insertTable_searchfont_game626("字"));
    EXPECT_EQ(db.getSearchfontLastId(), 1);
    // t_record still holds ids 1 and 2, but the answer falls from 2 to 1 because the searchfont
    // insert got row id 1. Callers must read the id straight after their own insert.
    EXPECT_EQ(db.getRecordLastId(), 1);

    // The table exists, so no match gives 0 and not -1.
    EXPECT_EQ(db.getLikefontIdBySearch_game560(1, 2, 3, 4), 0);
    ASSERT_TRUE(db.insertLikefont_game560(1, 2, 3, 4));
    ASSERT_TRUE(db.insertLikefont_game560(1, 2, 3, 5));
    // The two rows differ only in the last value, 4 against 5, so finding id 2 here and id 1 below
    // shows that the fourth argument takes part in the match.
    EXPECT_EQ(db.getLikefontIdBySearch_game560(1, 2, 3, 5), 2);
    EXPECT_EQ(db.getLikefontIdBySearch_game560(1, 2, 3, 4), 1);
    // The same numbers in reverse order match nothing, so each argument is compared with its own
    // column.
    EXPECT_EQ(db.getLikefontIdBySearch_game560(4, 3, 2, 1), 0);
    EXPECT_EQ(db.getLastResult(), SQLITE_OK);
}

TEST_F(SqliteManagerTest, DeleteRecordRemovesItsFontsThenTheRecord) {
    ASSERT_TRUE(db.createTable_record_game560());
    ASSERT_TRUE(db.createTable_font_game560());
    ASSERT_TRUE(db.insertRecord_game560("one", 1, 1, 1));
    ASSERT_TRUE(db.insertRecord_game560("two", 2, 2, 2));
    // Creates font rows 1, 2 and 3 for records 1, 2 and 1. Deleting record 1 must therefore remove
    // fonts 1 and 3 and leave font 2, which a delete of just the first match would not do.
    for (int record : {1, 2, 1}) ASSERT_TRUE(db.insertFont_game560(record, 10 + record, "f"));

    ASSERT_TRUE(db.delete_Record_game560(1));
    EXPECT_EQ(db.searchData("select id from t_record_game560"), (SqliteRows{{{"id", "2"}}}));
    EXPECT_EQ(db.searchData("select id, record_id from t_font_game560"),
              (SqliteRows{{{"id", "2"}, {"record_id", "2"}}}));

    // The first statement fails: the record stays.
    db.searchData("drop table t_font_game560");
    // With the font table gone, the font delete fails and the method stops there, returning false
    // before it touches the record. Reversing the two steps would lose the record while reporting
    // failure.
    EXPECT_FALSE(db.delete_Record_game560(2));
    EXPECT_EQ(db.getLastResult(), SQLITE_ERROR);
    EXPECT_EQ(db.searchData("select id from t_record_game560"), (SqliteRows{{{"id", "2"}}}));
}

// A manager without a connection must answer every call with its failure value, whether it was
// closed after use or never opened, and must work again once reopened.
TEST_F(SqliteManagerTest, ClosedManagerFailsWithoutHarmAndReopens) {
    ASSERT_TRUE(db.createTable_font_game619());
    ASSERT_TRUE(db.insertTable_font_game619(1, 2, "kept", "p"));
    db.closeDataBase();
    // Closing twice is allowed; TearDown depends on that as well.
    db.closeDataBase();

    SqliteManager never;
    for (SqliteManager* closed : {&db, &never}) {
        EXPECT_FALSE(closed->createTable_font_game619());
        // SQLITE_MISUSE is the code expected when there is no open connection, as opposed to an
        // SQL error on a live one.
        EXPECT_EQ(closed->getLastResult(), SQLITE_MISUSE);
        EXPECT_FALSE(closed->insertTable_font_game619(1, 2, "t", "p"));
        EXPECT_NE(closed->getLastResult(), SQLITE_OK);
        EXPECT_FALSE(closed->insertLikefont_game560(1, 2, 3, 4));
        EXPECT_FALSE(closed->delete_Record_game560(1));
        // Without a connection the lookups give -1, which keeps this case apart from the 0 of an
        // empty table.
        EXPECT_EQ(closed->getRecordLastId(), -1);
        EXPECT_EQ(closed->getLikefontIdBySearch_game560(1, 2, 3, 4), -1);
        EXPECT_TRUE(closed->searchData("select 1").empty());
    }

    ASSERT_TRUE(db.openOrCreateSqliteDatebase());
    // The row inserted before the close is still there, so opening an existing file must not
    // recreate or empty it.
    EXPECT_EQ(db.searchData("select font_title from t_font_game619"), (SqliteRows{{{"font_title", "kept"}}}));
    // Opening again while open replaces the connection.
    ASSERT_TRUE(db.openOrCreateSqliteDatebase());
    EXPECT_EQ(db.searchData("select count(*) as n from t_font_game619"), (SqliteRows{{{"n", "1"}}}));
}

// A directory that bears the database's name cannot be opened as a file by any user, so unlike the
// permission test this one also works for root.
TEST_F(SqliteManagerTest, UnopenablePathsFail) {
    db.closeDataBase();
    // SetUp's open may have left a file of this name, and create_directory would fail on it.
    std::filesystem::remove(writable() + "user_record.db3");
    ASSERT_TRUE(std::filesystem::create_directory(writable() + "user_record.db3"));
    EXPECT_FALSE(db.openOrCreateSqliteDatebase());
    EXPECT_EQ(db.getLastResult(), SQLITE_CANTOPEN);
    EXPECT_FALSE(db.createTable_font_game619());
    // After a failed open the manager behaves like a closed one: the code changes from
    // SQLITE_CANTOPEN for the open itself to SQLITE_MISUSE for the call that follows.
    EXPECT_EQ(db.getLastResult(), SQLITE_MISUSE);
}

TEST_F(SqliteManagerTest, ReadOnlyDirectoryFails) {
    // Root may write in spite of the mode bits, so the open would succeed and the test would fail
    // for no good reason.
    if (geteuid() == 0) GTEST_SKIP() << "permission checks do not apply to root";
    db.closeDataBase();
    // Removed while the directory is still writable. The open below then has to create the file,
    // which the directory refuses.
    std::filesystem::remove(writable() + "user_record.db3");
    // Read and execute still let the path be looked up; only creating entries is blocked. The base
    // TearDown gives the rights back so that the directory can be deleted.
    std::filesystem::permissions(writable(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(db.openOrCreateSqliteDatebase());
    EXPECT_EQ(db.getLastResult(), SQLITE_CANTOPEN);
    EXPECT_FALSE(db.createTable_font_game619());
}

// A second, raw SQLite connection plays the other program. Only the message on stderr is checked,
// not what the open returns.
TEST_F(SqliteManagerTest, AFileLockedByAnotherProgramIsReported) {
    db.closeDataBase();
    const std::string file = writable() + "user_record.db3";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The transaction is left open on purpose: the exclusive lock lasts until the ROLLBACK below,
    // so the manager meets it while opening.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; CREATE TABLE held(x);", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    db.openOrCreateSqliteDatebase();
    const std::string err = testing::internal::GetCapturedStderr();
    // The message must name the file as well as the reason; streaming err prints the actual text
    // if either is absent.
    EXPECT_NE(err.find("user_record.db3"), std::string::npos) << err;
    EXPECT_NE(err.find("locked"), std::string::npos) << err;
    db.closeDataBase();
    // Rolling back discards the uncommitted table and releases the lock. Both connections are
    // closed before TearDown deletes the directory.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST_F(SqliteManagerTest, CorruptFileFailsAndStaysUntouched) {
    db.closeDataBase();
    const std::string file = writable() + "user_record.db3";
    // Replaces the whole file with bytes that lack the SQLite header. The manager was closed
    // first, so no connection has the old content open.
    writeFile(file, garbage());
    testing::internal::CaptureStderr();
    db.openOrCreateSqliteDatebase(); // SQLite may only notice on first use
    {
        // One line names the file and says why.
        const std::string err = testing::internal::GetCapturedStderr();
        // Exactly one line break means one line of output, so a message repeated for several
        // failed steps would be caught.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("user_record.db3"), std::string::npos) << err;
        EXPECT_NE(err.find("not a database"), std::string::npos) << err;
    }
    EXPECT_FALSE(db.createTable_font_game619());
    // The code is SQLITE_NOTADB and not SQLITE_MISUSE, so the reason for the failure stays visible
    // to the caller after the open.
    EXPECT_EQ(db.getLastResult(), SQLITE_NOTADB);
    EXPECT_FALSE(db.insertRecord("x"));
    EXPECT_NE(db.getLastResult(), SQLITE_OK);
    EXPECT_EQ(db.getRecordLastId(), -1);
    EXPECT_TRUE(db.searchData("select * from sqlite_master").empty());
    db.closeDataBase();
    // Read after the close, so that anything written while closing would show up too. A damaged
    // file must be neither repaired nor replaced.
    EXPECT_EQ(readFile(file), garbage());
}

} // namespace
