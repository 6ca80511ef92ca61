/*
 * Lets the user lay out a window by mouse and keyboard on live Qt controls that are kept from
 * acting themselves. Presses on a placed control come in through the event filter, presses on bare
 * stage through the stage's own handlers; both feed one drag state, set on press, applied by
 * dragTo and closed by finishDrag. A control takes part only once it bears the placed mark and
 * adopt has put the filter on it. Edits are announced by changed, while selectionChanged also
 * follows moves so that listeners read the new geometry.
 */
#include "design/designer/DesignStage.h"

#include "design/vcl/WQControlRegistry.h"
#include "design/vcl/WQDesignDocument.h"
#include "design/vcl/WQParamSQL.h"

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include <algorithm>

namespace {

const QString clipboardFormat = QStringLiteral("application/x-zu-design");

// Size for a control dropped by a single click, where no rectangle is drawn; a class not in the
// table gets 100 by 24.
QSize defaultSize(const QString &className)
{
    static const QHash<QString, QSize> sizes = {
        {QStringLiteral("TWQEdit"), {120, 24}},         {QStringLiteral("TWQComboBox"), {120, 24}},
        {QStringLiteral("TWQRadioGroup"), {160, 80}},   {QStringLiteral("TWQCheckListBox"), {120, 80}},
        {QStringLiteral("TWQCheckBox"), {100, 22}},     {QStringLiteral("TWQLookUpGroup"), {160, 80}},
        {QStringLiteral("TWQDateTimePicker"), {150, 24}}, {QStringLiteral("TWQBitBtn"), {80, 28}},
        {QStringLiteral("TWQLabel"), {60, 20}},         {QStringLiteral("TWQPanel"), {180, 100}},
        {QStringLiteral("TWQBevel"), {160, 60}},        {QStringLiteral("TWQGroupBox"), {180, 100}},
        {QStringLiteral("TWQImage"), {80, 80}},
    };
    return sizes.value(className, QSize(100, 24));
}

} // namespace

// Draws the selection marks above everything on the stage; lets every mouse event through.
class DesignStage::Overlay : public QWidget
{
public:
    explicit Overlay(DesignStage *stage)
        : QWidget(stage), m_stage(stage)
    {
        // The overlay covers the whole stage, so without this it would catch the presses meant for
        // the controls below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("SelectionOverlay"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_stage->isDesigning())
            return;
        QPainter p(this);
        p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        for (QWidget *object : m_stage->selection()) {
            // Mapped to the stage because the geometry of a control inside a panel is relative to
            // that panel.
            const QRect r(object->mapTo(m_stage, QPoint(0, 0)), object->size());
            p.setBrush(Qt::NoBrush);
            // Puts the outline one pixel outside the control: for a control at 10,10 sized 120 by
            // 24 it runs from 9,9 to 130,34.
            p.drawRect(r.adjusted(-1, -1, 0, 0));
            p.setBrush(QColor(0, 90, 200));
            // Four corners and four edge midpoints are marked, but only the lower right corner
            // starts a resize (see pressOn).
            const QList<QPoint> corners = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(),
                                           QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()),
                                           QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())};
            for (const QPoint &c : corners)
                p.fillRect(QRect(c - QPoint(2, 2), QSize(5, 5)), QColor(0, 90, 200));
        }
    }

private:
    DesignStage *m_stage;
};

DesignStage::DesignStage(QWidget *parent)
    : QWidget(parent)
{
    // Made here, not in the initialiser list: each new child reaches childEvent, which reads
    // m_overlay.
    m_band = new QRubberBand(QRubberBand::Rectangle, this);
    m_overlay = new Overlay(this);
    setObjectName(QStringLiteral("DesignStage"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    m_band->hide();
    // Must come last: placing the composer raises and resizes the overlay.
    clearDesign();
}

// The event filters stay installed when designing ends; eventFilter then passes everything on, so
// the controls work normally. The selection is kept but no longer drawn.
void DesignStage::setDesigning(bool on)
{
    m_designing = on;
    if (TWQParamSQL *paramSql = composer())
        paramSql->setVisible(on);
    if (!on)
        m_armed.clear();
    updateOverlay();
    update();
}

void DesignStage::setGridOn(bool on)
{
    m_grid = on;
    update();
}

TWQParamSQL *DesignStage::composer() const
{
    // Looked up on each call rather than cached, because clearDesign deletes the composer and
    // makes another.
    return findChild<TWQParamSQL *>(QStringLiteral("ParamSQL"));
}

void DesignStage::clearDesign()
{
    for (QWidget *object : WQDesignDocument::placedObjects(this)) {
        if (object->parentWidget() == this)
            delete object;
    }
    m_selection.clear();
    place(QStringLiteral("TWQParamSQL"), QPoint(gridStep, gridStep));
    // place has just selected the new composer; cleared again so that an empty design starts with
    // nothing selected.
    m_selection.clear();
    emit selectionChanged();
}

void DesignStage::loadDesign(const QByteArray &content)
{
    // Comes before any other step, so that an exception leaves the selection as it was.
    WQDesignDocument::load(content, this);
    m_selection.clear();
    for (QWidget *object : WQDesignDocument::placedObjects(this))
        adopt(object);
    if (TWQParamSQL *paramSql = composer())
        paramSql->setVisible(m_designing);
    updateOverlay();
    emit selectionChanged();
}

QByteArray DesignStage::saveDesign() const
{
    return WQDesignDocument::save(this);
}

// Returns null, with nothing changed or emitted, when the registry makes no object for the class.
// Otherwise the new control becomes the only selected one.
QWidget *DesignStage::place(const QString &className, const QPoint &pos, QWidget *container)
{
    QWidget *parent = container ? container : this;
    QWidget *object = WQControlRegistry::instance().create(className, parent);
    if (!object)
        return nullptr;
    object->setObjectName(className == QLatin1String("TWQParamSQL") ? QStringLiteral("ParamSQL")
                                                                     : WQDesignDocument::freeName(this, className));
    object->setProperty(WQDesignDocument::placedProperty, true);
    object->setProperty(TWQParamSQL::orderProperty,
                        className == QLatin1String("TWQParamSQL") ? 0 : WQDesignDocument::nextOrder(this));
    // Snapping is done in stage coordinates and the result mapped into the container: 13,21 snaps
    // to 16,24, which in a panel at 8,8 becomes 8,16.
    const QPoint at = parent->mapFrom(this, snapped(pos));
    object->setGeometry(QRect(at, object->objectName() == QLatin1String("ParamSQL") ? QSize(28, 28)
                                                                                      : defaultSize(className)));
    object->show();
    adopt(object);
    select({object});
    emit changed();
    return object;
}

// Mouse events go to the innermost widget, such as a button inside a group, so the existing
// children need the filter as well. A nested control may be reached twice; Qt keeps a single entry
// for the same filter.
void DesignStage::adopt(QWidget *object)
{
    object->installEventFilter(this);
    for (QWidget *child : object->findChildren<QWidget *>())
        child->installEventFilter(this);
    m_overlay->raise();
}

void DesignStage::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A new child is stacked on top and would hide the selection marks. m_overlay is still null
    // while the constructor makes the first children.
    if (event->added() && m_overlay && event->child() != m_overlay)
        m_overlay->raise();
}

// Climbs from the widget that got the event to the nearest marked ancestor, so a click on an inner
// part selects its control, and a control in a panel wins over the panel. Null when the stage is
// reached first.
QWidget *DesignStage::placedOwner(QObject *watched) const
{
    for (QObject *o = watched; o && o != this; o = o->parent()) {
        if (o->isWidgetType() && o->property(WQDesignDocument::placedProperty).toBool())
            return static_cast<QWidget *>(o);
    }
    return nullptr;
}

bool DesignStage::isContainer(const QWidget *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return name == QLatin1String("TWQPanel") || name == QLatin1String("TWQGroupBox");
}

QPoint DesignStage::snapped(const QPoint &point) const
{
    if (!m_grid)
        return point;
    // Rounds to the nearest grid point, not downwards: 11 becomes 8, and 13 becomes 16.
    return QPoint(qRound(point.x() / double(gridStep)) * gridStep, qRound(point.y() / double(gridStep)) * gridStep);
}

// Leaves out objects deleted since they were selected, whose guarded pointers now read null. The
// order of selecting is kept, and the property panel shows the first object.
QList<QWidget *> DesignStage::selection() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &object : m_selection) {
        if (object)
            list.append(object);
    }
    return list;
}

void DesignStage::select(const QList<QWidget *> &objects)
{
    m_selection.clear();
    for (QWidget *object : objects)
        m_selection.append(object);
    updateOverlay();
    emit selectionChanged();
}

void DesignStage::updateOverlay()
{
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    m_overlay->update();
}

// Returning true keeps the event from the control. While designing, this is what stops an edit
// from taking text or a button from being pressed.
bool DesignStage::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_designing)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QWidget *object = placedOwner(watched);
        if (!object)
            break;
        setFocus();
        // The event's own position is relative to the watched widget, so it goes through global
        // coordinates to reach the stage's.
        pressOn(object, mapFromGlobal(mouse->globalPosition().toPoint()), mouse->modifiers());
        return true;
    }
    case QEvent::MouseMove:
        // Moves without a pressed control are harmless here, as dragTo returns at once when no
        // drag is on.
        dragTo(mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()));
        return true;
    case QEvent::MouseButtonRelease:
        finishDrag();
        return true;
    case QEvent::KeyPress:
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::FocusIn:
        // Key releases, wheel turns and context menus on a placed control are swallowed; FocusIn
        // yields false and reaches the control.
        return placedOwner(watched) != nullptr && event->type() != QEvent::FocusIn;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The cases are tried in order: an armed class is placed, Shift toggles the object without
// starting a drag, and only a plain press begins a move or resize.
void DesignStage::pressOn(QWidget *object, const QPoint &stagePos, Qt::KeyboardModifiers modifiers)
{
    if (!m_armed.isEmpty()) {
        const QString className = m_armed;
        // Disarmed before placing, so one choice in the palette places one control.
        m_armed.clear();
        QWidget *container = isContainer(object) ? object : nullptr;
        place(className, stagePos, container);
        return;
    }
    QList<QWidget *> current = selection();
    if (modifiers & Qt::ShiftModifier) {
        if (current.contains(object))
            current.removeAll(object);
        else
            current.append(object);
        select(current);
        return;
    }
    // A press on an object already selected keeps the whole selection, so that a group can be
    // dragged together.
    if (!current.contains(object))
        select({object});
    const QRect r(object->mapTo(this, QPoint(0, 0)), object->size());
    // For a control at 16,16 sized 120 by 24 the corner is 135,39: a press at 131,36 is 4 + 3 = 7
    // away and resizes, one at 129,36 is 9 away and moves.
    const bool corner = (r.bottomRight() - stagePos).manhattanLength() <= 8;
    m_drag = corner ? Drag::Resize : Drag::Move;
    // Resizing works on one object. This must precede the recording below, since dragTo pairs
    // selection and start geometries by index.
    if (corner)
        select({object});
    m_dragStart = stagePos;
    m_startGeometry.clear();
    for (QWidget *selected : selection())
        m_startGeometry.append(selected->geometry());
}

void DesignStage::dragTo(const QPoint &stagePos)
{
    if (m_drag == Drag::None)
        return;
    if (m_drag == Drag::Band) {
        m_band->setGeometry(QRect(m_dragStart, stagePos).normalized());
        return;
    }
    const QList<QWidget *> objects = selection();
    // Measured from the press, not from the last move: with the grid on, small steps would
    // otherwise be rounded away one by one. From left 16, a shift of 3 stays at 16 and a shift of
    // 5 gives 24.
    const QPoint delta = stagePos - m_dragStart;
    for (int i = 0; i < objects.size() && i < m_startGeometry.size(); ++i) {
        const QRect start = m_startGeometry.at(i);
        if (m_drag == Drag::Move) {
            objects.at(i)->move(snapped(start.topLeft() + delta));
        } else {
            // QRect's right and bottom lie one pixel inside the edge, hence the added 1. With left
            // 16, width 120 and a drag of 5, 135 + 5 + 1 = 141 snaps to 144, giving width 128.
            const QPoint corner = snapped(start.bottomRight() + delta + QPoint(1, 1));
            objects.at(i)->resize(std::max(8, corner.x() - start.x()), std::max(8, corner.y() - start.y()));
        }
    }
    updateOverlay();
}

void DesignStage::finishDrag()
{
    if (m_drag == Drag::Band) {
        const QRect band = m_band->geometry();
        m_band->hide();
        QList<QWidget *> chosen = m_bandAdds ? selection() : QList<QWidget *>();
        for (QWidget *object : WQDesignDocument::placedObjects(this)) {
            // Touching the band is enough. Only direct children of the stage are taken, as their
            // geometry is in the same coordinates as the band; controls in a panel are not picked
            // separately.
            if (object->parentWidget() == this && band.intersects(object->geometry()) && !chosen.contains(object))
                chosen.append(object);
        }
        m_drag = Drag::None;
        select(chosen);
        return;
    }
    if (m_drag != Drag::None)
        emit changed();
    m_drag = Drag::None;
    // Sent although the same objects are selected, so that the property panel rereads their
    // position and size.
    emit selectionChanged();
}

void DesignStage::mousePressEvent(QMouseEvent *event)
{
    if (!m_designing)
        return QWidget::mousePressEvent(event);
    setFocus();
    const QPoint pos = event->position().toPoint();
    if (!m_armed.isEmpty()) {
        const QString className = m_armed;
        m_armed.clear();
        place(className, pos);
        return;
    }
    m_drag = Drag::Band;
    // Read at the press, so letting go of Shift during the drag makes no difference.
    m_bandAdds = event->modifiers() & Qt::ShiftModifier;
    m_dragStart = pos;
    // Starts empty: a click without movement meets no control and so clears the selection, unless
    // Shift is held.
    m_band->setGeometry(QRect(pos, QSize()));
    m_band->show();
}

void DesignStage::mouseMoveEvent(QMouseEvent *event)
{
    if (m_designing)
        dragTo(event->position().toPoint());
}

void DesignStage::mouseReleaseEvent(QMouseEvent *)
{
    if (m_designing)
        finishDrag();
}

// Also called by eventFilter for keys that arrive at a control.
void DesignStage::keyPressEvent(QKeyEvent *event)
{
    if (!m_designing)
        return QWidget::keyPressEvent(event);
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left: nudge(-1, 0, resize); break;
    case Qt::Key_Right: nudge(1, 0, resize); break;
    case Qt::Key_Up: nudge(0, -1, resize); break;
    case Qt::Key_Down: nudge(0, 1, resize); break;
    case Qt::Key_Delete: deleteSelection(); break;
    default: QWidget::keyPressEvent(event);
    }
}

// Ignores the grid, so single pixels are possible while it is on. Sizes stop at 8, as in dragTo.
void DesignStage::nudge(int dx, int dy, bool resize)
{
    for (QWidget *object : selection()) {
        if (resize)
            object->resize(std::max(8, object->width() + dx), std::max(8, object->height() + dy));
        else
            object->move(object->pos() + QPoint(dx, dy));
    }
    updateOverlay();
    emit changed();
    emit selectionChanged();
}

void DesignStage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_designing || !m_grid)
        return;
    QPainter p(this);
    p.setPen(QColor(150, 150, 150));
    for (int x = 0; x < width(); x += gridStep) {
        for (int y = 0; y < height(); y += gridStep)
            p.drawPoint(x, y);
    }
}

void DesignStage::copy()
{
    QList<QWidget *> objects = selection();
    // The composer is never copied, since a paste would put a second one on the stage. With
    // nothing else selected the clipboard is left alone.
    objects.removeIf([](QWidget *o) { return o->objectName() == QLatin1String("ParamSQL"); });
    if (objects.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(clipboardFormat, WQDesignDocument::save(objects, this));
    // The clipboard takes ownership of data.
    QApplication::clipboard()->setMimeData(data);
}

void DesignStage::cut()
{
    copy();
    deleteSelection();
}

void DesignStage::paste()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(clipboardFormat))
        return;
    const QList<QWidget *> pasted =
        WQDesignDocument::paste(data->data(clipboardFormat), this, this, QPoint(gridStep, gridStep));
    // Without the filter the pasted controls would react to clicks instead of being selected.
    for (QWidget *object : pasted)
        adopt(object);
    select(pasted);
    emit changed();
}

void DesignStage::deleteSelection()
{
    for (QWidget *object : selection()) {
        if (object->objectName() != QLatin1String("ParamSQL")) // every design keeps its composer
            delete object;
    }
    select({});
    emit changed();
}

void DesignStage::bringToFront()
{
    for (QWidget *object : selection())
        object->raise();
    // Raising puts the controls above the overlay too, so it has to be lifted again.
    updateOverlay();
    emit changed();
}

void DesignStage::sendToBack()
{
    for (QWidget *object : selection())
        object->lower();
    updateOverlay();
    emit changed();
}

void DesignStage::sortByPosition()
{
    QList<QWidget *> objects = WQDesignDocument::placedObjects(this);
    objects.removeIf([](QWidget *o) { return o->objectName() == QLatin1String("ParamSQL"); });
    std::stable_sort(objects.begin(), objects.end(), [this](QWidget *a, QWidget *b) {
        // Stage coordinates make controls inside panels comparable with those outside. Rows are
        // compared exactly: a control at 200,23 comes before one at 8,24.
        const QPoint pa = a->mapTo(this, QPoint(0, 0));
        const QPoint pb = b->mapTo(this, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (int i = 0; i < objects.size(); ++i) {
        // Numbering starts at 1 because place gives the composer 0.
        objects.at(i)->setProperty(TWQParamSQL::orderProperty, i + 1);
        if (i > 0)
            QWidget::setTabOrder(objects.at(i - 1), objects.at(i));
    }
    emit changed();
}
