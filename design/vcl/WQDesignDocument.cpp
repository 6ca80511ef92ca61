/*
 * Turns the placed controls of a stage into an XML document and back. Saving walks placedObjects
 * in component order and writes one object element for each, so an object's position in the
 * document is its order number. Loading and pasting share two stages: parse reads and checks the
 * whole text into Node records without touching a widget, then create builds the widgets from them
 * in several passes. The dynamic properties for the placed mark, the order and the colour live on
 * the widgets themselves and tie the two directions together. Whatever writeObject emits,
 * writeProperty must be able to read.
 */
#include "design/vcl/WQDesignDocument.h"

#include "common/AppError.h"
#include "design/vcl/WQControlRegistry.h"
#include "design/vcl/WQLoadScope.h"
#include "design/vcl/WQParamSQL.h"

#include <QFont>
#include <QHash>
#include <QMetaProperty>
#include <QPalette>
#include <QSet>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <vector>

namespace {

const QString rootTag = QStringLiteral("zudesign");
const QString composerClass = QStringLiteral("TWQParamSQL");
const QString composerName = QStringLiteral("ParamSQL");

// One stored property: text holds a single value, while items holds the lines when the element
// carried the list mark.
struct Property
{
    QString name;
    QString text;
    QStringList items;
    bool isList = false;
};

// One object element as read, before any widget exists. An empty parent means a top object;
// otherwise it names another node, which may stand later in the document. The geometry is relative
// to that parent, and z counts only among siblings.
struct Node
{
    QString className;
    QString name;
    QString parent;
    QRect geometry;
    int z = 0;
    QList<Property> properties;
};

// A widget without the mark yields an invalid variant, which reads as false, so helper children of
// the stage are passed over.
bool isPlaced(const QWidget *widget)
{
    return widget->property(WQDesignDocument::placedProperty).toBool();
}

// The properties the TWQ classes of the object declare, each once.
QList<QMetaProperty> designProperties(const QObject *object)
{
    QList<QMetaProperty> list;
    QSet<QString> seen;
    // The walk goes from the object's own class towards QObject, so a property declared again in a
    // derived class is taken from there and the base's is skipped. Qt's classes fail the prefix
    // test, which keeps inherited ones such as those of QLineEdit out of the design.
    for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass()) {
        if (!QString::fromLatin1(mo->className()).startsWith(QLatin1String("TWQ")))
            continue;
        // Starting at propertyOffset limits the loop to what this one class declares; its bases
        // get their own turn.
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QMetaProperty property = mo->property(i);
            if (!seen.contains(QString::fromLatin1(property.name()))) {
                seen.insert(QString::fromLatin1(property.name()));
                list.append(property);
            }
        }
    }
    return list;
}

// Writes one object element. The caller passes as stage the parent to be treated as the top level:
// when the object's parent equals it, the parent attribute stays empty. Passing null keeps the
// name of a placed parent.
void writeObject(QXmlStreamWriter &xml, const QWidget *object, const QWidget *stage)
{
    xml.writeStartElement(QStringLiteral("object"));
    xml.writeAttribute(QStringLiteral("class"), QString::fromLatin1(object->metaObject()->className()));
    xml.writeAttribute(QStringLiteral("name"), object->objectName());
    const QWidget *parent = object->parentWidget();
    xml.writeAttribute(QStringLiteral("parent"), parent && parent != stage && isPlaced(parent) ? parent->objectName()
                                                                                                : QString());
    const QRect g = object->geometry();
    xml.writeAttribute(QStringLiteral("x"), QString::number(g.x()));
    xml.writeAttribute(QStringLiteral("y"), QString::number(g.y()));
    xml.writeAttribute(QStringLiteral("w"), QString::number(g.width()));
    xml.writeAttribute(QStringLiteral("h"), QString::number(g.height()));
    // Qt keeps sibling widgets in stacking order in children(), and raise() moves one to the end.
    // So z is the number of placed siblings below this one: with children label, unplaced helper,
    // edit, the label gets 0 and the edit 1.
    int z = 0;
    if (parent) {
        for (const QObject *sibling : parent->children()) {
            if (sibling == object)
                break;
            if (sibling->isWidgetType() && isPlaced(static_cast<const QWidget *>(sibling)))
                ++z;
        }
    }
    xml.writeAttribute(QStringLiteral("z"), QString::number(z));
    for (const QMetaProperty &property : designProperties(object)) {
        const QVariant value = property.read(object);
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), QString::fromLatin1(property.name()));
        // Enums are stored by key name, for example bvRaised, so renumbering the values does not
        // change stored designs, but renaming a key does.
        if (property.isEnumType()) {
            xml.writeCharacters(QString::fromLatin1(property.enumerator().valueToKey(value.toInt())));
        } else if (value.typeId() == QMetaType::QStringList) {
            // The mark tells parse to expect item children. Without it parse would call
            // readElementText, which raises an error on child elements.
            xml.writeAttribute(QStringLiteral("list"), QStringLiteral("1"));
            for (const QString &line : value.toStringList())
                xml.writeTextElement(QStringLiteral("item"), line);
        } else if (value.typeId() == QMetaType::QByteArray) {
            // Raw bytes may hold characters that XML text cannot carry, hence base64.
            xml.writeCharacters(QString::fromLatin1(value.toByteArray().toBase64()));
        } else if (value.typeId() == QMetaType::Bool) {
            xml.writeCharacters(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        } else {
            xml.writeCharacters(value.toString());
        }
        xml.writeEndElement();
    }
    // Writes a value that no TWQ class declares, in the same element form as the declared ones.
    // writeProperty recognises these names before it looks at the meta-object.
    const auto extra = [&xml](const QString &name, const QString &text) {
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), name);
        xml.writeCharacters(text);
        xml.writeEndElement();
    };
    extra(QStringLiteral("Font"), object->font().toString());
    if (!object->toolTip().isEmpty() && object->objectName() != composerName)
        extra(QStringLiteral("Hint"), object->toolTip());
    // Set by applyColor; a control never given a colour has no such property and writes nothing.
    // The name() form is #rrggbb, so alpha is not kept.
    const QVariant color = object->property("Color");
    if (color.isValid())
        extra(QStringLiteral("Color"), color.value<QColor>().name());
    xml.writeEndElement();
}

// Reads the document into nodes in document order and throws AppError at the first thing it cannot
// accept. Callers rely on this to fail before they change the stage.
QList<Node> parse(const QByteArray &content)
{
    if (content.trimmed().isEmpty())
        throw AppError(QStringLiteral("报表设计内容为空"));
    QXmlStreamReader xml(content);
    QList<Node> nodes;
    bool rootSeen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Only start tags matter here, which also passes over the line breaks and indentation that
        // save puts in.
        if (!xml.isStartElement())
            continue;
        if (!rootSeen) {
            if (xml.name() != rootTag)
                throw AppError(QStringLiteral("报表设计内容无法识别"));
            rootSeen = true;
            continue;
        }
        if (xml.name() != QLatin1String("object")) {
            // A raised error makes atEnd() true and hasError() true, so a wrong structure leaves
            // the loop and ends in the same message, with its line number, as broken XML.
            xml.raiseError(QStringLiteral("unexpected element"));
            break;
        }
        Node node;
        const QXmlStreamAttributes a = xml.attributes();
        node.className = a.value(QStringLiteral("class")).toString();
        node.name = a.value(QStringLiteral("name")).toString();
        node.parent = a.value(QStringLiteral("parent")).toString();
        // A missing or non-numeric attribute reads as 0 rather than failing.
        node.geometry = QRect(a.value(QStringLiteral("x")).toInt(), a.value(QStringLiteral("y")).toInt(),
                              a.value(QStringLiteral("w")).toInt(), a.value(QStringLiteral("h")).toInt());
        node.z = a.value(QStringLiteral("z")).toInt();
        // This ends at the closing tag of the object, or at once when an error has been raised.
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("property")) {
                xml.raiseError(QStringLiteral("unexpected element"));
                break;
            }
            Property property;
            property.name = xml.attributes().value(QStringLiteral("name")).toString();
            property.isList = xml.attributes().value(QStringLiteral("list")) == QLatin1String("1");
            if (property.isList) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("item"))
                        property.items << xml.readElementText();
                    else
                        xml.skipCurrentElement();
                }
            } else {
                property.text = xml.readElementText();
            }
            node.properties.append(property);
        }
        nodes.append(node);
    }
    // Nodes gathered before the error are dropped with the throw, so a document cut off halfway is
    // never used in part.
    if (xml.hasError())
        throw AppError(QStringLiteral("报表设计内容已损坏，无法读取：%1（第%2行）")
                           .arg(xml.errorString())
                           .arg(xml.lineNumber()));
    if (!rootSeen)
        throw AppError(QStringLiteral("报表设计内容无法识别"));
    // Names must be filled in and unique, because containers are found by name in create.
    QSet<QString> names;
    for (const Node &node : std::as_const(nodes)) {
        if (!WQControlRegistry::instance().contains(node.className))
            throw AppError(QStringLiteral("报表设计中有未知的控件类：%1").arg(node.className));
        if (node.name.isEmpty() || names.contains(node.name))
            throw AppError(QStringLiteral("报表设计中的控件名称为空或重复：%1").arg(node.name));
        names.insert(node.name);
    }
    // A second pass, since a child may stand before its container and the name set is complete
    // only now.
    for (const Node &node : std::as_const(nodes)) {
        if (!node.parent.isEmpty() && !names.contains(node.parent))
            throw AppError(QStringLiteral("报表设计中控件 %1 的容器 %2 不存在").arg(node.name, node.parent));
    }
    return nodes;
}

// Applies one stored property to a new widget. Values that cannot be read, such as a bad font or
// colour or an unknown enum key, are skipped and leave the control's default in place.
void writeProperty(QWidget *object, const Property &property)
{
    if (property.name == QLatin1String("Font")) {
        QFont font;
        if (font.fromString(property.text))
            object->setFont(font);
        return;
    }
    if (property.name == QLatin1String("Hint")) {
        object->setToolTip(property.text);
        return;
    }
    if (property.name == QLatin1String("Color")) {
        const QColor color(property.text);
        if (color.isValid())
            WQDesignDocument::applyColor(object, color);
        return;
    }
    const QMetaObject *mo = object->metaObject();
    const int index = mo->indexOfProperty(property.name.toLatin1().constData());
    if (index < 0)
        return; // a property this version does not know
    const QMetaProperty meta = mo->property(index);
    // The declared type of the property picks the conversion, not the list mark in the document.
    // Each branch undoes the matching one in writeObject, so a new type needs a change in both.
    QVariant value;
    if (meta.isEnumType()) {
        bool ok = false;
        const int number = meta.enumerator().keyToValue(property.text.toLatin1().constData(), &ok);
        if (!ok)
            return;
        value = number;
    } else if (meta.metaType().id() == QMetaType::QStringList) {
        value = property.items;
    } else if (meta.metaType().id() == QMetaType::QByteArray) {
        value = QByteArray::fromBase64(property.text.toLatin1());
    } else if (meta.metaType().id() == QMetaType::Bool) {
        value = property.text == QLatin1String("true");
    } else if (meta.metaType().id() == QMetaType::Int) {
        value = property.text.toInt();
    } else {
        value = property.text;
    }
    meta.write(object, value);
}

// Builds the widgets in passes: first all objects with their properties, then parents and
// geometry, then stacking, then visibility. Order numbers run upwards from firstOrder in document
// order. Returns only the objects without a stored parent.
QList<QWidget *> create(const QList<Node> &nodes, QWidget *stage, QWidget *container, int firstOrder,
                        const QPoint &offset)
{
    WQLoadScope loading;
    QHash<QString, QWidget *> byName;
    QList<QWidget *> created;
    int order = firstOrder;
    for (const Node &node : nodes) {
        // Everything starts out under container, because the real parent may not have been created
        // yet.
        QWidget *object = WQControlRegistry::instance().create(node.className, container);
        object->setObjectName(node.name);
        // Without this mark placedObjects would not find the widget and a later save would leave
        // it out.
        object->setProperty(WQDesignDocument::placedProperty, true);
        object->setProperty(TWQParamSQL::orderProperty, order++);
        for (const Property &property : node.properties)
            writeProperty(object, property);
        byName.insert(node.name, object);
        created.append(object);
    }
    QList<QWidget *> top;
    for (int i = 0; i < nodes.size(); ++i) {
        QWidget *object = created.at(i);
        const Node &node = nodes.at(i);
        QRect geometry = node.geometry;
        if (!node.parent.isEmpty()) {
            // The parent has to be set before the geometry, whose coordinates are relative to it.
            // Only top objects take the offset; nested ones move along with their container.
            object->setParent(byName.value(node.parent));
        } else {
            geometry.translate(offset);
            top.append(object);
        }
        object->setGeometry(geometry);
    }
    // Stacking: raise each object in its stored order among its siblings.
    QList<int> byZ(nodes.size());
    for (int i = 0; i < nodes.size(); ++i)
        byZ[i] = i;
    // One sort serves all containers, since raise() acts only among siblings. Stored z values 1,
    // 0, 1 give the raising order 1, 0, 2 by index; the stable sort keeps document order for equal
    // values.
    std::stable_sort(byZ.begin(), byZ.end(), [&](int a, int b) { return nodes.at(a).z < nodes.at(b).z; });
    for (int i : std::as_const(byZ))
        created.at(i)->raise();
    // setParent hides a widget, and a child added to a visible parent stays hidden until shown.
    for (QWidget *object : std::as_const(created))
        object->show();
    Q_UNUSED(stage);
    return top;
}

} // namespace

QList<QWidget *> WQDesignDocument::placedObjects(const QWidget *stage)
{
    QList<QWidget *> objects;
    // findChildren searches recursively, so objects nested in panels and groups are included.
    for (QWidget *child : stage->findChildren<QWidget *>()) {
        if (isPlaced(child))
            objects.append(child);
    }
    // A widget without an order number counts as 0 and comes first; equal numbers keep the order
    // in which they were found.
    std::stable_sort(objects.begin(), objects.end(), [](const QWidget *a, const QWidget *b) {
        return a->property(TWQParamSQL::orderProperty).toInt() < b->property(TWQParamSQL::orderProperty).toInt();
    });
    return objects;
}

QByteArray WQDesignDocument::save(const QWidget *stage)
{
    return save(placedObjects(stage), stage);
}

QByteArray WQDesignDocument::save(const QList<QWidget *> &objects, const QWidget *stage)
{
    // The objects with everything placed inside them, in component order.
    QSet<const QWidget *> chosen;
    for (const QWidget *object : objects)
        chosen.insert(object);
    QList<QWidget *> all;
    for (QWidget *object : placedObjects(stage)) {
        // Climbs from each placed object to the stage. Meeting a chosen widget, itself or a
        // container, takes the object once, even when both a panel and an edit inside it were
        // chosen.
        for (const QWidget *w = object; w && w != stage; w = w->parentWidget()) {
            if (chosen.contains(w)) {
                all.append(object);
                break;
            }
        }
    }
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(rootTag);
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    for (const QWidget *object : std::as_const(all)) {
        // An object whose container is not copied goes to the top of the copy.
        const QWidget *parent = object->parentWidget();
        // Copying an edit without its panel passes the panel as the stage, so the parent name is
        // written empty. Otherwise parse would reject the copy for naming a container it does not
        // hold.
        const bool parentCopied = parent && all.contains(const_cast<QWidget *>(parent));
        writeObject(xml, object, parentCopied ? nullptr : parent);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QList<QWidget *> WQDesignDocument::load(const QByteArray &content, QWidget *stage)
{
    // Parsing and the composer check both come before the first change to the stage.
    const QList<Node> nodes = parse(content);
    bool hasComposer = false;
    for (const Node &node : nodes)
        hasComposer = hasComposer || (node.className == composerClass && node.name == composerName);
    if (!hasComposer)
        throw AppError(QStringLiteral("报表设计中没有查询组件 ParamSQL"));
    for (QWidget *object : placedObjects(stage)) {
        if (object->parentWidget() == stage)
            delete object;
    }
    create(nodes, stage, stage, 1, QPoint());
    // create returns only the top objects, so the full list, nested ones included, is collected
    // again.
    return placedObjects(stage);
}

QList<QWidget *> WQDesignDocument::paste(const QByteArray &content, QWidget *stage, QWidget *container,
                                         const QPoint &offset)
{
    QList<Node> nodes = parse(content);
    // One composer per design; names taken on the stage get free ones.
    QHash<QString, QString> renamed;
    QList<Node> kept;
    QSet<QString> taken;
    for (const QWidget *object : placedObjects(stage))
        taken.insert(object->objectName());
    // Works on a copy of each node, as its name may change. If the stage holds WQEdit1, a pasted
    // TWQEdit of that name becomes WQEdit2 when that is free. New names join taken at once, so
    // later nodes cannot receive them again.
    for (Node node : nodes) {
        if (node.className == composerClass)
            continue;
        if (taken.contains(node.name)) {
            QString name;
            int n = 1;
            do {
                name = node.className.mid(1) + QString::number(n++);
            } while (taken.contains(name));
            renamed.insert(node.name, name);
            node.name = name;
        }
        taken.insert(node.name);
        kept.append(node);
    }
    // Parents still carry the old names. This waits until all renames are known, because a child
    // may precede its container.
    for (Node &node : kept) {
        if (renamed.contains(node.parent))
            node.parent = renamed.value(node.parent);
    }
    return create(kept, stage, container, nextOrder(stage), offset);
}

// Sets three palette roles because controls differ in which one they paint their background with.
// Auto-fill is needed for widgets that paint no background themselves. The property is what
// writeObject stores.
void WQDesignDocument::applyColor(QWidget *widget, const QColor &color)
{
    widget->setProperty("Color", color);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QString WQDesignDocument::freeName(const QWidget *stage, const QString &className)
{
    QSet<QString> taken;
    for (const QWidget *object : placedObjects(stage))
        taken.insert(object->objectName());
    // For TWQEdit the stem is WQEdit, giving WQEdit1 on a stage where that is free; gaps left by
    // deleted objects are filled first.
    const QString stem = className.startsWith(QLatin1Char('T')) ? className.mid(1) : className;
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!taken.contains(name))
            return name;
    }
}

// Gives 1 on an empty stage, otherwise one above the highest number in use; gaps are not reused.
int WQDesignDocument::nextOrder(const QWidget *stage)
{
    int highest = 0;
    for (const QWidget *object : placedObjects(stage))
        highest = std::max(highest, object->property(TWQParamSQL::orderProperty).toInt());
    return highest + 1;
}
