#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QList>
#include <QString>

class QWidget;

// The stored form of a designed condition window: an XML document of the placed objects in their
// component order, each with its class name, name, container, position, size, stacking and the
// properties its TWQ classes declare (plus font, hint and colour). The same bytes go into
// zu_search.search_content and into export files.
//
// Loading reads and checks the whole document before it creates anything: broken content, an
// unknown class or a design without the composer "ParamSQL" throws AppError with a message and
// leaves the stage as it was. Objects are created only through WQControlRegistry, and properties
// are set inside a WQLoadScope, so no setter clears a binding or runs a query.
class ZUDESIGNVCL_EXPORT WQDesignDocument
{
public:
    // The dynamic property that marks a placed object (the stage's other children are not).
    static constexpr const char *placedProperty = "wqPlaced";

    // The placed objects under stage, in component order.
    static QList<QWidget *> placedObjects(const QWidget *stage);
    // The design of the whole stage.
    static QByteArray save(const QWidget *stage);
    // The design of some placed objects (with the objects placed inside them), for the clipboard.
    static QByteArray save(const QList<QWidget *> &objects, const QWidget *stage);
    // Replaces the stage's placed objects by the design's; returns the new objects in order.
    static QList<QWidget *> load(const QByteArray &content, QWidget *stage);
    // Adds the objects of a clipboard design into container (a composer is not taken twice),
    // renamed where their names are taken and shifted by offset; returns the new top objects.
    static QList<QWidget *> paste(const QByteArray &content, QWidget *stage, QWidget *container,
                                  const QPoint &offset);

    // The colour the Color property gives a control (kept as the dynamic property "Color").
    static void applyColor(QWidget *widget, const QColor &color);
    // A free name "<class without T><n>" on the stage.
    static QString freeName(const QWidget *stage, const QString &className);
    // The next component order number on the stage.
    static int nextOrder(const QWidget *stage);
};
