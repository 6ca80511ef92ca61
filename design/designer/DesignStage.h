#pragma once

#include "design/designer/zudesign_global.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QRubberBand;
class TWQParamSQL;

// The stage on which a condition window is laid out: it holds the composer "ParamSQL" and the
// placed controls. While designing, the controls take no input of their own: a click selects
// (with Shift it adds or removes), a drag on empty stage selects by rubber band, a drag moves the
// selection or, from an object's lower right corner, resizes it; the arrow keys move by a pixel
// (with Shift they resize); positions snap to the grid while it is on. A class chosen in the
// palette is placed by the next click, inside a panel or group box when the click is on one.
class ZUDESIGN_EXPORT DesignStage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int gridStep = 8;

    explicit DesignStage(QWidget *parent = nullptr);

    bool isDesigning() const { return m_designing; }
    void setDesigning(bool on);
    bool gridOn() const { return m_grid; }
    void setGridOn(bool on);

    // The class the next click places; empty for none.
    void arm(const QString &className) { m_armed = className; }
    QString armed() const { return m_armed; }
    // Places a control of that class at pos (stage coordinates, snapped) in container.
    QWidget *place(const QString &className, const QPoint &pos, QWidget *container = nullptr);

    TWQParamSQL *composer() const;
    // Replaces the stage with an empty design holding only a composer.
    void clearDesign();
    // Loads a stored design (see WQDesignDocument::load); the stage is unchanged when it throws.
    void loadDesign(const QByteArray &content);
    QByteArray saveDesign() const;

    QList<QWidget *> selection() const;
    void select(const QList<QWidget *> &objects);
    void clearSelection() { select({}); }

    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void bringToFront();
    void sendToBack();
    // Renumbers the component order of the placed controls by their place on the stage, top to
    // bottom and left to right (the composer stays first), and sets the tab order the same way:
    // the conditions are gathered, and the window is walked by Tab, in reading order.
    void sortByPosition();
    // Moves (or, with resize, sizes) the selection by dx, dy.
    void nudge(int dx, int dy, bool resize);

signals:
    void selectionChanged();
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    class Overlay;
    void adopt(QWidget *object);
    QWidget *placedOwner(QObject *watched) const;
    static bool isContainer(const QWidget *object);
    QPoint snapped(const QPoint &point) const;
    void pressOn(QWidget *object, const QPoint &stagePos, Qt::KeyboardModifiers modifiers);
    void dragTo(const QPoint &stagePos);
    void finishDrag();
    void updateOverlay();

    bool m_designing = true;
    bool m_grid = true;
    QString m_armed;
    QList<QPointer<QWidget>> m_selection;
    enum class Drag { None, Move, Resize, Band } m_drag = Drag::None;
    QPoint m_dragStart;
    QList<QRect> m_startGeometry;
    QRubberBand *m_band = nullptr;
    Overlay *m_overlay = nullptr;
    bool m_bandAdds = false;
};
