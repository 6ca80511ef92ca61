#include "common/IniFile.h"

#include "codec/GbkCodec.h"
#include "common/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <optional>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kDefaultEol("\r\n");

struct Line
{
    enum Kind { Other, Comment, Section, Key };

    QByteArray raw;   // bytes as found on disk, without the line ending
    QByteArray eol;   // "\r\n", "\n", or empty for a last line without one
    QString text;     // raw, decoded
    bool changed = false;

    Kind kind = Other;
    QString name;     // section or key name, trimmed
    QString value;    // key value, trimmed
};

struct Document
{
    QList<Line> lines;
    bool utf8 = false;              // content was decoded as UTF-8 rather than GBK
    QByteArray eol = kDefaultEol;   // the file's own line ending, used for new lines
};

// Only blanks and tabs count, as in the Windows profile API; a trailing full-width space in a
// Chinese value is part of the value.
QString trimBlanks(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(s.at(begin)))
        ++begin;
    while (end > begin && blank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

void classify(Line &line)
{
    const QString t = trimBlanks(line.text);
    line.kind = Line::Other;
    line.name.clear();
    line.value.clear();
    if (t.isEmpty())
        return;
    if (t.startsWith(u';')) {
        line.kind = Line::Comment;
        return;
    }
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = trimBlanks(t.mid(1, close - 1));
        }
        return;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return;
    const QString key = trimBlanks(t.left(eq));
    if (key.isEmpty())
        return;
    line.kind = Line::Key;
    line.name = key;
    line.value = trimBlanks(t.mid(eq + 1));
}

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Returns nullopt when the file exists but cannot be read; a missing file is an empty document.
std::optional<Document> load(const QString &path)
{
    Document doc;
    QFile file(path);
    if (!file.exists())
        return doc;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    file.close();

    if (bytes.startsWith(kUtf8Bom))
        bytes.remove(0, kUtf8Bom.size());
    doc.utf8 = GbkCodec::isValidUtf8(bytes);

    const qsizetype firstLf = bytes.indexOf('\n');
    if (firstLf >= 0)
        doc.eol = (firstLf > 0 && bytes.at(firstLf - 1) == '\r') ? QByteArray("\r\n") : QByteArray("\n");

    qsizetype pos = 0;
    while (pos < bytes.size()) {
        Line line;
        const qsizetype lf = bytes.indexOf('\n', pos);
        qsizetype contentEnd = lf < 0 ? bytes.size() : lf;
        if (lf >= 0) {
            if (contentEnd > pos && bytes.at(contentEnd - 1) == '\r') {
                --contentEnd;
                line.eol = "\r\n";
            } else {
                line.eol = "\n";
            }
        }
        line.raw = bytes.mid(pos, contentEnd - pos);
        line.text = doc.utf8 ? QString::fromUtf8(line.raw) : GbkCodec::decode(line.raw);
        classify(line);
        doc.lines.append(line);
        pos = lf < 0 ? bytes.size() : lf + 1;
    }
    return doc;
}

// Index of the first key line named key in any section named section, or -1.
qsizetype findKey(const Document &doc, const QString &section, const QString &key)
{
    bool inSection = false;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Line &line = doc.lines.at(i);
        if (line.kind == Line::Section)
            inSection = sameName(line.name, section);
        else if (inSection && line.kind == Line::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

QByteArray serialize(const Document &doc)
{
    QByteArray out;
    for (const Line &line : doc.lines) {
        // Untouched lines go back as they came. A UTF-8 file is turned into GBK as a whole,
        // since a file mixing both encodings could no longer be read back.
        if (line.changed || (doc.utf8 && !isAscii(line.raw)))
            out += GbkCodec::encode(line.text);
        else
            out += line.raw;
        out += line.eol;
    }
    return out;
}

// Values that must not be readable by other users of the machine: the database password and the
// SMS gateway's account code, both only enciphered under a key that is not secret.
struct SecretKey
{
    const char *section;
    const char *key;
};
const SecretKey secretKeys[] = {{"DB", "db_psw"}, {"SMS", "mask"}};

bool holdsSecret(const Document &doc)
{
    for (const SecretKey &secret : secretKeys) {
        const qsizetype i = findKey(doc, QLatin1String(secret.section), QLatin1String(secret.key));
        if (i >= 0 && !doc.lines.at(i).value.isEmpty())
            return true;
    }
    return false;
}

const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions othersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                              | QFileDevice::WriteOther | QFileDevice::ExeOther;

[[noreturn]] void cannotWrite(const QString &path, const QString &reason)
{
    throw AppError(QStringLiteral("Cannot write the settings file “%1”: %2")
                       .arg(QDir::toNativeSeparators(path), reason));
}

// The access a file will have is settled before its content is written: a new file is created
// owner-only, and a file that is to hold a secret loses the access of the group and of others.
// The replacement below takes over the permissions of the file it replaces.
void prepareAccess(const QString &path, const Document &doc)
{
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly) && !file.exists())
            cannotWrite(path, file.errorString());
        return;
    }
    const QFileDevice::Permissions permissions = file.permissions();
    if (holdsSecret(doc) && (permissions & othersAccess))
        file.setPermissions(permissions & ~othersAccess);
}

void save(const QString &path, const Document &doc)
{
    prepareAccess(path, doc);
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();

    QSaveFile file(path);
    // Atomic replacement where the directory allows it, but still able to update a settings
    // file that sits in a directory the user may not create files in.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    const QByteArray bytes = serialize(doc);
    if (file.write(bytes) != bytes.size() || !file.commit())
        cannotWrite(path, file.errorString());
    QFile::setPermissions(path, permissions);
}

Line makeLine(const QString &text, const QByteArray &eol)
{
    Line line;
    line.text = text;
    line.eol = eol;
    line.changed = true;
    classify(line);
    return line;
}

// A new line goes after index; the line it follows must end with a line break.
void insertLine(Document &doc, qsizetype index, const QString &text)
{
    if (index >= 0 && doc.lines[index].eol.isEmpty())
        doc.lines[index].eol = doc.eol;
    doc.lines.insert(index + 1, makeLine(text, doc.eol));
}

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

void checkNames(const QString &path, const QString &section, const QString &key, const QString &value)
{
    auto reject = [&](const QString &why) {
        throw AppError(QStringLiteral("Cannot write [%1] %2 to the settings file “%3”: %4")
                           .arg(section, key, QDir::toNativeSeparators(path), why));
    };
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        reject(QStringLiteral("the section name is empty or contains a line break or ‘]’."));
    if (key.isEmpty() || hasLineBreak(key) || key.contains(u'=') || key.startsWith(u';')
        || key.startsWith(u'['))
        reject(QStringLiteral("the key is empty, contains a line break or ‘=’, or starts with ‘;’ or ‘[’."));
    if (hasLineBreak(value))
        reject(QStringLiteral("the value contains a line break."));
    // The file is GBK: a character it cannot hold would be written as '?' and read back changed.
    for (const QString &text : {section, key, value}) {
        if (GbkCodec::decode(GbkCodec::encode(text)) != text)
            reject(QStringLiteral("a name or the value has characters the GBK settings file cannot hold."));
    }
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const std::optional<Document> doc = load(m_path);
    if (!doc)
        return defaultValue;
    const qsizetype i = findKey(*doc, trimBlanks(section), trimBlanks(key));
    return i < 0 ? defaultValue : doc->lines.at(i).value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString s = readString(section, key);
    QStringView digits;
    int base = 10;
    if (s.size() > 2 && s.at(0) == u'0' && (s.at(1) == u'x' || s.at(1) == u'X')) {
        digits = QStringView(s).mid(2);
        base = 16;
    } else if (s.size() > 1 && s.at(0) == u'$') {
        digits = QStringView(s).mid(1);
        base = 16;
    } else {
        digits = s;
    }
    if (digits.isEmpty())
        return defaultValue;

    bool ok = false;
    if (base == 16) {
        // Hex spells the bit pattern: $FFFFFFFF is -1. Signs and blanks are not hex.
        for (QChar c : digits) {
            const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')
                || (c >= u'A' && c <= u'F');
            if (!hex)
                return defaultValue;
        }
        const uint v = digits.toUInt(&ok, 16);
        return ok ? int(v) : defaultValue;
    }
    const int v = digits.toInt(&ok, 10);
    return ok ? v : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = trimBlanks(section);
    const QString keyName = trimBlanks(key);
    checkNames(m_path, sectionName, keyName, value);

    std::optional<Document> loaded = load(m_path);
    if (!loaded)
        throw AppError(QStringLiteral("Cannot read the settings file “%1” before writing to it.")
                           .arg(QDir::toNativeSeparators(m_path)));
    Document &doc = *loaded;

    const qsizetype existing = findKey(doc, sectionName, keyName);
    if (existing >= 0) {
        Line &line = doc.lines[existing];
        line = makeLine(line.name + u'=' + value, line.eol);
    } else {
        qsizetype header = -1;
        for (qsizetype i = 0; i < doc.lines.size(); ++i) {
            if (doc.lines.at(i).kind == Line::Section && sameName(doc.lines.at(i).name, sectionName)) {
                header = i;
                break;
            }
        }
        if (header >= 0) {
            qsizetype after = header;
            for (qsizetype i = header + 1; i < doc.lines.size() && doc.lines.at(i).kind != Line::Section; ++i) {
                if (doc.lines.at(i).kind == Line::Key)
                    after = i;
            }
            insertLine(doc, after, keyName + u'=' + value);
        } else {
            const qsizetype last = doc.lines.size() - 1;
            insertLine(doc, last, u'[' + sectionName + u']');
            insertLine(doc, last + 1, keyName + u'=' + value);
        }
    }
    save(m_path, doc);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    const std::optional<Document> doc = load(m_path);
    if (!doc)
        return false;
    const QString name = trimBlanks(section);
    for (const Line &line : doc->lines) {
        if (line.kind == Line::Section && sameName(line.name, name))
            return true;
    }
    return false;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    const std::optional<Document> doc = load(m_path);
    if (!doc)
        return result;
    const QString name = trimBlanks(section);
    bool inSection = false;
    for (const Line &line : doc->lines) {
        if (line.kind == Line::Section)
            inSection = sameName(line.name, name);
        else if (inSection && line.kind == Line::Key && !result.contains(line.name, Qt::CaseInsensitive))
            result.append(line.name);
    }
    return result;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const std::optional<Document> doc = load(m_path);
    return doc && findKey(*doc, trimBlanks(section), trimBlanks(key)) >= 0;
}
