/*
 * Downloads a list from the platform page by page, as a FetchDescription sets out, and either
 * writes the rows or hands them to the caller. runPages drives the loop: fetchPage sends the
 * request and parses the reply, readRows turns elements into rows, and writePage passes them to
 * writeRows. A failed call ends the fetch, while a bad page or row only turns the result false.
 * writeRows is static and takes the write steps as functions, so it depends on no description.
 */
#include "service/download/PagedFetch.h"

#include "common/AppError.h"
#include "db/DbTransaction.h"
#include "service/download/DownloadHost.h"
#include "service/download/ReplyDocument.h"

namespace {

// Rounds up without adding to total first, which could overflow: 101 rows at 40 a page give 2 + 1
// = 3 pages.
int pageCount(int total, int pageSize)
{
    // Also guards the division; with 0 pages the loop goes on only if has_next says so.
    if (pageSize <= 0 || total <= 0)
        return 0;
    return total / pageSize + (total % pageSize > 0 ? 1 : 0);
}

} // namespace

PagedFetch::PagedFetch(DownloadHost &host, FetchDescription routine)
    : m_host(host), m_description(std::move(routine))
{
}

PagedFetch::~PagedFetch() = default;

bool PagedFetch::run(int page)
{
    return runPages(page, nullptr);
}

bool PagedFetch::collect(int page, QList<FetchedRow> &rows)
{
    return runPages(page, &rows);
}

// A null collected means write each page; otherwise the rows are appended there and nothing is
// written.
bool PagedFetch::runPages(int page, QList<FetchedRow> *collected)
{
    const bool paged = !m_description.pageParameter.isEmpty();
    bool result = true;
    int pages = 0;
    for (;;) {
        FetchedPage fetched;
        // A failed call ends the fetch: no rows, no further page, no end line.
        if (!fetchPage(page, fetched))
            return false;
        if (fetched.failed)
            result = false;
        // An unreadable page keeps the count the pages before it gave, so the rest still follow.
        if (fetched.totalRead)
            pages = fetched.pages;
        if (collected)
            collected->append(fetched.rows);
        else if (!writePage(fetched.rows, page))
            result = false;
        if (!paged)
            break;
        ++page;
        // Tested after the page was written or collected, so a stop keeps the finished page.
        if (m_host.stopRequested())
            return result;
        // has_next can carry the paging alone, but a page that listed nothing has no next one:
        // a gateway that kept answering has_next would otherwise hold the run forever.
        const bool more = page <= pages || (fetched.hasNext && fetched.listed > 0);
        // With 3 pages the counter is 4 after the last one and the loop ends. If the very first
        // page is unreadable, the count is still 0 and no further page is asked for.
        if (!more)
            break;
    }
    if (m_host.stopRequested())
        return result;
    // Also reached when a page or row failed; the returned result tells the two cases apart.
    if (!m_description.endLine.isEmpty())
        m_host.addLog(m_description.endLine, m_description.endLineKind);
    return result;
}

// False means that the call itself failed. An unreadable reply returns true with failed set, which
// lets runPages go on to the next page.
bool PagedFetch::fetchPage(int page, FetchedPage &out)
{
    out = FetchedPage();
    out.page = page;
    Tapi_params params = requestParameters(page);
    QString reply;
    if (!m_host.callApi(m_description.method, params, reply))
        return false;
    try {
        const ReplyDocument document(reply);
        if (!m_description.pageParameter.isEmpty()) {
            // totalRead is set only after the count was read, so an exception here leaves the
            // earlier count in force.
            out.pages = pageCount(document.integer(m_description.totalElement), m_description.pageSize);
            out.totalRead = true;
            if (!m_description.hasNextElement.isEmpty())
                out.hasNext = document.flag(m_description.hasNextElement);
            m_host.addLog(m_description.progressWords + QString::number(page) + QStringLiteral("页,共")
                              + QString::number(out.pages) + QStringLiteral("页"),
                          DownloadHost::Progress);
        } else if (!m_description.startLine.isEmpty()) {
            m_host.addLog(m_description.startLine, DownloadHost::Progress);
        }
        QList<QDomElement> elements;
        if (!m_description.rowElement.isEmpty()) {
            // A missing row element gives an empty page, not an error.
            const QDomElement row = document.root().firstChildElement(m_description.rowElement);
            if (!row.isNull())
                elements.append(row);
        } else {
            elements = document.rowsOf(m_description.listElement);
        }
        // Counts what the platform listed, before readRows drops any, so a page whose rows were
        // all rejected can still lead to the next.
        out.listed = int(elements.size());
        readRows(elements, out);
    } catch (const std::exception &error) {
        m_host.addLog(QStringLiteral("%1 第%2页: %3").arg(m_description.method).arg(page).arg(messageOf(error)),
                      DownloadHost::Error);
        out.failed = true;
    }
    return true;
}

void PagedFetch::readRows(const QList<QDomElement> &elements, FetchedPage &out)
{
    for (const QDomElement &element : elements) {
        // Rows read before the stop stay in the page and are still handed on.
        if (m_host.stopRequested())
            break;
        try {
            FetchedRow row{element, ReplyDocument::readRow(element, m_description.rowFields), {}};
            // Constants go in after the element's own fields and replace a field of the same name.
            for (auto it = m_description.constants.cbegin(); it != m_description.constants.cend(); ++it)
                row.values.insert(it.key(), it.value());
            // A false from prepareRow drops this row alone, without a log line here; an exception
            // drops it with one.
            if (m_description.prepareRow && !m_description.prepareRow(row)) {
                out.failed = true;
                continue;
            }
            out.rows.append(std::move(row));
        } catch (const std::exception &error) {
            m_host.addLog(messageOf(error), DownloadHost::Error);
            out.failed = true;
        }
    }
}

bool PagedFetch::writePage(QList<FetchedRow> &rows, int page)
{
    if (rows.isEmpty())
        return true;
    // Created with the first page that has rows and kept, so later pages reuse its prepared
    // statements.
    if (m_description.table && !m_table)
        m_table = std::make_unique<MirrorTable>(m_host.database(), *m_description.table);
    std::function<void()> writeAll;
    // A writeAll of the description takes precedence; the function for single rows below is then
    // the fallback.
    if (m_description.writeAll) {
        writeAll = [&] { m_description.writeAll(rows); };
    } else if (m_table && !m_description.beforeWrite && !m_description.afterWrite) {
        // Rows that only the table takes go in together.
        writeAll = [&] {
            QList<QVariantMap> values;
            values.reserve(rows.size());
            for (const FetchedRow &row : std::as_const(rows))
                values.append(row.values);
            m_table->upsertAll(values);
        };
    }
    // The fallback and a second attempt work on the same row objects, so beforeWrite and
    // afterWrite can run more than once for a row and must bear that.
    return writeRows(m_host, rows.size(), [&](qsizetype index) {
        FetchedRow &row = rows[index];
        if (m_description.beforeWrite)
            m_description.beforeWrite(row);
        if (m_table)
            m_table->upsert(row.values);
        if (m_description.afterWrite)
            m_description.afterWrite(row);
    }, page > 0 ? QStringLiteral("%1 第%2页").arg(m_description.method).arg(page) : m_description.method,
                     writeAll);
}

bool PagedFetch::writeRows(DownloadHost &host, qsizetype count, const std::function<void(qsizetype)> &write,
                           const QString &what, const std::function<void()> &writeAll)
{
    if (count <= 0)
        return true;
    const QSqlDatabase db = host.database();
    // Inside a caller's transaction a failure belongs to the caller: no second attempt here.
    const int attempts = DbTransaction::isActive(db) ? 1 : 2;
    QString failure;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // The rows' red lines wait for the attempt that counts: a page written on the retry
        // leaves none from the first one.
        QStringList rowErrors;
        try {
            DbTransaction transaction(db);
            bool together = false;
            if (writeAll) {
                try {
                    DbSavepoint savepoint(db);
                    writeAll();
                    savepoint.release();
                    // Set last, so that any exception before it sends the rows through the loop
                    // below.
                    together = true;
                } catch (const std::exception &) {
                    // Undone to the savepoint: the rows go one by one to find the failing one.
                }
            }
            for (qsizetype index = 0; !together && index < count; ++index) {
                try {
                    // One savepoint for each row undoes a failing row alone: if one of 40 fails,
                    // the other 39 are still committed and the result is false.
                    DbSavepoint savepoint(db);
                    write(index);
                    savepoint.release();
                } catch (const std::exception &error) {
                    rowErrors.append(messageOf(error));
                }
            }
            // Row errors are logged only once the commit went through. They do not cause a second
            // attempt; an exception from opening or committing the transaction does.
            transaction.commit();
            for (const QString &text : std::as_const(rowErrors))
                host.addLog(text, DownloadHost::Error);
            return rowErrors.isEmpty();
        } catch (const std::exception &error) {
            failure = messageOf(error);
        }
    }
    // Reached when no attempt could commit; the line carries the last attempt's message.
    const QString rows = QStringLiteral("%1行").arg(count);
    host.addLog((what.isEmpty() ? QString() : what + QLatin1Char(' ')) + QStringLiteral("写入失败(") + rows
                    + QStringLiteral("未保存): ") + failure,
                DownloadHost::Error);
    return false;
}

QString PagedFetch::messageOf(const std::exception &error)
{
    // AppError carries its text as a QString; other exceptions give bytes, read in the local
    // encoding.
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return appError->message();
    return QString::fromLocal8Bit(error.what());
}

Tapi_params PagedFetch::requestParameters(int page) const
{
    Tapi_params standard;
    if (!m_description.pageParameter.isEmpty()) {
        standard.append({m_description.pageParameter, QString::number(page)});
        standard.append({QStringLiteral("page_size"), QString::number(m_description.pageSize)});
    }
    if (!m_description.fields.isEmpty())
        standard.append({QStringLiteral("fields"), m_description.fields});
    standard.append(m_description.filters);
    if (m_description.parameterOrder.isEmpty())
        return standard;

    // takeAt moves each parameter out of standard, so none is sent twice and the rest follow at
    // the end. With the order fields, page_no, the list page_no, page_size, fields becomes fields,
    // page_no, page_size. A name that standard lacks adds nothing.
    Tapi_params ordered;
    for (const QString &name : m_description.parameterOrder) {
        for (qsizetype i = 0; i < standard.size(); ++i) {
            if (standard.at(i).name == name) {
                ordered.append(standard.takeAt(i));
                break;
            }
        }
    }
    ordered.append(standard); // any the order does not name
    return ordered;
}
