// The maker's signing command of the update manifest:
//
//   signmanifest --new-key KEYFILE     makes a key pair, writes the secret key into the new file
//                                      KEYFILE (owner-only) and prints the public key for
//                                      Install.ini, section [Update], key public_key
//   signmanifest KEYFILE MANIFEST      writes MANIFEST.sig, the signature of MANIFEST, once every
//                                      FILE of it carries its SHA256 digest
#include "ManifestSignature.h"
#include "UpdateManifest.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "signmanifest: %s\n", qPrintable(message));
    return 1;
}

int usage()
{
    return fail(QStringLiteral("usage: signmanifest --new-key KEYFILE | signmanifest KEYFILE MANIFEST"));
}

int newKey(const QString &keyPath)
{
    QFile file(keyPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("cannot create %1 (an existing key is never replaced): %2")
                        .arg(keyPath, file.errorString()));
    const ManifestSignature::KeyPair pair = ManifestSignature::newKeyPair();
    if (pair.secretKey.isEmpty() || file.write(pair.secretKey + '\n') < 0 || !file.flush()) {
        file.remove();
        return fail(QStringLiteral("cannot write the key"));
    }
    std::printf("public_key=%s\n", pair.publicKey.constData());
    return 0;
}

int sign(const QString &keyPath, const QString &manifestPath)
{
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(keyPath, keyFile.errorString()));
    QFile manifestFile(manifestPath);
    if (!manifestFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(manifestPath, manifestFile.errorString()));
    const QByteArray manifest = manifestFile.readAll();

    // The updater installs no FILE without its digest: such a manifest is not worth signing.
    UpdateManifest parsed;
    QString error;
    if (!parsed.parse(manifest, &error))
        return fail(QStringLiteral("%1 is not an XML document: %2").arg(manifestPath, error));
    for (const ManifestEntry &entry : parsed.entries()) {
        if (entry.kind == ManifestEntry::Kind::File && !entry.hasDigest())
            return fail(QStringLiteral("FILE %1 has no SHA256 digest").arg(entry.target));
    }

    const QByteArray signature = ManifestSignature::sign(manifest, keyFile.readAll());
    if (signature.isEmpty())
        return fail(QStringLiteral("%1 holds no secret key").arg(keyPath));
    const QString signaturePath = manifestPath + ManifestSignature::suffix;
    QFile out(signaturePath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(signature + '\n') < 0 || !out.flush())
        return fail(QStringLiteral("cannot write %1: %2").arg(signaturePath, out.errorString()));
    std::printf("%s\n", qPrintable(signaturePath));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 2)
        return usage();
    if (arguments.at(0) == QLatin1String("--new-key"))
        return newKey(arguments.at(1));
    return sign(arguments.at(0), arguments.at(1));
}
