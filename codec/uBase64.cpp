#include "codec/uBase64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr qsizetype kGroupsPerLine = 19;
constexpr qsizetype kCharsPerLine = kGroupsPerLine * 4;

// Position in the alphabet; a foreign character gives -1, masked to 63 so that it still yields
// six bits instead of indexing out of range.
int sextet(char c)
{
    for (int i = 0; i < 64; ++i) {
        if (kAlphabet[i] == c)
            return i;
    }
    return -1 & 0x3F;
}

} // namespace

QByteArray Base64Encode(const QByteArray &bytes)
{
    const qsizetype completeBytes = bytes.size() / 3 * 3;
    const QByteArray complete = bytes.left(completeBytes).toBase64();

    QByteArray out;
    out.reserve(complete.size() + complete.size() / kCharsPerLine * 2 + 4);
    for (qsizetype pos = 0; pos < complete.size(); pos += kCharsPerLine) {
        const QByteArray line = complete.mid(pos, kCharsPerLine);
        out += line;
        // A line break follows every full line, even the last one, but never a padded group.
        if (line.size() == kCharsPerLine)
            out += "\r\n";
    }
    if (completeBytes < bytes.size())
        out += bytes.mid(completeBytes).toBase64();
    return out;
}

QByteArray Base64Decode(const QByteArray &text)
{
    qsizetype length = text.size();
    for (int n = 0; n < 2 && length > 0 && text.at(length - 1) == '='; ++n)
        --length;

    QByteArray out;
    out.reserve(length / 4 * 3 + 2);

    const qsizetype completeChars = length / 4 * 4;
    for (qsizetype pos = 0; pos < completeChars; pos += 4) {
        const int a = sextet(text.at(pos));
        const int b = sextet(text.at(pos + 1));
        const int c = sextet(text.at(pos + 2));
        const int d = sextet(text.at(pos + 3));
        out += char((a << 2) | (b >> 4));
        out += char(((b & 0x0F) << 4) | (c >> 2));
        out += char(((c & 0x03) << 6) | d);
    }

    // One leftover character carries only six bits, not enough for a byte, so it is ignored.
    const qsizetype rest = length - completeChars;
    if (rest >= 2) {
        const int a = sextet(text.at(completeChars));
        const int b = sextet(text.at(completeChars + 1));
        out += char((a << 2) | (b >> 4));
        if (rest == 3) {
            const int c = sextet(text.at(completeChars + 2));
            out += char(((b & 0x0F) << 4) | (c >> 2));
        }
    }
    return out;
}
