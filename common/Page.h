#pragma once

// Paging arithmetic of the paged level choosers: from the current page, the number of records,
// the records per page and the width of a window of page numbers it derives the page count,
// the first record of the page, the first / last / next / previous pages and the window.
// Pages count from 1, records from 0. Records per page must be positive.
class Page {
public:
    Page(int curentPageNo, int recordCount, int pageRecordCount, int scopeSize);
    // Four records per page, a window of ten pages.
    Page(int curentPageNo, int recordCount);

    // Recomputes the derived fields from the four inputs (setters do not).
    void calcuate();

    int getCurentPageNo() const { return curentPageNo; }
    void setCurentPageNo(int v) { curentPageNo = v; }
    int getPageRecordCount() const { return pageRecordCount; }
    void setPageRecordCount(int v) { pageRecordCount = v; }
    int getRecordCount() const { return recordCount; }
    void setRecordCount(int v) { recordCount = v; }
    int getScopeSize() const { return scopeSize; }
    void setScopeSize(int v) { scopeSize = v; }
    int getPageCount() const { return pageCount; }
    void setPageCount(int v) { pageCount = v; }
    int getPageRecordNo() const { return pageRecordNo; }
    void setPageRecordNo(int v) { pageRecordNo = v; }
    int getFirst() const { return first; }
    void setFirst(int v) { first = v; }
    int getLast() const { return last; }
    void setLast(int v) { last = v; }
    int getNext() const { return next; }
    void setNext(int v) { next = v; }
    int getPrev() const { return prev; }
    void setPrev(int v) { prev = v; }
    int getScopeStart() const { return scopeStart; }
    void setScopeStart(int v) { scopeStart = v; }
    int getScopeLast() const { return scopeLast; }
    void setScopeLast(int v) { scopeLast = v; }

private:
    int curentPageNo;
    int pageRecordCount;
    int recordCount;
    int scopeSize;
    int pageCount = 0;
    int pageRecordNo = 0;
    int first = 1;
    int last = 0;
    int next = 0;
    int prev = 1;
    int scopeStart = 1;
    int scopeLast = 0;
};
