/*
 * Stands in for the platform's write calls in tests: each listed method gets a success reply, and
 * calls can later be read back as short text. The constructor registers the replies with the
 * shared FakePlatform, which also records the calls that sent() filters. refuse() and drop() add
 * exceptions for one parameter value, so a test sets them before running the upload. The platform
 * is held by reference and must outlive this object.
 */
#include "FakeUpdates.h"

FakeUpdates::FakeUpdates(FakePlatform &platform) : m_platform(platform)
{
    for (const QString &method : methods()) {
        // The reply's root follows the method name: taobao.item.update.listing becomes
        // item_update_listing, then item_update_listing_response.
        QString root = method.mid(QStringLiteral("taobao.").size());
        root.replace(QLatin1Char('.'), QLatin1Char('_'));
        platform.on(method, [root](const QUrlQuery &query) {
            return Xml::response(
                root + QStringLiteral("_response"),
                Xml::node(QStringLiteral("item"),
                          {{QStringLiteral("num_iid"), FakePlatform::value(query, "num_iid")}}));
        });
    }
}

const QStringList &FakeUpdates::methods()
{
    static const QStringList names{
        QStringLiteral("taobao.item.quantity.update"),   QStringLiteral("taobao.item.update.listing"),
        QStringLiteral("taobao.item.update.delisting"),  QStringLiteral("taobao.item.sku.price.update"),
        QStringLiteral("taobao.item.price.update"),      QStringLiteral("taobao.item.update"),
        QStringLiteral("taobao.logistics.offline.send"), QStringLiteral("taobao.item.recommend.add")};
    return names;
}

QStringList FakeUpdates::sent() const
{
    QStringList calls;
    for (const QUrlQuery &query : m_platform.calls()) {
        const QString method = FakePlatform::value(query, QStringLiteral("method"));
        if (!methods().contains(method))
            continue;
        QStringList values;
        // This list fixes the order inside the brackets, whatever the query's order; a parameter
        // left out here never shows in a test's expectation.
        for (const char *name : {"num_iid", "sku_id", "quantity", "num", "properties", "price", "item_price",
                                 "title", "tid", "company_code", "out_sid"}) {
            if (query.hasQueryItem(QString::fromLatin1(name)))
                values.append(QString::fromLatin1(name) + QLatin1Char('=') +
                              FakePlatform::value(query, name));
        }
        calls.append(method.mid(7) + QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return calls;
}

void FakeUpdates::refuse(const QString &method, const QString &name, const QString &value)
{
    // The strings are captured by copy because the condition runs later, when a call arrives.
    m_platform.replyWhen(
        method, [name, value](const QUrlQuery &query) { return FakePlatform::value(query, name) == value; },
        Xml::error(15, QStringLiteral("Remote service error")));
}

void FakeUpdates::drop(const QString &method, const QString &name, const QString &value)
{
    m_platform.dropWhen(
        method, [name, value](const QUrlQuery &query) { return FakePlatform::value(query, name) == value; });
}
