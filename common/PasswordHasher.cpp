/*
 * Turns passwords into salted PBKDF2 records and checks passwords against them. A record is text
 * of the form scheme$iterations$salt$key, with salt and key in Base64, and carries all that verify
 * needs to derive the key again. A one-time password has the same record behind a leading mark,
 * which parse strips, so both kinds are verified alike.
 */
#include "common/PasswordHasher.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
const QString oneTimeMark = QStringLiteral("once$");
// No 0/O, 1/l/I: the password is read off a screen and typed in by someone else.
const QString oneTimeAlphabet = QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz");
constexpr int oneTimeLength = 10;
constexpr int saltBytes = 16;
constexpr int keyBytes = 32;
// A record asking for more rounds than this is refused rather than keep the login busy for minutes.
constexpr int maxIterations = 10000000;

// The decoded parts of a record that parse has accepted: at least one iteration, and neither salt
// nor key empty.
struct Record
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<Record> parse(QString text)
{
    // The mark contains a '$' itself, so left in place it would make five parts instead of four.
    if (text.startsWith(oneTimeMark))
        text.remove(0, oneTimeMark.size());
    const QStringList parts = text.split(QLatin1Char('$'));
    // Base64 has no '$', so a well-formed record splits into exactly four parts.
    if (parts.size() != 4 || parts.at(0) != scheme)
        return std::nullopt;
    bool ok = false;
    Record record;
    record.iterations = parts.at(1).toInt(&ok);
    if (!ok || record.iterations < 1 || record.iterations > maxIterations)
        return std::nullopt;
    const auto decode = [](const QString &part, QByteArray *out) {
        auto result =
            QByteArray::fromBase64Encoding(part.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!result || result.decoded.isEmpty())
            return false;
        *out = *result;
        return true;
    };
    // The key's length later decides how many bytes verify derives, so it is bounded here like the
    // iterations.
    if (!decode(parts.at(2), &record.salt) || !decode(parts.at(3), &record.key) || record.key.size() > 64)
        return std::nullopt;
    return record;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, quint64(length));
}

// Takes the same time wherever the first difference lies.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

QString PasswordHasher::hash(const QString &password, int iterations)
{
    // The salt size must stay a multiple of four: 16 bytes are 4 words, but 18 would also give 4
    // words and the copy below would read past them.
    quint32 words[saltBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char *>(words), saltBytes);
    const QByteArray key = derive(password, salt, iterations, keyBytes);
    return QStringList{scheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

bool PasswordHasher::verify(const QString &password, const QString &record)
{
    const std::optional<Record> parsed = parse(record);
    if (!parsed)
        return false;
    // Iterations and key length come from the record and not from today's constants, so existing
    // records still verify after those change.
    const QByteArray key = derive(password, parsed->salt, parsed->iterations, int(parsed->key.size()));
    return equalInConstantTime(key, parsed->key);
}

bool PasswordHasher::isRecord(const QString &record)
{
    return parse(record).has_value();
}

QString PasswordHasher::newOneTimePassword()
{
    QString password;
    // The bound is exclusive, so with 56 characters the index runs from 0 to 55. The system
    // generator is used because the result is a credential.
    for (int i = 0; i < oneTimeLength; ++i)
        password += oneTimeAlphabet.at(int(QRandomGenerator::system()->bounded(quint32(oneTimeAlphabet.size()))));
    return password;
}

QString PasswordHasher::oneTimeRecord(const QString &password)
{
    // The mark stays outside the hash, so it says how the password is to be treated without
    // affecting whether it matches.
    return oneTimeMark + hash(password);
}

// The mark alone is not enough: text that starts with it but does not parse is not a one-time
// record.
bool PasswordHasher::isOneTime(const QString &record)
{
    return record.startsWith(oneTimeMark) && isRecord(record);
}
