/*
 * Turns listed order lines into stored picking documents. The run first groups the lines into
 * drafts in memory, then opens a transaction, inserts a master row and its detail rows for each
 * draft, and collects the trade and line keys on the way. Only after the last insert are the
 * collected lines marked as picked, and the commit follows that. The order source decides which
 * columns hold the buyer and the address.
 */
#include "modules/fulfilment/BatchPicking.h"

#include "db/Counter.h"
#include "db/DbTransaction.h"
#include "db/SqlStatement.h"
#include "framework/document/DocumentKind.h"
#include "modules/fulfilment/PickingDocument.h"
#include "modules/fulfilment/PickingMarks.h"

#include <algorithm>

namespace {

// A QVariantMap lookup is case-sensitive, while the column names of a result may differ in case,
// so the keys are compared one by one. A missing column gives an invalid value, which reads as
// empty text.
QVariant field(const QVariantMap &line, const QString &column)
{
    for (auto it = line.cbegin(); it != line.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

} // namespace

// The source is held by reference and must outlive this object; the connection handle and the
// employee are copied.
BatchPicking::BatchPicking(const OrderSource &source, const QSqlDatabase &db, const QString &employee)
    : m_source(source)
    , m_db(db)
    , m_employee(employee)
{
}

// The outer walk is by buyer, the search for a document by address alone. Take the lines A/x, B/y,
// A/z, B/x: buyer A opens documents x and z, then B opens y and joins x with the last line. The
// result is x, z, y, with x holding lines of both buyers.
QList<PickingDraft> BatchPicking::group(const QList<QVariantMap> &lines) const
{
    const QString buyerColumn = m_source.lineColumn(QStringLiteral("buyer_nick"));
    const QString addressColumn = m_source.lineColumn(QStringLiteral("address"));
    QStringList buyers;
    for (const QVariantMap &line : lines) {
        const QString buyer = field(line, buyerColumn).toString();
        if (!buyers.contains(buyer))
            buyers.append(buyer);
    }
    QList<PickingDraft> drafts;
    for (const QString &buyer : std::as_const(buyers)) {
        for (const QVariantMap &line : lines) {
            if (field(line, buyerColumn).toString() != buyer)
                continue;
            const QString address = field(line, addressColumn).toString();
            auto found = std::find_if(drafts.begin(), drafts.end(),
                                      [&address](const PickingDraft &d) { return d.address() == address; });
            if (found == drafts.end()) {
                drafts.append(PickingDraft(m_source, line, PickingDraft::batchHeader()));
                // Appending can move the list's storage, so the old iterator is no longer valid
                // and is taken again from the end.
                found = drafts.end() - 1;
            }
            found->addLine(line);
        }
    }
    return drafts;
}

QString BatchPicking::takeNumber() const
{
    // Numbers already present in the master table are skipped: if the counter yields 7 and that
    // document exists, the loop goes on to the next one.
    Counter counter(m_db);
    for (;;) {
        const QString id =
            PickingDocument::kind().numberFor(counter.take(QStringLiteral("zu_picking_master")));
        if (!Sql::exists(m_db, QStringLiteral("select 1 from zu_picking_master where picking_id=:id"),
                         {{QStringLiteral("id"), id}}))
            return id;
    }
}

QStringList BatchPicking::run(const QList<QVariantMap> &lines)
{
    const QList<PickingDraft> drafts = group(lines);
    QStringList numbers;
    // An empty list ends here, before a transaction is opened or a number is used.
    if (drafts.isEmpty())
        return numbers;
    QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    // Cuts the time to whole seconds, so 10:15:30.456 becomes 10:15:30.000. All documents of the
    // run share this one time.
    now = now.addMSecs(-now.time().msec());

    DbTransaction transaction(m_db);
    const PickingDraft::Courier courier = PickingDraft::defaultCourier(m_db);
    const PickingMarks marks(m_source, m_db);
    const QStringList masterColumns =
        QStringLiteral(
            "picking_id,picking_state,buyer_nick,receiver_name,address,receiver_zip,receiver_mobile,"
            "receiver_phone,buyer_message,seller_memo,buyer_email,picking_money,post,logistics_fee,"
            "freight,input_ren,input_time,order_type,isprint,ispick")
            .split(QLatin1Char(','));
    const QStringList detailColumns = PickingDocument::detailColumns();
    // Builds a statement whose parameters carry the column names: table t with columns a and b
    // gives "insert into t(a,b) values(:a,:b)". The value maps below must therefore use exactly
    // these names as keys.
    auto statement = [](const QString &table, const QStringList &columns) {
        return QStringLiteral("insert into %1(%2) values(:%3)")
            .arg(table, columns.join(QLatin1Char(',')), columns.join(QStringLiteral(",:")));
    };
    SqlStatement insertMaster(m_db, statement(QStringLiteral("zu_picking_master"), masterColumns));
    SqlStatement insertDetail(m_db, statement(QStringLiteral("zu_picking_detail"), detailColumns));

    QList<PickingMarks::Line> picked;
    for (const PickingDraft &draft : drafts) {
        // The draft's header supplies the columns not set below, such as the receiver's; the
        // values inserted here replace any of the same name.
        QVariantMap master = draft.header();
        const QString id = takeNumber();
        master.insert(QStringLiteral("picking_id"), id);
        master.insert(QStringLiteral("picking_state"), 1);
        master.insert(QStringLiteral("post"), courier.code);
        master.insert(QStringLiteral("logistics_fee"), courier.fee);
        master.insert(QStringLiteral("freight"), PickingDraft::freight(m_source, m_db, draft.trades()));
        master.insert(QStringLiteral("input_ren"), m_employee);
        master.insert(QStringLiteral("input_time"), now);
        master.insert(QStringLiteral("order_type"), m_source.orderType);
        master.insert(QStringLiteral("isprint"), 0);
        master.insert(QStringLiteral("ispick"), 0);
        insertMaster.exec(master);

        // Line numbers start again at 1 in each document.
        int seq = 0;
        for (const QVariantMap &row : draft.rows()) {
            // Only the detail columns are copied, so other values of the draft row never reach the
            // statement. The document number and seq are set after the copy and so win over what
            // the row held.
            QVariantMap values;
            for (const QString &column : detailColumns)
                values.insert(column, row.value(column));
            values.insert(QStringLiteral("picking_id"), id);
            values.insert(QStringLiteral("seq"), ++seq);
            insertDetail.exec(values);
            // The keys of all drafts go into one list, because marking is done once for the whole
            // run.
            picked.append({row.value(QStringLiteral("tid")).toString(), row.value(QStringLiteral("oid")).toString()});
        }
        numbers.append(id);
    }
    // All documents of the run are numbered before the first line is marked, as a single save
    // numbers its document first; the lines are then taken in the order of their keys.
    marks.take(picked);
    transaction.commit();
    return numbers;
}
