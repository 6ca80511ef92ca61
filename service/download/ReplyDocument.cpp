#include "service/download/ReplyDocument.h"

#include "common/AppError.h"
#include "common/TopClient.h"
#include "service/download/HtmlEntities.h"

#include <QHash>

namespace {

constexpr int kMaxText = 250;

QVariant rawValue(const QDomElement &parent, const QString &name)
{
    const QDomElement child = parent.firstChildElement(name);
    return child.isNull() ? QVariant() : QVariant(child.text());
}

// Plain digits with at most two after the point, as the platform writes amounts.
bool atMostTwoDecimals(const QString &text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    if (decimals > 2)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c.isDigit() && c.unicode() < 0x80) && i != point && !(i == 0 && c == QLatin1Char('-')))
            return false;
    }
    return true;
}

QString notANumber(const ReplyField &field, const QString &text)
{
    return QStringLiteral("%1 的值不是数字: %2").arg(field.element, text);
}

} // namespace

ReplyDocument::ReplyDocument(const QString &reply)
{
    QString message;
    int line = 0;
    int column = 0;
    bool read = m_document.setContent(reply, &message, &line, &column);
    if (!read && reply.contains(QLatin1Char('&'))) {
        // Item texts carry HTML's named references, which XML does not know; read them as their
        // characters. Only a reply that fails is searched, so the usual one costs nothing more.
        QString ignored;
        read = m_document.setContent(HtmlEntities::decode(reply), &ignored);
    }
    if (!read)
        throw AppError(
            QStringLiteral("平台返回的XML无法解析(第%1行第%2列): %3").arg(line).arg(column).arg(message));
    m_root = m_document.documentElement();
}

int ReplyDocument::integer(const QString &element) const
{
    return convert(rawValue(m_root, element).toString(), {element, ReplyField::Integer}).toInt();
}

bool ReplyDocument::flag(const QString &element) const
{
    return convert(rawValue(m_root, element).toString(), {element, ReplyField::Flag}).toInt() != kFlagFalse;
}

QList<QDomElement> ReplyDocument::rowsOf(const QString &list) const
{
    QDomElement element = m_root;
    for (const QString &name : list.split(QLatin1Char('/')))
        element = element.firstChildElement(name);
    return children(element);
}

QList<QDomElement> ReplyDocument::children(const QDomElement &parent)
{
    QList<QDomElement> rows;
    for (QDomElement row = parent.firstChildElement(); !row.isNull(); row = row.nextSiblingElement())
        rows.append(row);
    return rows;
}

QVariantMap ReplyDocument::readRow(const QDomElement &row, const ReplyFields &fields)
{
    // One pass over the row's children: looking each field up by name would walk them once per
    // field. Of two children of one name the first counts.
    QHash<QString, QDomElement> children;
    for (QDomElement child = row.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        if (!children.contains(name))
            children.insert(name, child);
    }
    QVariantMap values;
    for (const ReplyField &field : fields) {
        const auto child = children.constFind(field.element);
        const QString text = child == children.cend() ? QString() : child->text();
        values.insert(field.columnName(), convert(text, field));
    }
    return values;
}

QList<QVariantMap> ReplyDocument::readRows(const QDomElement &list, const ReplyFields &fields)
{
    QList<QVariantMap> rows;
    for (const QDomElement &row : children(list))
        rows.append(readRow(row, fields));
    return rows;
}

QVariant ReplyDocument::convert(const QString &text, const ReplyField &field)
{
    const bool missing = text.isNull();
    switch (field.form) {
    case ReplyField::Text: return textValue(cleanText(text));
    case ReplyField::DateTime: {
        const QString value = cleanText(text);
        return value.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value);
    }
    case ReplyField::List: {
        QString value = text;
        value.remove(QLatin1Char('\''));
        return textValue(value.trimmed());
    }
    case ReplyField::Flag: {
        const QVariant value = TopClient::myVariant(missing ? QVariant() : QVariant(text.trimmed()),
                                                    QStringLiteral("boolean"), kMaxText);
        return value.toBool() ? kFlagTrue : kFlagFalse;
    }
    case ReplyField::Integer: {
        const QString value = text.trimmed();
        if (value.isEmpty())
            return 0;
        // 64-bit: the platform's ids (categories among them) outgrow 32 bits.
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok)
            throw AppError(notANumber(field, value));
        return number;
    }
    case ReplyField::Money2:
    case ReplyField::Money: {
        const QString value = text.trimmed();
        double number = 0;
        if (!value.isEmpty()) {
            bool ok = false;
            number = value.toDouble(&ok);
            if (!ok)
                throw AppError(notANumber(field, value));
        }
        // An amount of at most two decimals already reads as the value "%.2f" would give.
        return field.form == ReplyField::Money2 && !atMostTwoDecimals(value) ? money2(number) : number;
    }
    }
    return {};
}

QString ReplyDocument::cleanText(const QString &text)
{
    return TopClient::myVariant(text.isNull() ? QVariant() : QVariant(text), QStringLiteral("STRING"),
                                kMaxText)
        .toString();
}

QVariant ReplyDocument::textValue(const QString &text)
{
    // A null QString binds NULL; the mirror stores a missing text as empty text.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

double ReplyDocument::money2(double value)
{
    return QString::asprintf("%.2f", value).toDouble();
}
