/*
 * Stores named search schemes in one XML file: the root holds an element per dialog, which holds
 * item elements, and an item carries its scheme's name and editor values as attributes. Reading
 * and changing both start with a fresh SchemeFile that parses the whole file, so nothing is cached
 * between calls. A change edits the document in memory and then writes all of it back, so of two
 * overlapping changes the later save wins. Files are read in the encoding they declare and written
 * in GBK.
 */
#include "framework/find/FindSchemeStore.h"

#include "codec/GbkCodec.h"
#include "common/AppError.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextStream>

namespace {

const QString rootName = QStringLiteral("Root");
const QString itemName = QStringLiteral("item");
const QString nameAttribute = QStringLiteral("name");
const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n");

// save() declares gb2312 over GBK bytes, so that name has to lead to the GBK decoder just as its
// relatives do.
bool isGbkFamily(const QString &encoding)
{
    const QString lower = encoding.toLower();
    return lower == QLatin1String("gb2312") || lower == QLatin1String("gbk")
           || lower == QLatin1String("gb18030") || lower == QLatin1String("cp936");
}

// The file's text in the encoding its declaration names.
QString decodeFile(const QString &path, const QByteArray &bytes)
{
    static const QRegularExpression encodingPattern(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    // The declaration is plain ASCII in the encodings handled here, so the first 256 bytes read as
    // Latin-1 reveal it before the real encoding is known. Without a match the file counts as
    // UTF-8, the default of XML.
    const QRegularExpressionMatch match = encodingPattern.match(QString::fromLatin1(bytes.left(256)));
    const QString encoding = match.hasMatch() ? match.captured(1) : QStringLiteral("UTF-8");
    if (isGbkFamily(encoding))
        return GbkCodec::decode(bytes);
    QStringDecoder decoder(encoding.toUtf8().constData());
    if (!decoder.isValid())
        throw AppError(QStringLiteral("查询方案文件 %1 的编码 %2 无法识别").arg(path, encoding));
    return decoder.decode(bytes);
}

// Characters GBK cannot hold are written as character references, so that no scheme name or
// value comes back as '?'.
QString gbkSafe(const QString &text)
{
    // A round trip through the codec shows whether anything would be lost. Most of the cost is
    // saved here when the text fits, as the walk below tests one character at a time.
    if (GbkCodec::decode(GbkCodec::encode(text)) == text)
        return text;
    QString result;
    result.reserve(text.size());
    // Whole code points are needed: a character beyond U+FFFF is two surrogates in a QString, and
    // a reference to either half is not legal XML. U+1F600 thus becomes the single reference
    // &#x1f600;.
    for (const char32_t codePoint : text.toUcs4()) {
        const QString single = QString::fromUcs4(&codePoint, 1);
        // ASCII is the same in GBK and needs no test, so the markup itself passes through
        // unchanged.
        if (codePoint < 0x80 || GbkCodec::decode(GbkCodec::encode(single)) == single)
            result += single;
        else
            result += QStringLiteral("&#x%1;").arg(static_cast<uint>(codePoint), 0, 16);
    }
    return result;
}

// One file as a document in memory, for a single operation: load() comes first, then the element
// functions, then save() if something changed. The elements handed out are handles into m_doc, so
// setting an attribute on one changes the document.
class SchemeFile
{
public:
    explicit SchemeFile(const QString &path)
        : m_path(path)
    {
    }

    // Loads the file; a missing file gives an empty document when `create` is set.
    bool load(bool create)
    {
        QFile file(m_path);
        if (!file.exists()) {
            if (!create)
                return false;
            // The new root exists only in memory; the file appears when save() runs.
            m_doc.appendChild(m_doc.createElement(rootName));
            return true;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("查询方案文件 %1 无法读取：%2").arg(m_path, file.errorString()));
        const QString text = decodeFile(m_path, file.readAll());
        QString message;
        int line = 0;
        int column = 0;
        // The text is already decoded, so the parser takes it as Unicode whatever encoding its
        // declaration names.
        if (!m_doc.setContent(text, &message, &line, &column)) {
            throw AppError(QStringLiteral("查询方案文件 %1 格式错误（第 %2 行第 %3 列）：%4")
                               .arg(m_path)
                               .arg(line)
                               .arg(column)
                               .arg(message));
        }
        if (m_doc.documentElement().isNull() && create)
            m_doc.appendChild(m_doc.createElement(rootName));
        return true;
    }

    // The dialog's name serves as the tag itself, so it must be a legal XML element name. Without
    // create, a missing dialog gives a null element.
    QDomElement dialogElement(const QString &dialog, bool create)
    {
        // The root's own name is not compared, so a file with another root tag is read just the
        // same.
        QDomElement root = m_doc.documentElement();
        if (root.isNull())
            return {};
        QDomElement element = root.firstChildElement(dialog);
        if (element.isNull() && create)
            element = root.appendChild(m_doc.createElement(dialog)).toElement();
        return element;
    }

    static QDomElement findScheme(const QDomElement &dialog, const QString &name)
    {
        // A null dialog element has no children, so an unknown dialog ends the loop at once and
        // gives a null item. Names are compared exactly, case included, and the first match wins.
        for (QDomElement item = dialog.firstChildElement(itemName); !item.isNull();
             item = item.nextSiblingElement(itemName)) {
            if (item.hasAttribute(nameAttribute) && item.attribute(nameAttribute) == name)
                return item;
        }
        return {};
    }

    QDomElement findOrAppendScheme(QDomElement &dialog, const QString &name)
    {
        QDomElement item = findScheme(dialog, name);
        if (item.isNull()) {
            item = dialog.appendChild(m_doc.createElement(itemName)).toElement();
            item.setAttribute(nameAttribute, name);
        }
        return item;
    }

    static void writeValues(QDomElement &item, const FindSchemeStore::Values &values)
    {
        // Attributes that values does not mention stay as they are, so saving over a scheme merges
        // into it and does not replace it.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // An editor called "name" would overwrite the scheme's own name, and a key that is no
            // legal attribute name would make the file unreadable; both are skipped without an
            // error.
            if (FindSchemeStore::isValidName(it.key()) && it.key() != nameAttribute)
                item.setAttribute(it.key(), it.value());
        }
    }

    void save()
    {
        QString text = declaration;
        QTextStream stream(&text);
        // Only the root element is written, below the fixed declaration. The old declaration, and
        // comments outside the root, are not carried over.
        m_doc.documentElement().save(stream, 2);
        stream.flush();
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure
        // leaves the old schemes intact. commit() also fails when an earlier write did.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            throw AppError(QStringLiteral("查询方案文件 %1 无法写入：%2").arg(m_path, file.errorString()));
        // References go in after serialising. Put into the document earlier, their "&" would be
        // escaped and they would come back as literal text.
        file.write(GbkCodec::encode(gbkSafe(text)));
        if (!file.commit())
            throw AppError(QStringLiteral("查询方案文件 %1 无法写入：%2").arg(m_path, file.errorString()));
    }

private:
    QString m_path;
    QDomDocument m_doc;
};

} // namespace

FindSchemeStore::FindSchemeStore(const QString &filePath)
    : m_path(filePath)
{
}

bool FindSchemeStore::exists() const
{
    return QFileInfo::exists(m_path);
}

QStringList FindSchemeStore::schemeNames(const QString &dialog) const
{
    SchemeFile file(m_path);
    if (!file.load(false))
        return {};
    QStringList names;
    const QDomElement element = file.dialogElement(dialog, false);
    for (QDomElement item = element.firstChildElement(itemName); !item.isNull();
         item = item.nextSiblingElement(itemName)) {
        // An item without a name could not be found again by scheme(), so it is not listed.
        if (item.hasAttribute(nameAttribute))
            names.append(item.attribute(nameAttribute));
    }
    return names;
}

std::optional<FindSchemeStore::Values> FindSchemeStore::scheme(const QString &dialog,
                                                               const QString &name) const
{
    SchemeFile file(m_path);
    if (!file.load(false))
        return std::nullopt;
    const QDomElement item = SchemeFile::findScheme(file.dialogElement(dialog, false), name);
    if (item.isNull())
        return std::nullopt;
    // From here on the result has a value, even an empty one: a scheme without values differs from
    // a scheme that does not exist.
    Values values;
    const QDomNamedNodeMap attributes = item.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (attribute.name() != nameAttribute)
            values.insert(attribute.name(), attribute.value());
    }
    return values;
}

void FindSchemeStore::save(const QString &dialog, const QString &name, const Values &values)
{
    SchemeFile file(m_path);
    // With create set, load() either returns true or throws, so its result needs no check. A
    // damaged file therefore stops the save before anything is overwritten.
    file.load(true);
    QDomElement element = file.dialogElement(dialog, true);
    QDomElement item = file.findOrAppendScheme(element, name);
    SchemeFile::writeValues(item, values);
    file.save();
}

void FindSchemeStore::rename(const QString &dialog, const QString &name, const QString &newName,
                             const Values &values)
{
    SchemeFile file(m_path);
    file.load(true);
    QDomElement element = file.dialogElement(dialog, true);
    // An unknown name is appended first and renamed next, so the values are stored under newName
    // either way. The caller has to see that newName is free, as lookups stop at the first item of
    // a name.
    QDomElement item = file.findOrAppendScheme(element, name);
    item.setAttribute(nameAttribute, newName);
    SchemeFile::writeValues(item, values);
    file.save();
}

void FindSchemeStore::remove(const QString &dialog, const QString &name)
{
    SchemeFile file(m_path);
    // With no file, or no such scheme further down, there is nothing to remove and nothing is
    // written.
    if (!file.load(false))
        return;
    QDomElement element = file.dialogElement(dialog, false);
    QDomElement item = SchemeFile::findScheme(element, name);
    if (item.isNull())
        return;
    element.removeChild(item);
    file.save();
}

bool FindSchemeStore::isValidName(const QString &text)
{
    // A narrow ASCII subset of XML names. The colon is left out because it marks a namespace
    // prefix, and names starting with "xml" are reserved: edtName_1 passes, while 1st, "a b" and
    // XmlNote do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    return pattern.match(text).hasMatch() && !text.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}
