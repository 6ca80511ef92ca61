#pragma once

#include "design/designer/zudesign_global.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class DesignStage;
class QTableWidget;

// "Object Inspector": the caption, colour, position, size and font of the selected controls and
// the named properties they declare. A value typed into a row goes to every selected control that
// has the property; the rows with a "…" button open their chooser through the designer.
class ZUDESIGN_EXPORT PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    // The properties shown by name, when the first selected control has them.
    static const QStringList &propertyNames();
    // The rows that have a chooser button.
    static const QStringList &chooserNames();

    explicit PropertyPanel(DesignStage *stage, QWidget *parent = nullptr);

    // Shows the first selected control's values.
    void refresh();
    QTableWidget *table() const { return m_table; }
    // The row of a property, -1 when it is not shown.
    int rowOf(const QString &name) const;
    // Writes a value as typed into that row (as the user would).
    void setValue(const QString &name, const QString &text);

    // Text form of a property of a control ("Caption", "Left", "Font", an enum key, ...); null
    // when the control has no such property.
    static QString valueText(const QWidget *object, const QString &name);
    // Writes the text form; false when the control has no such property or the text does not fit.
    static bool writeText(QWidget *object, const QString &name, const QString &text);

signals:
    void chooserRequested(const QString &name);

private:
    DesignStage *m_stage;
    QTableWidget *m_table;
    bool m_filling = false;
};
