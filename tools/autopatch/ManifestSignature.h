#pragma once

#include <QByteArray>
#include <QString>

// The maker's Ed25519 signature over the exact bytes of the update manifest, published beside it
// as "<manifest>.sig". Keys and signatures are Base64 text: the public key (32 bytes) goes into
// Install.ini, the secret key (64 bytes) stays with the maker.
class ManifestSignature
{
public:
    static inline const QString suffix = QStringLiteral(".sig");

    struct KeyPair
    {
        QByteArray publicKey; // Base64
        QByteArray secretKey; // Base64
    };

    // Whether signature (Base64, blanks around it ignored) is the key's signature of manifest.
    // A key or signature that is not well-formed verifies nothing.
    static bool verify(const QByteArray &manifest, const QByteArray &signature, const QString &publicKey);
    // The signature of manifest as Base64; empty when the secret key is not well-formed.
    static QByteArray sign(const QByteArray &manifest, const QByteArray &secretKey);
    static KeyPair newKeyPair();
};
