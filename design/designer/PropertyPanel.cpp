/*
 * Shows the properties of the first selected object on the stage as rows of text, and writes an
 * edited text to all selected objects. The stage's selectionChanged makes refresh rebuild the
 * table. An edit runs from itemChanged through setValue to writeText for each object, then
 * announces the stage's changed signal and rebuilds the table from the real values. Values that
 * need more than typing are left to whoever handles chooserRequested.
 */
#include "design/designer/PropertyPanel.h"

#include "design/designer/DesignStage.h"
#include "design/vcl/WQDesignDocument.h"

#include <QColor>
#include <QHeaderView>
#include <QMetaProperty>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Listed ahead of propertyNames for every object, except Caption, which refresh shows only where
// the object has that property.
const QStringList geometryNames = {QStringLiteral("Caption"), QStringLiteral("Color"), QStringLiteral("Left"),
                                   QStringLiteral("Top"),     QStringLiteral("Width"), QStringLiteral("Height"),
                                   QStringLiteral("Font")};

// Finds declared properties only, with case mattering: \"Text\" and Qt's own \"text\" are
// different names. A missing one gives an invalid QMetaProperty, which callers test with isValid.
QMetaProperty metaProperty(const QWidget *object, const QString &name)
{
    const QMetaObject *mo = object->metaObject();
    const int index = mo->indexOfProperty(name.toLatin1().constData());
    return index < 0 ? QMetaProperty() : mo->property(index);
}

} // namespace

// The order here is the order of the rows; refresh drops the names the object does not have.
const QStringList &PropertyPanel::propertyNames()
{
    static const QStringList names = {
        QStringLiteral("FindTable"),   QStringLiteral("FindField"),  QStringLiteral("FindParam"),
        QStringLiteral("Align"),       QStringLiteral("BevelInner"), QStringLiteral("BevelOuter"),
        QStringLiteral("Shape"),       QStringLiteral("Style"),      QStringLiteral("Picture"),
        QStringLiteral("Format"),      QStringLiteral("ShowHint"),   QStringLiteral("Hint"),
        QStringLiteral("SetOptions"),  QStringLiteral("CheckText"),  QStringLiteral("UnCheckText"),
        QStringLiteral("Columns"),     QStringLiteral("EventType"),  QStringLiteral("Text"),
        QStringLiteral("AutoSize"),    QStringLiteral("CompareSign"), QStringLiteral("FormatType")};
    return names;
}

const QStringList &PropertyPanel::chooserNames()
{
    static const QStringList names = {QStringLiteral("SetOptions"), QStringLiteral("Font"), QStringLiteral("Color"),
                                      QStringLiteral("Picture"),    QStringLiteral("FindTable"),
                                      QStringLiteral("FindField")};
    return names;
}

// Names with no property of their own, such as Left or Hint, are handled first; the rest are read
// through the meta-object. A property the object lacks gives an empty text.
QString PropertyPanel::valueText(const QWidget *object, const QString &name)
{
    if (name == QLatin1String("Left"))
        return QString::number(object->x());
    if (name == QLatin1String("Top"))
        return QString::number(object->y());
    if (name == QLatin1String("Width"))
        return QString::number(object->width());
    if (name == QLatin1String("Height"))
        return QString::number(object->height());
    if (name == QLatin1String("Font"))
        return object->font().family() + QStringLiteral(", ") + QString::number(object->font().pointSize());
    if (name == QLatin1String("Hint"))
        return object->toolTip();
    if (name == QLatin1String("Color")) {
        const QVariant color = object->property("Color");
        // The mask drops the alpha byte, leaving a decimal number that writeText can read back:
        // pure red, 0xFFFF0000, shows as 16711680.
        return color.isValid() ? QString::number(color.value<QColor>().rgb() & 0xFFFFFF) : QString();
    }
    if (name == QLatin1String("Text")) {
        const QMetaProperty text = metaProperty(object, QStringLiteral("text"));
        // An object that has a Caption gives no Text, in line with the row test in refresh.
        return text.isValid() && !metaProperty(object, QStringLiteral("Caption")).isValid() ? text.read(object).toString()
                                                                                             : QString();
    }
    const QMetaProperty property = metaProperty(object, name);
    if (!property.isValid())
        return {};
    const QVariant value = property.read(object);
    if (property.isEnumType())
        return QString::fromLatin1(property.enumerator().valueToKey(value.toInt()));
    // Only tells that there is content; the bytes themselves are not shown.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isEmpty() ? QString() : QStringLiteral("(图片)");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(" / "));
    return value.toString();
}

// Returns false and leaves the object as it was when the text cannot be parsed or the property is
// missing, read-only or of a type that cannot be typed.
bool PropertyPanel::writeText(QWidget *object, const QString &name, const QString &text)
{
    bool ok = true;
    if (name == QLatin1String("Left") || name == QLatin1String("Top") || name == QLatin1String("Width")
        || name == QLatin1String("Height")) {
        const int number = text.trimmed().toInt(&ok);
        if (!ok)
            return false;
        QRect g = object->geometry();
        // moveLeft and moveTop keep the size; setLeft and setTop would move one edge and so change
        // it.
        if (name == QLatin1String("Left"))
            g.moveLeft(number);
        else if (name == QLatin1String("Top"))
            g.moveTop(number);
        else if (name == QLatin1String("Width"))
            g.setWidth(std::max(8, number));
        else
            g.setHeight(std::max(8, number));
        object->setGeometry(g);
        return true;
    }
    if (name == QLatin1String("Hint")) {
        object->setToolTip(text);
        return true;
    }
    if (name == QLatin1String("Color")) {
        // Decimal only, the form valueText gives: 255 is pure blue, while \"#0000FF\" is refused.
        const uint rgb = text.trimmed().toUInt(&ok);
        if (!ok)
            return false;
        WQDesignDocument::applyColor(object, QColor::fromRgb(rgb));
        return true;
    }
    if (name == QLatin1String("Font"))
        return false; // through the font chooser
    const QMetaProperty property = metaProperty(object, name == QLatin1String("Text") ? QStringLiteral("text") : name);
    if (!property.isValid() || !property.isWritable())
        return false;
    QVariant value;
    if (property.isEnumType()) {
        // Expects the exact key name of the enum, which is what valueText shows; an unknown key is
        // refused.
        const int number = property.enumerator().keyToValue(text.trimmed().toLatin1().constData(), &ok);
        if (!ok)
            return false;
        value = number;
    } else if (property.metaType().id() == QMetaType::Int) {
        value = text.trimmed().toInt(&ok);
        if (!ok)
            return false;
    } else if (property.metaType().id() == QMetaType::Bool) {
        // Never refused: whatever is not \"True\", in any case of letters, counts as false.
        value = text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    } else if (property.metaType().id() == QMetaType::QString) {
        value = text;
    } else {
        // String lists and picture bytes end here; the text shown for them cannot be turned back
        // into a value.
        return false;
    }
    return property.write(object, value);
}

// Keeps a plain pointer to the stage, which must therefore live as long as the panel is in use.
PropertyPanel::PropertyPanel(DesignStage *stage, QWidget *parent)
    : QWidget(parent)
    , m_stage(stage)
    , m_table(new QTableWidget(0, 3, this))
{
    setObjectName(QStringLiteral("Inspector"));
    setWindowTitle(QStringLiteral("Object Inspector"));
    m_table->setObjectName(QStringLiteral("InspectorTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值"), QString()});
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setColumnWidth(2, 24);
    m_table->verticalHeader()->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Filling the table also fires itemChanged; without this test refresh would write each
        // displayed text back to the objects.
        if (m_filling || item->column() != 1)
            return;
        setValue(m_table->item(item->row(), 0)->text(), item->text());
    });
    connect(stage, &DesignStage::selectionChanged, this, &PropertyPanel::refresh);
    refresh();
}

// Relies on refresh giving every row a label in column 0. Returns -1 when the current object has
// no such row.
int PropertyPanel::rowOf(const QString &name) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

// The results of writeText are ignored: an object that refuses the text keeps its value, and the
// refresh puts the first object's real value back in the cell.
void PropertyPanel::setValue(const QString &name, const QString &text)
{
    for (QWidget *object : m_stage->selection())
        writeText(object, name, text);
    emit m_stage->changed();
    refresh();
}

void PropertyPanel::refresh()
{
    m_filling = true;
    // Also removes the chooser buttons of the old rows. With nothing selected the table stays
    // empty.
    m_table->setRowCount(0);
    const QList<QWidget *> selected = m_stage->selection();
    if (!selected.isEmpty()) {
        const QWidget *first = selected.first();
        QStringList names;
        for (const QString &name : geometryNames) {
            if (name != QLatin1String("Caption") || metaProperty(first, name).isValid())
                names << name;
        }
        for (const QString &name : propertyNames()) {
            // Hint needs no property, being stored as the tool tip. Text stands for Qt's \"text\"
            // and is offered only when there is no Caption.
            const bool has = name == QLatin1String("Hint")
                             || (name == QLatin1String("Text") && metaProperty(first, QStringLiteral("text")).isValid()
                                 && !metaProperty(first, QStringLiteral("Caption")).isValid())
                             || metaProperty(first, name).isValid();
            if (has)
                names << name;
        }
        for (const QString &name : std::as_const(names)) {
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            auto *label = new QTableWidgetItem(name);
            label->setFlags(Qt::ItemIsEnabled);
            m_table->setItem(row, 0, label);
            auto *value = new QTableWidgetItem(valueText(first, name));
            // These can be changed only through their chooser; Color, FindTable and FindField have
            // a button but can be typed as well.
            if (name == QLatin1String("Font") || name == QLatin1String("Picture")
                || name == QLatin1String("SetOptions"))
                value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_table->setItem(row, 1, value);
            if (chooserNames().contains(name)) {
                auto *button = new QToolButton(m_table);
                button->setObjectName(QStringLiteral("choose_") + name);
                button->setText(QStringLiteral("…"));
                // name is captured by value, as the list it comes from is gone by the time the
                // button is clicked.
                connect(button, &QToolButton::clicked, this, [this, name] { emit chooserRequested(name); });
                m_table->setCellWidget(row, 2, button);
            }
        }
    }
    m_filling = false;
}
