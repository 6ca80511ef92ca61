/*
 * Runs the RC4 stream cipher over bytes and wraps it for text kept as hex. Encryption takes text
 * through GBK, the cipher and then hex; decryption goes back the same way, and one cipher function
 * serves both because XOR with the same key stream undoes itself. Empty text or hex returns early,
 * before the key is checked.
 */
#include "codec/uRC4.h"

#include "codec/GbkCodec.h"
#include "common/AppError.h"

#include <array>

namespace {

// The temporary keeps a slot intact when it is swapped with itself, which happens whenever i
// equals j.
void SwapInts(int &a, int &b)
{
    const int t = a;
    a = b;
    b = t;
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QByteArray RC4Bytes(const QByteArray &data, const QByteArray &key)
{
    // An empty key would make the key index below a remainder by zero.
    if (key.isEmpty())
        throw AppError(QStringLiteral("The RC4 key must not be empty."));

    std::array<int, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = i;

    const int keyLength = int(key.size());
    for (int i = 0, j = 0; i < 256; ++i) {
        // The key repeats over all 256 slots: with a 3-byte key, slot 4 uses key byte 1.
        j = (j + s[i] + static_cast<unsigned char>(key.at(i % keyLength))) & 0xFF;
        SwapInts(s[i], s[j]);
    }

    QByteArray out(data.size(), Qt::Uninitialized);
    int i = 0;
    int j = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        SwapInts(s[i], s[j]);
        const int k = s[(s[i] + s[j]) & 0xFF];
        out[n] = char(static_cast<unsigned char>(data.at(n)) ^ k);
    }
    return out;
}

QString RC4EncryptToHex(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return QString();
    const QByteArray cipher = RC4Bytes(GbkCodec::encode(text), GbkCodec::encode(key));
    return QString::fromLatin1(cipher.toHex().toUpper());
}

QString RC4DecryptFromHex(const QString &hex, const QString &key)
{
    if (hex.isEmpty())
        return QString();

    const qsizetype pairs = hex.size() / 2;
    QByteArray cipher(pairs, Qt::Uninitialized);
    for (qsizetype n = 0; n < pairs; ++n) {
        const int hi = hexDigitValue(hex.at(2 * n));
        const int lo = hexDigitValue(hex.at(2 * n + 1));
        if (hi < 0 || lo < 0)
            throw AppError(QStringLiteral("“%1” is not a valid hexadecimal byte.").arg(hex.mid(2 * n, 2)));
        // The pair 4F gives 4 and 15, joined as 0x4F.
        cipher[n] = char((hi << 4) | lo);
    }
    return GbkCodec::decode(RC4Bytes(cipher, GbkCodec::encode(key)));
}
