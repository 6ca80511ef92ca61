/*
 * Stores a row's values back to back as bytes, each a tag followed by its payload, and rebuilds
 * QVariants from them on demand. The Packer picks the smallest form that reads back as the same
 * value; unpackOne() and skipOne() walk the bytes by tag. Neither the number of values nor their
 * offsets are stored, so readers start at the first value and the caller must know the count.
 * Values with no tag of their own live in the packer's m_aside, and the bytes hold only their
 * address. A row may also be a plain list, which the reading methods check for first.
 */
#include "framework/SqlDataSetRowValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// A new tag needs a case in both unpackOne() and skipOne(), with the same payload length: one
// wrong length misplaces every value after it.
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

// As an int of ten-thousandths, Decimal4 covers about -214748.3647 to 214748.3647.
constexpr double kDecimalScale = 10000.0;

// Payloads follow a one-byte tag and so are not aligned; memcpy copes with that where a cast
// pointer would not.
template <class T> void put(char *to, T value)
{
    std::memcpy(to, &value, sizeof value);
}

// Moves at past the value, which the callers rely on to reach the next tag.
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

// Dates and time stamps as the database layer writes them: each part a run of digits at its place,
// kept as one number of these bits each (year, month, day, hour, minute, second, millisecond).
// A part too large for its bits leaves the text as it is.
struct StampPart
{
    int at;
    int digits;
    int bits;
};
// The widths add up to 23 bits for a date, 40 with the time and 50 with milliseconds, which fit
// the 3, 5 and 7 bytes of kStampForms. Fourteen bits hold a year up to 16383, so any four digits
// fit.
constexpr StampPart kStampParts[] = {{0, 4, 14}, {5, 2, 4}, {8, 2, 5}, {11, 2, 5}, {14, 2, 6}, {17, 2, 6}, {20, 3, 10}};
// The shorter forms are prefixes of this pattern: a date is its first 10 characters, a stamp its
// first 19.
constexpr char kStampPattern[] = "0000-00-00 00:00:00.000";

struct StampForm
{
    Tag tag;
    int size;  // characters
    int parts; // of kStampParts
    int bytes; // packed
};
// The three sizes differ, so stampOf() can choose the form by length alone.
constexpr StampForm kStampForms[] = {{Date, 10, 3, 3}, {Stamp, 19, 6, 5}, {StampMs, 23, 7, 7}};

// The callers use the result unchecked, so they ask only for the three stamp tags.
const StampForm *stampFormOf(Tag tag)
{
    for (const StampForm &form : kStampForms) {
        if (form.tag == tag)
            return &form;
    }
    return nullptr;
}

// The form of text and its packed number, or none.
template <class C> const StampForm *stampOf(const C *text, qsizetype size, quint64 &bits)
{
    const StampForm *form = nullptr;
    for (const StampForm &f : kStampForms) {
        if (f.size == size)
            form = &f;
    }
    if (!form)
        return nullptr;
    for (int i = 0; i < form->size; ++i) {
        const char want = kStampPattern[i];
        const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(text[i]));
        if (want == '0' ? c < '0' || c > '9' : c != static_cast<char32_t>(want))
            return nullptr;
    }
    bits = 0;
    for (int p = 0; p < form->parts; ++p) {
        const StampPart &part = kStampParts[p];
        unsigned value = 0;
        for (int i = 0; i < part.digits; ++i)
            value = value * 10 + static_cast<unsigned>(text[part.at + i] - '0');
        // Only the bit width is tested, not the calendar: month 13 fits in 4 bits and reads back
        // as "13", while 16 does not and the text is kept as characters.
        if (value >= 1u << part.bits)
            return nullptr;
        // "2024-05-06" goes 2024, then 2024 * 16 + 5 = 32389, then 32389 * 32 + 6 = 1036454.
        bits = bits << part.bits | value;
    }
    return form;
}

QString unpackStamp(const StampForm &form, const char *&at)
{
    quint64 bits = 0;
    // Low byte first, the order putStamp() writes.
    for (int i = 0; i < form.bytes; ++i)
        bits |= quint64(static_cast<unsigned char>(*at++)) << (8 * i);
    QString text(form.size, Qt::Uninitialized);
    QChar *to = text.data();
    // The pattern supplies the separators; its zeros are overwritten below.
    for (int i = 0; i < form.size; ++i)
        to[i] = QLatin1Char(kStampPattern[i]);
    // The last part sits in the lowest bits, so parts come off backwards: 1036454 gives day 6,
    // then month 5, then year 2024.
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

// at must stand on a tag and ends on the next one. Where cases share code, at[-1] is the tag just
// read.
QVariant unpackOne(const char *&at)
{
    switch (*at++) {
    case Null:
        // The type id is kept so that a null reads back as a null of its own type.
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
        // 125000 units give 12.5; addDouble() made this same division to check that it returns the
        // original.
        return QVariant(take<int>(at) / kDecimalScale);
    case Bool:
        return QVariant(*at++ != 0);
    case NullText:
        return QVariant(QString());
    case Latin1Short:
    case Latin1: {
        // Read as unsigned, or a length from 128 to 255 would turn negative.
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
        // Returns a copy; the original must live as long as any bytes that hold its address.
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
        // The length byte counts too: 5 characters move at by 6.
        at += 1 + static_cast<unsigned char>(*at);
        break;
    case Latin1:
        // The right side runs first, so take() has already moved at past the length when the
        // characters are added.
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
    // An index outside the list gives an invalid variant. The packed form has no count to check
    // against, so there the index must be below the number of values packed.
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
    // A single pass over the bytes, where calling at() for each index would start from the front
    // every time. With neither form present, the result is count invalid variants.
    const char *at = m_packed;
    for (int i = 0; i < count; ++i)
        list.append(at ? unpackOne(at) : QVariant());
    return list;
}

bool SqlDataSetRowValues::sameAs(const SqlDataSetRowValues &other, int count,
                                 const std::function<bool(const QVariant &, const QVariant &)> &same) const
{
    // A list has no bytes to compare, so if either side is unpacked the values are compared one by
    // one.
    if (!m_packed || !other.m_packed) {
        for (int i = 0; i < count; ++i) {
            const QVariant mine = at(i);
            const QVariant theirs = other.at(i);
            if (mine.isNull() && theirs.isNull())
                continue;
            if (!same(mine, theirs))
                return false;
        }
        return true;
    }
    const char *mine = m_packed;
    const char *theirs = other.m_packed;
    for (int i = 0; i < count; ++i) {
        // The starts are kept and both sides step on at once, so they stay on the same column
        // whatever the comparison finds.
        const char *mineStart = mine;
        const char *theirsStart = theirs;
        skipOne(mine);
        skipOne(theirs);
        const auto size = mine - mineStart;
        // Equal bytes mean equal values, which settles unchanged columns without building a
        // QVariant.
        if (size == theirs - theirsStart && std::memcmp(mineStart, theirsStart, static_cast<size_t>(size)) == 0)
            continue;
        const char mineTag = *mineStart;
        const char theirsTag = *theirsStart;
        // Nulls of different types differ in their bytes but count as the same.
        if (mineTag == Null && theirsTag == Null)
            continue;
        // An int and a whole number that fits one: the same number.
        const bool mineInt = mineTag == Int || mineTag == LongLong32;
        const bool theirsInt = theirsTag == Int || theirsTag == LongLong32;
        // An Int 5 and a LongLong32 5 differ only in the tag; the four bytes after it are equal.
        if (mineInt && theirsInt && std::memcmp(mineStart + 1, theirsStart + 1, sizeof(int)) == 0)
            continue;
        const QVariant mineValue = unpackOne(mineStart);
        const QVariant theirsValue = unpackOne(theirsStart);
        if (mineValue.isNull() && theirsValue.isNull())
            continue;
        // What is left, such as an Int 5 against a double 5.0, is for the caller's comparison to
        // judge.
        if (!same(mineValue, theirsValue))
            return false;
    }
    return true;
}

void SqlDataSetRowValues::Packer::release()
{
    // m_aside is left alone, since bytes copied out of the buffer still hold addresses into it.
    m_buffer.reset();
    m_size = m_capacity = 0;
}

void SqlDataSetRowValues::Packer::grow(qsizetype count)
{
    // count is the extra room needed, not the new total. With capacity 256, 250 bytes used and 300
    // more wanted, doubling gives 512, too little, so 550 is taken. Pointers into the old buffer
    // are dead afterwards.
    const qsizetype capacity = std::max<qsizetype>({256, m_capacity * 2, m_size + count});
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(capacity)]);
    if (m_size > 0)
        std::memcpy(buffer.get(), m_buffer.get(), static_cast<size_t>(m_size));
    m_buffer = std::move(buffer);
    m_capacity = capacity;
}

void SqlDataSetRowValues::Packer::putLength(char shortTag, char longTag, qsizetype size)
{
    // One byte holds lengths up to 255; a text of 300 takes the long tag and four bytes. The
    // characters are not included, so the caller asks for their room next.
    if (size < 256) {
        char *to = room(2);
        to[0] = shortTag;
        to[1] = static_cast<char>(static_cast<unsigned char>(size));
    } else {
        char *to = room(1 + sizeof(int));
        to[0] = longTag;
        put<int>(to + 1, static_cast<int>(size));
    }
}

template <class C> bool SqlDataSetRowValues::Packer::putStamp(const C *text, qsizetype size)
{
    // Nothing is written until the form is known: on false the callers go on to pack the same text
    // as characters.
    quint64 bits = 0;
    const StampForm *form = stampOf(text, size, bits);
    if (!form)
        return false;
    char *to = room(1 + form->bytes);
    *to++ = form->tag;
    // Low byte first, as unpackStamp() reads it. A date takes 4 bytes with its tag instead of 12
    // as short Latin-1.
    for (int i = 0; i < form->bytes; ++i)
        *to++ = static_cast<char>(bits >> (8 * i) & 0xff);
    return true;
}

void SqlDataSetRowValues::Packer::add(const QVariant &value)
{
    // Nulls leave first, so the cases below may read the stored value directly.
    if (value.isNull()) {
        addNull(value.typeId());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
        addInteger(*static_cast<const qlonglong *>(value.constData()));
        return;
    case QMetaType::Int: {
        char *to = room(1 + sizeof(int));
        to[0] = Int;
        put<int>(to + 1, *static_cast<const int *>(value.constData()));
        return;
    }
    case QMetaType::Double:
        addDouble(*static_cast<const double *>(value.constData()));
        return;
    case QMetaType::Bool: {
        char *to = room(2);
        to[0] = Bool;
        to[1] = *static_cast<const bool *>(value.constData()) ? char(1) : char(0);
        return;
    }
    case QMetaType::QString:
        addText(*static_cast<const QString *>(value.constData()));
        return;
    default: {
        // The address goes into the bytes, so m_aside must keep its elements in place as more are
        // added.
        m_aside.push_front(value);
        char *to = room(1 + sizeof(const QVariant *));
        to[0] = Aside;
        put<const QVariant *>(to + 1, &m_aside.front());
        return;
    }
    }
}

void SqlDataSetRowValues::Packer::addNull(int typeId)
{
    char *to = room(1 + sizeof(int));
    to[0] = Null;
    put<int>(to + 1, typeId);
}

void SqlDataSetRowValues::Packer::addInteger(qlonglong value)
{
    // Both forms read back as a qlonglong: 2147483647 takes four bytes, 2147483648 eight.
    if (value >= INT32_MIN && value <= INT32_MAX) {
        char *to = room(1 + sizeof(int));
        to[0] = LongLong32;
        put<int>(to + 1, static_cast<int>(value));
    } else {
        char *to = room(1 + sizeof(qlonglong));
        to[0] = LongLong;
        put<qlonglong>(to + 1, value);
    }
}

void SqlDataSetRowValues::Packer::addDouble(double value)
{
    // Amounts and quantities mostly carry four decimals or fewer: those that come back bit for
    // bit from a scaled int are kept as one.
    const double scaled = value * kDecimalScale;
    // The range test comes before the cast, which is undefined for a double outside int; NaN and
    // infinity fail it. 300000.5 scales to 3000005000 and is kept as a full double.
    if (std::abs(scaled) < 2147483647.0 && scaled == std::trunc(scaled)) {
        const int units = static_cast<int>(scaled);
        // Dividing back must return the very same value. Negative zero is excluded, as an int zero
        // would lose its sign.
        if (units / kDecimalScale == value && !(units == 0 && std::signbit(value))) {
            char *to = room(1 + sizeof(int));
            to[0] = Decimal4;
            put<int>(to + 1, units);
            return;
        }
    }
    char *to = room(1 + sizeof(double));
    to[0] = Double;
    put<double>(to + 1, value);
}

void SqlDataSetRowValues::Packer::addText(QStringView text)
{
    // Kept apart from an empty text, which is packed as Latin-1 of length 0.
    if (text.isNull()) {
        *room(1) = NullText;
        return;
    }
    if (putStamp(text.utf16(), text.size()))
        return;
    const qsizetype size = text.size();
    // One byte a character where possible; a single character above 0xff puts the whole text in
    // UTF-16.
    if (fitsLatin1(text)) {
        putLength(Latin1Short, Latin1, size);
        char *to = room(size);
        for (const QChar c : text)
            *to++ = static_cast<char>(c.unicode());
    } else {
        putLength(Utf16Short, Utf16, size);
        std::memcpy(room(size * qsizetype(sizeof(QChar))), text.utf16(), static_cast<size_t>(size) * sizeof(QChar));
    }
}

// The bytes are stored as Latin-1, so the caller must know that all are below 128.
void SqlDataSetRowValues::Packer::addAscii(const char *text, qsizetype size)
{
    if (putStamp(text, size))
        return;
    putLength(Latin1Short, Latin1, size);
    std::memcpy(room(size), text, static_cast<size_t>(size));
}

namespace {

// Whether every byte is below 128, eight at a time.
bool isAscii(const char *text, qsizetype size)
{
    // The mask tests the top bit of eight bytes together; 20 bytes take two words and then four
    // single steps.
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool SqlDataSetRowValues::Packer::addUtf8(const char *text, qsizetype size)
{
    // Most texts (codes, numbers, times) are plain ASCII: nothing to decode.
    if (isAscii(text, size)) {
        addAscii(text, size);
        return true;
    }
    // Well-formed only, and none of the characters SQLite's own conversion would replace
    // (U+FFFE, U+FFFF): the same characters as the driver's UTF-16 then.
    const auto *begin = reinterpret_cast<const unsigned char *>(text);
    const auto *end = begin + size;
    // Decodes one character and moves at past it, or returns 0xffffffff, which is no character,
    // for malformed input.
    const auto next = [end](const unsigned char *&at) -> char32_t {
        const unsigned lead = *at;
        if (lead < 0x80) {
            ++at;
            return lead;
        }
        int more = 0;
        char32_t c = 0;
        // 0xc0 and 0xc1 are not accepted as lead bytes, since they could only start overlong
        // forms.
        if (lead >= 0xc2 && lead <= 0xdf) {
            more = 1;
            c = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            more = 2;
            c = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            more = 3;
            c = lead & 0x07;
        } else {
            return 0xffffffff;
        }
        // The lead byte counts as well: a three-byte character with two bytes left (2 <= 2) is cut
        // short.
        if (end - at <= more)
            return 0xffffffff;
        for (int i = 1; i <= more; ++i) {
            if ((at[i] & 0xc0) != 0x80)
                return 0xffffffff;
            // Each following byte adds six bits: 0xc3 0xa9 gives 3 * 64 + 41 = 0xe9.
            c = c << 6 | (at[i] & 0x3f);
        }
        at += 1 + more;
        // Overlong forms, surrogates and values above 0x10ffff pass the byte tests and are caught
        // only here.
        if ((more == 2 && (c < 0x800 || (c >= 0xd800 && c <= 0xdfff) || c >= 0xfffe))
            || (more == 3 && (c < 0x10000 || c > 0x10ffff)))
            return 0xffffffff;
        return c;
    };
    // Decoded once into UTF-16 units (never more than the bytes), then packed as Latin-1 or UTF-16.
    char16_t small[128];
    std::unique_ptr<char16_t[]> large;
    char16_t *units = small;
    if (size > qsizetype(std::size(small))) {
        large.reset(new char16_t[static_cast<size_t>(size)]);
        units = large.get();
    }
    qsizetype count = 0;
    char32_t widest = 0;
    for (const unsigned char *at = begin; at < end;) {
        const char32_t c = next(at);
        // Nothing has been packed yet, so the caller can still add the value another way.
        if (c == 0xffffffff)
            return false;
        widest = std::max(widest, c);
        if (c >= 0x10000) {
            // Beyond 0xffff a character becomes a surrogate pair: 0x1f600 leaves 0xf600, which
            // gives 0xd83d and 0xde00.
            units[count++] = static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10));
            units[count++] = static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
        } else {
            units[count++] = static_cast<char16_t>(c);
        }
    }
    // The same choice as addText(), so a text has the same bytes whichever way it came in, and
    // sameAs() can match them directly.
    if (widest <= 0xff) {
        putLength(Latin1Short, Latin1, count);
        char *to = room(count);
        for (qsizetype i = 0; i < count; ++i)
            to[i] = static_cast<char>(units[i]);
        return true;
    }
    putLength(Utf16Short, Utf16, count);
    std::memcpy(room(count * qsizetype(sizeof(char16_t))), units, static_cast<size_t>(count) * sizeof(char16_t));
    return true;
}
