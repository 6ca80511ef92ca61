/*
 * Runs one of three actions on the window that holds the button. Choosing the event type sets
 * caption and icon together, and a click goes through guardedCall to act, which reads the type at
 * that moment. The button reaches the other controls by searching the window, by interface for
 * clearing and by object name for searching, so it keeps no pointers to them.
 */
#include "design/vcl/WQBitBtn.h"

#include "design/vcl/IWQInterface.h"
#include "design/vcl/WQControlRegistry.h"
#include "framework/GuardedCall.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
const WQControlRegistration registration(QStringLiteral("TWQBitBtn"),
                                         [](QWidget *parent) { return new TWQBitBtn(parent); });

// The three glyphs, drawn here: a magnifier, a door with an arrow, an eraser.
QPixmap drawGlyph(const QString &name)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Two names have a drawing of their own; every other name gets the eraser.
    if (name == QLatin1String("myfind")) {
        p.setPen(QPen(QColor(30, 80, 160), 2));
        p.setBrush(QColor(200, 225, 255));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setPen(QPen(QColor(90, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
    } else if (name == QLatin1String("mydoorshut")) {
        p.setPen(QPen(QColor(100, 60, 20), 1));
        p.setBrush(QColor(190, 130, 70));
        p.drawRect(QRectF(3, 1.5, 8, 13));
        p.setBrush(QColor(240, 200, 60));
        p.drawEllipse(QRectF(8.5, 7.5, 1.5, 1.5));
        p.setPen(QPen(QColor(180, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 12), QPointF(15, 12));
    } else {
        QPainterPath eraser;
        eraser.moveTo(2, 11);
        eraser.lineTo(9, 3);
        eraser.lineTo(14, 7);
        eraser.lineTo(8, 14);
        eraser.lineTo(4, 14);
        eraser.closeSubpath();
        p.setPen(QPen(QColor(120, 40, 60), 1));
        p.setBrush(QColor(240, 150, 170));
        p.drawPath(eraser);
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.drawLine(QPointF(1, 15), QPointF(15, 15));
    }
    return pixmap;
}
} // namespace

TWQBitBtn::TWQBitBtn(QWidget *parent)
    : QPushButton(parent)
{
    // Gives a new button the caption and icon that belong to its default type.
    setEventType(btSearch);
    connect(this, &QPushButton::clicked, this, [this] { guardedCall(this, [this] { act(); }); });
}

QIcon TWQBitBtn::glyph(const QString &name)
{
    return QIcon(drawGlyph(name));
}

// Overwrites the caption each time, even when the type stays the same, so a caption of one's own
// has to be set after the type.
void TWQBitBtn::setEventType(TEventType type)
{
    m_type = type;
    switch (type) {
    case btSearch:
        setText(QStringLiteral("查询"));
        setIcon(glyph(QStringLiteral("myfind")));
        break;
    case btExit:
        setText(QStringLiteral("退出"));
        setIcon(glyph(QStringLiteral("mydoorshut")));
        break;
    case btClear:
        setText(QStringLiteral("清除"));
        setIcon(glyph(QStringLiteral("myclear")));
        break;
    }
}

void TWQBitBtn::act()
{
    QWidget *form = window();
    switch (m_type) {
    case btExit:
        form->close();
        break;
    case btClear:
        // The search covers nested children too, so controls inside panels are emptied; widgets
        // without the condition interface are passed over.
        for (QWidget *child : form->findChildren<QWidget *>()) {
            if (auto *control = qobject_cast<IWQInterface *>(child))
                control->Clear();
        }
        break;
    case btSearch:
        // The call goes by method name, so this unit needs no composer header; Find must stay
        // invokable with one QWidget pointer. A window without a composer ignores the click.
        if (QObject *composer = form->findChild<QObject *>(QStringLiteral("ParamSQL")))
            QMetaObject::invokeMethod(composer, "Find", Q_ARG(QWidget *, form));
        break;
    }
}
