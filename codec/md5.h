#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <array>
#include <cstdint>

// MD5 with the classic Init/Update/Final interface the rest of the code base was written
// against. The hashing itself is QCryptographicHash's; this unit only keeps the calling shape.

using MD5Digest = std::array<unsigned char, 16>;

struct MD5Context
{
    MD5Context() : hash(QCryptographicHash::Md5) {}
    MD5Context(const MD5Context &) = delete;
    MD5Context &operator=(const MD5Context &) = delete;

    QCryptographicHash hash;
    std::uint64_t byteCount = 0; // bytes fed since the last MD5Init/MD5Final
};

void MD5Init(MD5Context &context);
void MD5Update(MD5Context &context, const char *input, unsigned length);
void MD5Update(MD5Context &context, const QByteArray &input);
// Writes the digest and wipes the context, so nothing of the input lingers and the context can
// start over.
void MD5Final(MD5Context &context, MD5Digest &digest);

MD5Digest MD5String(const QByteArray &bytes);
// A file that cannot be opened hashes as no input at all.
MD5Digest MD5File(const QString &fileName);
// 32 lower-case hex digits.
QString MD5Print(const MD5Digest &digest);
bool MD5Match(const MD5Digest &a, const MD5Digest &b);
