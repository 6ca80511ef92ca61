/*
 * Signs a manifest and verifies its signature with libsodium's detached Ed25519 functions. Each
 * public method first makes sure the library is initialised, and keys and signatures pass through
 * decoded(), because libsodium reads fixed lengths from bare pointers. Failures come back as false
 * or as empty results.
 */
#include "ManifestSignature.h"

#include <sodium.h>

namespace {

bool ready()
{
    // sodium_init() returns 1 when it was already initialised and -1 on failure, so 0 and 1 both
    // count as success.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

// Strict Base64 of exactly size bytes, or empty.
QByteArray decoded(const QByteArray &text, qsizetype size)
{
    const auto result = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // The length check keeps libsodium from reading past the buffer: a key of 31 bytes comes back
    // empty.
    return result && result.decoded.size() == size ? result.decoded : QByteArray();
}

const auto *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

bool ManifestSignature::verify(const QByteArray &manifest, const QByteArray &signature, const QString &publicKey)
{
    if (!ready())
        return false;
    const QByteArray key = decoded(publicKey.toLatin1(), crypto_sign_PUBLICKEYBYTES);
    const QByteArray sig = decoded(signature, crypto_sign_BYTES);
    if (key.isEmpty() || sig.isEmpty())
        return false;
    return crypto_sign_verify_detached(bytes(sig), bytes(manifest), quint64(manifest.size()), bytes(key)) == 0;
}

QByteArray ManifestSignature::sign(const QByteArray &manifest, const QByteArray &secretKey)
{
    if (!ready())
        return {};
    const QByteArray key = decoded(secretKey, crypto_sign_SECRETKEYBYTES);
    if (key.isEmpty())
        return {};
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The length output can be null, since a detached signature always fills crypto_sign_BYTES.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(manifest),
                         quint64(manifest.size()), bytes(key));
    return signature.toBase64();
}

ManifestSignature::KeyPair ManifestSignature::newKeyPair()
{
    if (!ready())
        return {};
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secretKey.data()));
    KeyPair pair{publicKey.toBase64(), secretKey.toBase64()};
    // Unlike a plain memset, this wipe is not optimised away before the buffer is freed.
    sodium_memzero(secretKey.data(), size_t(secretKey.size()));
    return pair;
}
