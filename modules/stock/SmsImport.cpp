/*
 * Turns the raw bytes of a recipient list into decoded number and text pairs. readFile loads
 * everything, parse cuts it at line feeds, and parseLine accepts or skips each line. Cuts are made
 * before decoding, since the limits count bytes rather than characters.
 */
#include "modules/stock/SmsImport.h"

#include "codec/GbkCodec.h"
#include "common/AppError.h"

#include <QFile>

namespace {

constexpr int mobileBytes = 11;
constexpr int lastHeadByte = 61;

bool isBlankOrControl(char c)
{
    // Without the cast, GBK bytes from 0x80 up would be negative where char is signed and count as
    // blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

// The largest character boundary of the GBK text at or before byte position `at`.
int boundaryAtOrBefore(const QByteArray &text, int at)
{
    int position = 0;
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text.at(position));
        // With ten digits and then a double-byte character, a cut at 11 falls back to 10. A lead
        // byte at the very end counts as one byte.
        const int width = (byte >= 0x81 && byte <= 0xFE && position + 1 < text.size()) ? 2 : 1;
        if (position + width > at)
            break;
        position += width;
    }
    return std::min(position, static_cast<int>(text.size()));
}

} // namespace

bool SmsImport::parseLine(const QByteArray &line, Recipient &recipient)
{
    // Only the one-byte blank separates; GBK never uses 0x20 inside a character.
    const qsizetype blank = line.indexOf(' ');
    // Tested before trimming: a first blank at index 11 passes, one at index 10 fails, and so does
    // a line that starts with a blank.
    if (blank < 0 || blank + 1 <= mobileBytes)
        return false;
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlankOrControl(line.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(line.at(end - 1)))
        --end;
    const QByteArray trimmed = line.mid(begin, end - begin);
    const int mobileEnd = boundaryAtOrBefore(trimmed, mobileBytes);
    const int headEnd = boundaryAtOrBefore(trimmed, lastHeadByte);
    recipient.mobile = GbkCodec::decode(trimmed.left(mobileEnd)).trimmed();
    recipient.head = GbkCodec::decode(trimmed.mid(mobileEnd, std::max(0, headEnd - mobileEnd))).trimmed();
    return true;
}

QList<SmsImport::Recipient> SmsImport::parse(const QByteArray &content)
{
    QList<Recipient> recipients;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        Recipient recipient;
        if (parseLine(line, recipient))
            recipients.append(recipient);
    }
    return recipients;
}

QList<SmsImport::Recipient> SmsImport::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(file.errorString());
    return parse(file.readAll());
}
