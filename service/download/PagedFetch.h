#pragma once

#include "common/TopClient.h"
#include "service/download/MirrorTable.h"
#include "service/download/ReplyField.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class DownloadHost;

// One row of a reply on its way to the database.
struct FetchedRow
{
    QDomElement element; // the row's element (keeps its reply document alive)
    QVariantMap values;  // the row's fields by column, in bound form
    std::any extra;      // what the row's own requests brought (its SKUs, a trade's full info)
};

// The description of one download routine: its request, the rows of its replies, their table
// and what a row needs besides.
struct FetchDescription
{
    QString method;
    QString pageParameter; // "page_no" or "current_page"; empty: one request, not paged
    int pageSize = 0;
    QString fields; // the "fields" parameter; empty: not sent
    Tapi_params filters;
    // The order of the parameters by name (the page parameter, "page_size", "fields" and the
    // filters); empty: page, page_size, fields, then the filters as given.
    QStringList parameterOrder;

    QString listElement; // the root's child whose children are the rows ("a/b": b under a)
    QString rowElement;  // instead of a list: the root's child that is the one row
    QString totalElement = QStringLiteral("total_results");
    QString hasNextElement; // with "use_has_next": a true has_next fetches the next page as well
    ReplyFields rowFields;
    QVariantMap constants; // columns every row gets besides its fields (the shop's nick, a parent id)

    std::optional<MirrorTable::Description> table;

    QString progressWords; // the progress line: words + page + "页,共" + pages + "页"
    QString startLine;     // not paged: black, once the reply has been read
    QString endLine;       // once the last page is done, unless stopped
    int endLineKind = 1;   // DownloadHost::Milestone (blue)

    // After a row is read and before the page's transaction: log lines and the row's own requests.
    // False leaves the row out. Runs while the stop flag is clear; it is tested before every row.
    std::function<bool(FetchedRow &)> prepareRow;
    // Inside the row's savepoint, before and after the row's upsert into the table.
    std::function<void(FetchedRow &)> beforeWrite;
    std::function<void(const FetchedRow &)> afterWrite;
    // The whole page at once, with the same effect as the rows one by one (the table's upserts
    // and afterWrite), in one savepoint; when it fails, the rows go one by one in their own
    // savepoints, so a failing row is still undone and reported alone. Without it, rows that only
    // the table takes (no beforeWrite, no afterWrite) go in together the same way.
    std::function<void(const QList<FetchedRow> &)> writeAll;
};

// What one page brought: its rows with everything their requests fetched, ready to be written.
struct FetchedPage
{
    int page = 0;
    int pages = 0;          // from the total; valid when totalRead
    bool totalRead = false; // the reply could be read
    bool hasNext = false;
    int listed = 0;      // the rows the reply listed
    bool failed = false; // a red line was written (unreadable reply or row)
    QList<FetchedRow> rows;
};

// The paged fetch that every download routine shares. Requests and writes alternate: a page's
// request, its rows and their own requests first, then the page in one transaction with a
// savepoint per row, so no platform reply is ever awaited inside a transaction and a failing row
// is rolled back alone.
class PagedFetch
{
public:
    PagedFetch(DownloadHost &host, FetchDescription routine);
    ~PagedFetch();

    // From page on, page after page; true when every call went through and nothing failed.
    bool run(int page = 1);
    // The same pages, their rows handed back instead of written: a record's own lists (a
    // product's SKUs, a cooperation's item records) are fetched before its page's transaction
    // and written with the record.
    bool collect(int page, QList<FetchedRow> &rows);

    // One page without writing anything. False when the call failed: nothing to write and no
    // further page.
    bool fetchPage(int page, FetchedPage &out);
    // The page's rows in one transaction; false when a row failed (rolled back alone, red line)
    // or the page could not be written at all (red line naming the method, page and rows).
    bool writePage(QList<FetchedRow> &rows, int page = 0);

    // Runs write once per row index 0 ... count-1 in one transaction, each in its own savepoint;
    // a failing row is logged in red and undone alone. A transaction that fails as a whole (the
    // database locked past its busy wait, a lost connection) is run once more from the first row;
    // when that fails too, the red line names what (e.g. the method and page) and the row count.
    // False when any row or the transaction failed.
    // With writeAll, all rows are first tried together in one savepoint, and one by one only when
    // that fails.
    static bool writeRows(DownloadHost &host, qsizetype count, const std::function<void(qsizetype)> &write,
                          const QString &what = {}, const std::function<void()> &writeAll = {});

    const FetchDescription &description() const { return m_description; }

    // The text of a failure for the log: an AppError's message, or what() of any other exception.
    static QString messageOf(const std::exception &error);

private:
    bool runPages(int page, QList<FetchedRow> *collected);
    Tapi_params requestParameters(int page) const;
    void readRows(const QList<QDomElement> &elements, FetchedPage &out);

    DownloadHost &m_host;
    FetchDescription m_description;
    std::unique_ptr<MirrorTable> m_table;
};
