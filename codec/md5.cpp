/*
 * Feeds bytes to a Qt hash object held in the caller's context and copies out the 16-byte result.
 * The string and file helpers run the whole Init, Update, Final sequence on a local context, so
 * their calls share no state. Final resets the context, so a second Final without new updates
 * gives the digest of empty input.
 */
#include "codec/md5.h"

#include <QFile>

#include <algorithm>

void MD5Init(MD5Context &context)
{
    context.hash.reset();
    context.byteCount = 0;
}

void MD5Update(MD5Context &context, const char *input, unsigned length)
{
    if (input == nullptr || length == 0)
        return;
    context.hash.addData(QByteArrayView(input, qsizetype(length)));
    context.byteCount += length;
}

void MD5Update(MD5Context &context, const QByteArray &input)
{
    if (input.isEmpty())
        return;
    context.hash.addData(QByteArrayView(input));
    context.byteCount += std::uint64_t(input.size());
}

void MD5Final(MD5Context &context, MD5Digest &digest)
{
    const QByteArray result = context.hash.result();
    // Both sizes are 16 for MD5; taking the smaller keeps the copy inside both buffers.
    std::copy_n(reinterpret_cast<const unsigned char *>(result.constData()),
                std::min<qsizetype>(result.size(), qsizetype(digest.size())), digest.begin());
    context.hash.reset();
    context.byteCount = 0;
}

MD5Digest MD5String(const QByteArray &bytes)
{
    MD5Context context;
    MD5Init(context);
    MD5Update(context, bytes);
    MD5Digest digest{};
    MD5Final(context, digest);
    return digest;
}

MD5Digest MD5File(const QString &fileName)
{
    MD5Context context;
    MD5Init(context);
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        // Read in blocks so that large package files never have to sit in memory whole.
        constexpr qint64 kBlock = 64 * 1024;
        while (!file.atEnd()) {
            const QByteArray block = file.read(kBlock);
            // An empty block before the end means nothing could be read; without this exit the
            // loop might never finish.
            if (block.isEmpty())
                break;
            MD5Update(context, block);
        }
    }
    MD5Digest digest{};
    MD5Final(context, digest);
    return digest;
}

QString MD5Print(const MD5Digest &digest)
{
    const QByteArray raw(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size()));
    return QString::fromLatin1(raw.toHex());
}

bool MD5Match(const MD5Digest &a, const MD5Digest &b)
{
    return a == b;
}
