/*
 * Checks the paging arithmetic of Page against a table of worked cases, and int2str against a few
 * numbers. A Page derives its fields when constructed, and again only when calcuate() is called
 * after a setter.
 */
#include <gtest/gtest.h>

#include "common/Page.h"
#include "common/TextUtil.h"

namespace {

// The first row holds the constructor's inputs, the second the values expected from the getters.
struct PageCase {
    int current, records, perPage, scope;
    int pageCount, firstRecord, last, next, prev, scopeStart, scopeLast;
};

TEST(Page, DerivesEveryFieldFromTheInputs) {
    // In the second row, 31 records at 6 a page need 6 pages, and page 3 starts at record (3 - 1)
    // * 6 = 12. For page 98 of 100 the window would reach 103, so it ends at 100 and starts at 90.
    // With no records the last page is 0 while the first stays 1.
    const PageCase cases[] = {
        {1, 30, 6, 10, 5, 0, 5, 2, 1, 1, 5},
        {3, 31, 6, 10, 6, 12, 6, 4, 2, 1, 6},
        {5, 30, 6, 10, 5, 24, 5, 5, 4, 1, 5},          // last page: next is held
        {20, 400, 4, 10, 100, 76, 100, 21, 19, 15, 25},  // window of eleven pages
        {98, 400, 4, 10, 100, 388, 100, 99, 97, 90, 100}, // window pushed back from the end
        {1, 0, 4, 10, 0, 0, 0, 0, 1, 1, 0},            // no records at all
        {1, 32, 8, 10, 4, 0, 4, 2, 1, 1, 4},           // the drag-and-match chooser
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Page(" << c.current << ", " << c.records << ", " << c.perPage << ", "
                                        << c.scope << ")");
        Page p(c.current, c.records, c.perPage, c.scope);
        EXPECT_EQ(p.getPageCount(), c.pageCount);
        EXPECT_EQ(p.getPageRecordNo(), c.firstRecord);
        EXPECT_EQ(p.getFirst(), 1);
        EXPECT_EQ(p.getLast(), c.last);
        EXPECT_EQ(p.getNext(), c.next);
        EXPECT_EQ(p.getPrev(), c.prev);
        EXPECT_EQ(p.getScopeStart(), c.scopeStart);
        EXPECT_EQ(p.getScopeLast(), c.scopeLast);
    }
}

TEST(Page, TwoArgumentFormUsesFourPerPageAndTenWide) {
    Page p(20, 400);
    EXPECT_EQ(p.getPageRecordCount(), 4);
    EXPECT_EQ(p.getScopeSize(), 10);
    EXPECT_EQ(p.getPageCount(), 100);
    EXPECT_EQ(p.getScopeStart(), 15);
    EXPECT_EQ(p.getScopeLast(), 25);
}

// Page 3 is set, yet the getters still answer for page 1 until calcuate() runs; a caller that
// forgets it reads stale values.
TEST(Page, SettersDoNotRecomputeUntilCalcuate) {
    Page p(1, 30, 6, 10);
    p.setCurentPageNo(3);
    EXPECT_EQ(p.getNext(), 2);
    EXPECT_EQ(p.getPrev(), 1);
    EXPECT_EQ(p.getPageRecordNo(), 0);
    p.calcuate();
    EXPECT_EQ(p.getNext(), 4);
    EXPECT_EQ(p.getPrev(), 2);
    EXPECT_EQ(p.getPageRecordNo(), 12);
}

TEST(TextUtil, Int2StrWritesPlainDecimal) {
    EXPECT_EQ(int2str(7), "7");
    EXPECT_EQ(int2str(15), "15");
    EXPECT_EQ(int2str(0), "0");
    EXPECT_EQ(int2str(-5), "-5");
}

} // namespace
