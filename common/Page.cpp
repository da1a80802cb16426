/*
 * Works out the paging figures in one pass when a Page is built, with the next page capped at the
 * last and the previous at 1.
 */
#include "common/Page.h"

#include <cmath>

Page::Page(int curentPageNo_, int recordCount_, int pageRecordCount_, int scopeSize_)
    : curentPageNo(curentPageNo_), pageRecordCount(pageRecordCount_), recordCount(recordCount_),
      scopeSize(scopeSize_) {
    calcuate();
}

Page::Page(int curentPageNo_, int recordCount_) : Page(curentPageNo_, recordCount_, 4, 10) {}

void Page::calcuate() {
    const int c = curentPageNo;
    const int p = pageRecordCount;
    const int s = scopeSize;

    pageCount = static_cast<int>(std::ceil(static_cast<double>(recordCount) / p));
    pageRecordNo = (c - 1) * p;
    first = 1;
    last = pageCount;
    next = (c + 1 < pageCount) ? c + 1 : pageCount;
    prev = (c - 1 > 1) ? c - 1 : 1;

    // Centres the window on the page, then moves its start back when the end is cut short: for
    // page 7 of 8 with s = 10, the window 2 to 8 becomes 1 to 8.
    const int half = s / 2;
    scopeStart = (c - half > 1) ? c - half : 1;
    scopeLast = (scopeStart + s < pageCount) ? scopeStart + s : pageCount;
    if (scopeLast - scopeStart < s) {
        scopeStart = (scopeLast - s > 1) ? scopeLast - s : 1;
    }
}
