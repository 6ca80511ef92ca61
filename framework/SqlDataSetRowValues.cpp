#include "framework/SqlDataSetRowValues.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

enum Tag : char {
    Null,        // + int type id
    LongLong,    // + 8 bytes
    LongLong32,  // + 4 bytes: a qlonglong that fits an int
    Int,         // + 4 bytes
    Double,      // + 8 bytes
    Decimal4,    // + 4 bytes: a double that is an int / 10000 exactly
    Bool,        // + 1 byte
    NullText,    // a QString that is null, not a null variant
    Latin1Short, // + 1 byte length + characters
    Latin1,      // + int length + characters
    Utf16Short,  // + 1 byte length + UTF-16 units
    Utf16,       // + int length + UTF-16 units
    Aside,       // + the address of the value kept aside
};

constexpr double kDecimalScale = 10000.0;

template <class T> void put(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <class T> T take(const char *&at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

bool fitsLatin1(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

void putLength(QByteArray &out, Tag shortTag, Tag longTag, qsizetype size)
{
    if (size < 256) {
        out.append(shortTag);
        out.append(static_cast<char>(static_cast<unsigned char>(size)));
    } else {
        out.append(longTag);
        put<int>(out, static_cast<int>(size));
    }
}

void packText(QByteArray &out, const QString &text)
{
    if (text.isNull()) {
        out.append(NullText);
        return;
    }
    const qsizetype size = text.size();
    if (fitsLatin1(text)) {
        putLength(out, Latin1Short, Latin1, size);
        const qsizetype at = out.size();
        out.resize(at + size);
        char *to = out.data() + at;
        for (const QChar c : text)
            *to++ = static_cast<char>(c.unicode());
    } else {
        putLength(out, Utf16Short, Utf16, size);
        out.append(reinterpret_cast<const char *>(text.constData()), size * qsizetype(sizeof(QChar)));
    }
}

void packDouble(QByteArray &out, double value)
{
    // Amounts and quantities mostly carry four decimals or fewer: those that come back bit for
    // bit from a scaled int are kept as one.
    const double scaled = value * kDecimalScale;
    if (std::abs(scaled) < 2147483647.0 && scaled == std::trunc(scaled)) {
        const int units = static_cast<int>(scaled);
        if (units / kDecimalScale == value && !(units == 0 && std::signbit(value))) {
            out.append(Decimal4);
            put<int>(out, units);
            return;
        }
    }
    out.append(Double);
    put<double>(out, value);
}

QVariant unpackOne(const char *&at)
{
    switch (*at++) {
    case Null:
        return QVariant(QMetaType(take<int>(at)));
    case LongLong:
        return QVariant(take<qlonglong>(at));
    case LongLong32:
        return QVariant(static_cast<qlonglong>(take<int>(at)));
    case Int:
        return QVariant(take<int>(at));
    case Double:
        return QVariant(take<double>(at));
    case Decimal4:
        return QVariant(take<int>(at) / kDecimalScale);
    case Bool:
        return QVariant(*at++ != 0);
    case NullText:
        return QVariant(QString());
    case Latin1Short:
    case Latin1: {
        const int size = at[-1] == Latin1 ? take<int>(at) : static_cast<unsigned char>(*at++);
        QString text = QString::fromLatin1(at, size);
        at += size;
        return QVariant(std::move(text));
    }
    case Utf16Short:
    case Utf16: {
        const int size = at[-1] == Utf16 ? take<int>(at) : static_cast<unsigned char>(*at++);
        QString text(size, Qt::Uninitialized);
        std::memcpy(text.data(), at, size * sizeof(QChar));
        at += size * qsizetype(sizeof(QChar));
        return QVariant(std::move(text));
    }
    case Aside:
        return *take<const QVariant *>(at);
    }
    return {};
}

void skipOne(const char *&at)
{
    switch (*at++) {
    case Null:
    case Int:
    case LongLong32:
    case Decimal4:
        at += sizeof(int);
        break;
    case LongLong:
    case Double:
        at += 8;
        break;
    case Bool:
        at += 1;
        break;
    case NullText:
        break;
    case Latin1Short:
        at += 1 + static_cast<unsigned char>(*at);
        break;
    case Latin1:
        at += take<int>(at);
        break;
    case Utf16Short:
        at += 1 + static_cast<unsigned char>(*at) * qsizetype(sizeof(QChar));
        break;
    case Utf16:
        at += take<int>(at) * qsizetype(sizeof(QChar));
        break;
    case Aside:
        at += sizeof(const QVariant *);
        break;
    }
}

} // namespace

QVariant SqlDataSetRowValues::at(int index) const
{
    if (m_list)
        return index >= 0 && index < m_list->size() ? m_list->at(index) : QVariant();
    if (!m_packed || index < 0)
        return {};
    const char *at = m_packed;
    for (int i = 0; i < index; ++i)
        skipOne(at);
    return unpackOne(at);
}

QList<QVariant> SqlDataSetRowValues::toList(int count) const
{
    if (m_list)
        return m_list->mid(0, count);
    QList<QVariant> list;
    list.reserve(count);
    const char *at = m_packed;
    for (int i = 0; i < count; ++i)
        list.append(at ? unpackOne(at) : QVariant());
    return list;
}

void SqlDataSetRowValues::pack(QByteArray &out, const QVariant &value, std::deque<QVariant> &aside)
{
    if (value.isNull()) {
        out.append(Null);
        put<int>(out, value.typeId());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong: {
        const qlonglong number = *static_cast<const qlonglong *>(value.constData());
        if (number >= INT32_MIN && number <= INT32_MAX) {
            out.append(LongLong32);
            put<int>(out, static_cast<int>(number));
        } else {
            out.append(LongLong);
            put<qlonglong>(out, number);
        }
        return;
    }
    case QMetaType::Int:
        out.append(Int);
        put<int>(out, *static_cast<const int *>(value.constData()));
        return;
    case QMetaType::Double:
        packDouble(out, *static_cast<const double *>(value.constData()));
        return;
    case QMetaType::Bool:
        out.append(Bool);
        out.append(*static_cast<const bool *>(value.constData()) ? char(1) : char(0));
        return;
    case QMetaType::QString:
        packText(out, *static_cast<const QString *>(value.constData()));
        return;
    default:
        aside.push_back(value);
        out.append(Aside);
        put<const QVariant *>(out, &aside.back());
        return;
    }
}
