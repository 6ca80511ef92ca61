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
    Date,        // + 3 bytes: a text "yyyy-MM-dd"
    Stamp,       // + 5 bytes: a text "yyyy-MM-dd HH:mm:ss"
    StampMs,     // + 7 bytes: a text "yyyy-MM-dd HH:mm:ss.zzz"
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

bool fitsLatin1(QStringView text)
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

// Dates and time stamps as the database layer writes them: each part a run of digits at its place,
// kept as one number of these bits each (year, month, day, hour, minute, second, millisecond).
// A part too large for its bits leaves the text as it is.
struct StampPart
{
    int at;
    int digits;
    int bits;
};
constexpr StampPart kStampParts[] = {{0, 4, 14}, {5, 2, 4}, {8, 2, 5}, {11, 2, 5}, {14, 2, 6}, {17, 2, 6}, {20, 3, 10}};
constexpr char kStampPattern[] = "0000-00-00 00:00:00.000";

struct StampForm
{
    Tag tag;
    int size;  // characters
    int parts; // of kStampParts
    int bytes; // packed
};
constexpr StampForm kStampForms[] = {{Date, 10, 3, 3}, {Stamp, 19, 6, 5}, {StampMs, 23, 7, 7}};

const StampForm *stampFormOf(Tag tag)
{
    for (const StampForm &form : kStampForms) {
        if (form.tag == tag)
            return &form;
    }
    return nullptr;
}

template <class C> bool packStamp(QByteArray &out, const C *text, qsizetype size)
{
    const StampForm *form = nullptr;
    for (const StampForm &f : kStampForms) {
        if (f.size == size)
            form = &f;
    }
    if (!form)
        return false;
    for (int i = 0; i < form->size; ++i) {
        const char want = kStampPattern[i];
        const auto c = static_cast<char32_t>(text[i]);
        if (want == '0' ? c < '0' || c > '9' : c != static_cast<char32_t>(want))
            return false;
    }
    quint64 bits = 0;
    for (int p = 0; p < form->parts; ++p) {
        const StampPart &part = kStampParts[p];
        unsigned value = 0;
        for (int i = 0; i < part.digits; ++i)
            value = value * 10 + static_cast<unsigned>(text[part.at + i] - '0');
        if (value >= 1u << part.bits)
            return false;
        bits = bits << part.bits | value;
    }
    out.append(form->tag);
    for (int i = 0; i < form->bytes; ++i)
        out.append(static_cast<char>(bits >> (8 * i) & 0xff));
    return true;
}

QString unpackStamp(const StampForm &form, const char *&at)
{
    quint64 bits = 0;
    for (int i = 0; i < form.bytes; ++i)
        bits |= quint64(static_cast<unsigned char>(*at++)) << (8 * i);
    QString text(form.size, Qt::Uninitialized);
    QChar *to = text.data();
    for (int i = 0; i < form.size; ++i)
        to[i] = QLatin1Char(kStampPattern[i]);
    for (int p = form.parts - 1; p >= 0; --p) {
        const StampPart &part = kStampParts[p];
        unsigned value = static_cast<unsigned>(bits & ((1u << part.bits) - 1));
        bits >>= part.bits;
        for (int i = part.digits - 1; i >= 0; --i) {
            to[part.at + i] = QLatin1Char(static_cast<char>('0' + value % 10));
            value /= 10;
        }
    }
    return text;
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
    case Date:
    case Stamp:
    case StampMs:
        return QVariant(unpackStamp(*stampFormOf(static_cast<Tag>(at[-1])), at));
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
    case Date:
    case Stamp:
    case StampMs:
        at += stampFormOf(static_cast<Tag>(at[-1]))->bytes;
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

void SqlDataSetRowValues::Packer::add(const QVariant &value)
{
    if (value.isNull()) {
        addNull(value.typeId());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
        addInteger(*static_cast<const qlonglong *>(value.constData()));
        return;
    case QMetaType::Int:
        m_out.append(Int);
        put<int>(m_out, *static_cast<const int *>(value.constData()));
        return;
    case QMetaType::Double:
        addDouble(*static_cast<const double *>(value.constData()));
        return;
    case QMetaType::Bool:
        m_out.append(Bool);
        m_out.append(*static_cast<const bool *>(value.constData()) ? char(1) : char(0));
        return;
    case QMetaType::QString:
        addText(*static_cast<const QString *>(value.constData()));
        return;
    default:
        m_aside.push_back(value);
        m_out.append(Aside);
        put<const QVariant *>(m_out, &m_aside.back());
        return;
    }
}

void SqlDataSetRowValues::Packer::addNull(int typeId)
{
    m_out.append(Null);
    put<int>(m_out, typeId);
}

void SqlDataSetRowValues::Packer::addInteger(qlonglong value)
{
    if (value >= INT32_MIN && value <= INT32_MAX) {
        m_out.append(LongLong32);
        put<int>(m_out, static_cast<int>(value));
    } else {
        m_out.append(LongLong);
        put<qlonglong>(m_out, value);
    }
}

void SqlDataSetRowValues::Packer::addDouble(double value)
{
    packDouble(m_out, value);
}

void SqlDataSetRowValues::Packer::addText(QStringView text)
{
    if (text.isNull()) {
        m_out.append(NullText);
        return;
    }
    if (packStamp(m_out, text.utf16(), text.size()))
        return;
    const qsizetype size = text.size();
    if (fitsLatin1(text)) {
        putLength(m_out, Latin1Short, Latin1, size);
        const qsizetype at = m_out.size();
        m_out.resize(at + size);
        char *to = m_out.data() + at;
        for (const QChar c : text)
            *to++ = static_cast<char>(c.unicode());
    } else {
        putLength(m_out, Utf16Short, Utf16, size);
        m_out.append(reinterpret_cast<const char *>(text.utf16()), size * qsizetype(sizeof(QChar)));
    }
}

void SqlDataSetRowValues::Packer::addAscii(const char *text, qsizetype size)
{
    if (packStamp(m_out, text, size))
        return;
    putLength(m_out, Latin1Short, Latin1, size);
    m_out.append(text, size);
}
