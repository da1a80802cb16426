/*
 * Runs the SQLite wrapper against real files in a scratch writable directory. Each test opens a
 * database by bare name, sends SQL through searchData for rows or searchCount for one number, and
 * reads getLastResult for the outcome of the latest call. A failed open leaves no usable
 * connection: counts then give -1 and row queries come back empty.
 */
#include "data/ResourcesDbSqliteManager.h"

#include "WritableDirTest.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

namespace {

class ResourcesDbSqliteManagerTest : public WritableDirTest {
protected:
    void TearDown() override {
        // Closed before the base class cleans up, so no connection is still open on a file there.
        // Some tests have already closed it or failed to open it, so closeDataBase has to bear
        // being called again.
        db.closeDataBase();
        WritableDirTest::TearDown();
    }

    ResourcesDbSqliteManager db;
};

TEST_F(ResourcesDbSqliteManagerTest, ReadsANamedFileInTheWritableDirectory) {
    ASSERT_TRUE(db.openSqliteDatebase("books.db"));
    EXPECT_EQ(db.getLastResult(), SQLITE_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(writable() + "books.db"));

    db.searchData("create table book(name text, author text)");
    // 0 shows that the table exists and is empty; a failed query would give -1.
    EXPECT_EQ(db.searchCount("select count(*) from book"), 0);
    EXPECT_EQ(db.getLastResult(), SQLITE_OK);

    // Both statements in the one string must run. The NULL author is read back as an empty string,
    // and the doubled quote is SQL's way of writing one.
    db.searchData("insert into book values('苹果', NULL); insert into book values('it''s', 'me')");
    EXPECT_EQ(db.searchData("select * from book"),
              (SqliteRows{{{"name", "苹果"}, {"author", ""}}, {{"name", "it's"}, {"author", "me"}}}));
    EXPECT_EQ(db.searchCount("select count(*) from book"), 2);
}

TEST_F(ResourcesDbSqliteManagerTest, CountReadsTheLeadingIntegerOfTheFirstValue) {
    ASSERT_TRUE(db.openSqliteDatebase("numbers.db"));
    // Leading blanks and a sign are accepted and reading stops at the first other character, so '
    // 42abc' gives 42. Values beyond int are clamped to its ends.
    const struct {
        const char* sql;
        int expected;
    } cases[] = {
        {"select 42", 42},
        {"select '  42abc'", 42},
        {"select '-7'", -7},
        {"select '+3 apples'", 3},
        {"select 'abc'", 0},
        {"select ''", 0},
        {"select null", 0},
        {"select 1 where 0", 0}, // no row
        {"select 5 union all select 6", 5},
        {"select 99999999999", INT_MAX},
        {"select -99999999999", INT_MIN},
        {"select * from no_such_table", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db.searchCount(c.sql), c.expected);
        // Works because no successful case expects -1; a new one that did would need its own
        // check.
        EXPECT_EQ(db.getLastResult() == SQLITE_OK, c.expected != -1);
    }
}

TEST_F(ResourcesDbSqliteManagerTest, RefusesNamesThatAreNotPlainFileNames) {
    const std::string outside = (root() / "outside.db").string();
    // The last name is built with an explicit length of 6 to keep its zero byte. Cut at that byte
    // it would be "x", which is why no file "x" may exist afterwards.
    const std::string names[] = {"../outside.db", "sub/inner.db", outside, "..", ".", "", "a\\b.db",
                                 std::string("x\0y.db", 6)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Reopened in every round, so that the -1 below proves the refused name closed a working
        // connection.
        ASSERT_TRUE(db.openSqliteDatebase("good.db"));
        EXPECT_FALSE(db.openSqliteDatebase(name));
        EXPECT_EQ(db.getLastResult(), SQLITE_CANTOPEN);
        EXPECT_EQ(db.searchCount("select 1"), -1); // the earlier connection is gone too
        EXPECT_TRUE(db.searchData("select 1").empty());
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(writable() + "sub"));
    EXPECT_FALSE(std::filesystem::exists(writable() + "x"));
}

TEST_F(ResourcesDbSqliteManagerTest, UnopenableAndCorruptFilesFail) {
    // A directory bearing the database's name can't be opened as a file.
    ASSERT_TRUE(std::filesystem::create_directory(writable() + "dir.db"));
    EXPECT_FALSE(db.openSqliteDatebase("dir.db"));
    EXPECT_EQ(db.getLastResult(), SQLITE_CANTOPEN);
    EXPECT_EQ(db.searchCount("select 1"), -1);

    writeFile(writable() + "corrupt.db", garbage());
    testing::internal::CaptureStderr();
    db.openSqliteDatebase("corrupt.db"); // SQLite may only notice on first use
    {
        // One line names the file and says why.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("corrupt.db"), std::string::npos) << err;
        EXPECT_NE(err.find("not a database"), std::string::npos) << err;
    }
    // Whether or not the open itself failed, the first query must.
    EXPECT_EQ(db.searchCount("select count(*) from sqlite_master"), -1);
    EXPECT_EQ(db.getLastResult(), SQLITE_NOTADB);
    EXPECT_TRUE(db.searchData("select * from sqlite_master").empty());
    db.closeDataBase();
    // The damaged file must be left byte for byte as it was, neither replaced nor repaired.
    EXPECT_EQ(readFile(writable() + "corrupt.db"), garbage());
}

} // namespace
