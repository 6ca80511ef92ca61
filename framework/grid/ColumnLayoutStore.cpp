/*
 * Keeps grid column layouts in one XML file, with one element per key under the root and one child
 * element per column. No document is held between calls: each operation parses the file afresh,
 * and the writing ones change the tree and save it whole. Reading treats a missing file as having
 * no layout, while extending or replacing starts a new document. The DOM objects are shared
 * handles, so changing an element obtained from keyElement changes the document that is then
 * saved.
 */
#include "framework/grid/ColumnLayoutStore.h"

#include "codec/GbkCodec.h"
#include "common/AppError.h"
#include "common/AppPaths.h"

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

namespace {

const QString rootName = QStringLiteral("Root");
const QString columnName = QStringLiteral("Column");
const QString captionAttr = QStringLiteral("Caption");
const QString widthAttr = QStringLiteral("Width");
const QString visibleAttr = QStringLiteral("Visible");

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Files written elsewhere may say "True", "true", "-1" or "1".
bool textBool(const QString &text)
{
    const QString t = text.trimmed().toLower();
    // Other text, including that of a missing attribute, counts as false.
    return t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1");
}

} // namespace

ColumnLayoutStore::ColumnLayoutStore(QString path)
    : m_path(std::move(path))
{
}

QString ColumnLayoutStore::defaultPath()
{
    // The name is appended directly, so programDir() has to end with a separator.
    return AppPaths::programDir() + QStringLiteral("ColumnDef.xml");
}

std::optional<QDomDocument> ColumnLayoutStore::load() const
{
    QFile file(m_path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(m_path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // The declaration names gb2312; Qt's XML reader knows only the UTF encodings, so the bytes
    // are decoded here by what the declaration says.
    const QByteArray declaration = bytes.left(bytes.indexOf("?>") + 1).toLower();
    // The prefix covers gb2312, gbk and gb18030 in either kind of quotes, and the lower-casing
    // above makes GB2312 match too. Without a "?>" the search gives -1, the declaration is left(0)
    // and therefore empty, and the bytes are read as UTF-8.
    const bool gbk = declaration.contains("encoding=\"gb") || declaration.contains("encoding='gb");
    const QString text = gbk ? GbkCodec::decode(bytes) : QString::fromUtf8(bytes);
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, &message, &line, &column)) {
        throw AppError(QStringLiteral("文件 %1 格式错误（第 %2 行第 %3 列）：%4")
                           .arg(m_path).arg(line).arg(column).arg(message));
    }
    // The declaration is written anew on saving (the DOM cannot write gb2312 itself).
    for (QDomNode node = document.firstChild(); !node.isNull();) {
        // Fetched before the removal, because a removed node no longer has a sibling to go on to.
        const QDomNode next = node.nextSibling();
        if (node.isProcessingInstruction() && node.toProcessingInstruction().target() == QLatin1String("xml"))
            document.removeChild(node);
        node = next;
    }
    return document;
}

// Gives the writing methods a document that has a root element. A root already there is used
// whatever its name; "Root" is only for a new one.
QDomDocument ColumnLayoutStore::loadOrStart() const
{
    std::optional<QDomDocument> document = load();
    if (!document)
        document.emplace();
    if (document->documentElement().isNull())
        document->appendChild(document->createElement(rootName));
    return *document;
}

void ColumnLayoutStore::save(const QDomDocument &document) const
{
    // The declaration has to match the encoding of the bytes below, since load() picks its decoder
    // by it.
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n") + document.toString(2);
    QSaveFile file(m_path);
    // The conditions run in order, so commit() replaces the old file only after opening and
    // writing have succeeded; otherwise the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(GbkCodec::encode(text)) < 0 || !file.commit())
        throw AppError(QStringLiteral("无法保存文件 %1：%2").arg(m_path, file.errorString()));
}

// The key serves as a tag name and so has to be a valid XML name. If it occurs twice the first
// element counts; without create, a missing key gives a null element.
QDomElement ColumnLayoutStore::keyElement(QDomDocument &document, const QString &key, bool create)
{
    QDomElement root = document.documentElement();
    QDomElement element = root.firstChildElement(key);
    if (element.isNull() && create)
        element = root.appendChild(document.createElement(key)).toElement();
    return element;
}

ColumnLayout ColumnLayoutStore::entriesOf(const QDomElement &keyElement)
{
    ColumnLayout entries;
    for (QDomElement e = keyElement.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        ColumnLayoutEntry entry;
        // Two forms are read: a "Column" element with its Caption attribute, or an element whose
        // tag is itself the caption. So <Name Width="80" Visible="1"/> gives the caption Name,
        // width 80, visible.
        entry.caption = e.tagName() == columnName && e.hasAttribute(captionAttr) ? e.attribute(captionAttr)
                                                                                  : e.tagName();
        // A missing or non-numeric width becomes 0.
        entry.width = e.attribute(widthAttr).toInt();
        entry.visible = textBool(e.attribute(visibleAttr));
        entries.append(entry);
    }
    return entries;
}

void ColumnLayoutStore::appendEntry(QDomDocument &document, QDomElement &keyElement,
                                    const ColumnLayoutEntry &entry)
{
    // New entries take the attribute form, as a caption may hold spaces or signs that a tag name
    // cannot.
    QDomElement e = document.createElement(columnName);
    e.setAttribute(captionAttr, entry.caption);
    e.setAttribute(widthAttr, entry.width);
    e.setAttribute(visibleAttr, boolText(entry.visible));
    keyElement.appendChild(e);
}

// No value means that nothing is stored under the key; a key element without children gives an
// empty layout instead.
std::optional<ColumnLayout> ColumnLayoutStore::layout(const QString &key) const
{
    std::optional<QDomDocument> document = load();
    if (!document || document->documentElement().isNull())
        return std::nullopt;
    const QDomElement element = keyElement(*document, key, false);
    if (element.isNull())
        return std::nullopt;
    return entriesOf(element);
}

// Stored columns keep their order, width and visibility, and unknown captions go to the end. With
// A and B stored, a grid of B, C and C gives A, B, C. Stored columns that the grid lacks remain.
ColumnLayout ColumnLayoutStore::extend(const QString &key, const ColumnLayout &gridColumns) const
{
    QDomDocument document = loadOrStart();
    QDomElement element = keyElement(document, key, true);
    ColumnLayout stored = entriesOf(element);
    for (const ColumnLayoutEntry &column : gridColumns) {
        if (column.caption.isEmpty())
            continue;
        const bool known = std::any_of(stored.cbegin(), stored.cend(), [&](const ColumnLayoutEntry &e) {
            return e.caption == column.caption;
        });
        if (known)
            continue;
        appendEntry(document, element, column);
        // Also added to the list being searched, so that a caption repeated in the grid is written
        // once.
        stored.append(column);
    }
    save(document);
    return stored;
}

// Unlike extend(), takes the columns exactly as given, without looking for empty or repeated
// captions. An empty list leaves the key element in place, so layout() then returns an empty
// layout.
void ColumnLayoutStore::replace(const QString &key, const ColumnLayout &columns) const
{
    QDomDocument document = loadOrStart();
    QDomElement element = keyElement(document, key, true);
    // Asks for the first child anew each time, as each removal moves the next node up; text and
    // comment nodes go too.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    for (const ColumnLayoutEntry &column : columns)
        appendEntry(document, element, column);
    save(document);
}
