/*
 * Draws the box, frame or single line chosen by the stored shape, using palette colours so that it
 * follows the window's theme. The static registration lets a stored design create the control by
 * its class name.
 */
#include "design/vcl/WQBevel.h"

#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQBevel"),
                                         [](QWidget *parent) { return new TWQBevel(parent); });
}

#include <QPainter>

TWQBevel::TWQBevel(QWidget *parent)
    : QFrame(parent)
{}

void TWQBevel::setShape(TBevelShape shape)
{
    m_shape = shape;
    update();
}

void TWQBevel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height: a 100 pixel wide control needs a rectangle of 99.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    switch (m_shape) {
    case bsBox:
    case bsFrame:
        p.drawRect(r);
        if (m_shape == bsFrame) {
            p.setPen(palette().color(QPalette::Light));
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
        break;
    case bsTopLine: p.drawLine(r.topLeft(), r.topRight()); break;
    case bsBottomLine: p.drawLine(r.bottomLeft(), r.bottomRight()); break;
    case bsLeftLine: p.drawLine(r.topLeft(), r.bottomLeft()); break;
    case bsRightLine: p.drawLine(r.topRight(), r.bottomRight()); break;
    case bsSpacer: break;
    }
}
