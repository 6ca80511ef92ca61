/*
 * Edits a copy of a report template on a canvas measured in millimetres, with buttons, keys and
 * property editors around it. An edit goes through change(), which applies it to a copy, keeps the
 * old template for undo(), then redraws the canvas and refreshes the editors. The selection is a
 * pair of indices, m_band and m_object, that rebuild(), showProperties() and the edits share.
 * m_filling stops editor signals from being taken as edits while showProperties() writes to them.
 * Canvas items are destroyed by each rebuild(), so their own handlers may only queue one.
 */
#include "framework/report/ReportDesigner.h"

#include "framework/SqlDataSet.h"
#include "framework/grid/OutputDialogs.h"
#include "framework/report/ReportVariables.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Indexed by the value of ReportObjectKind, and the palette turns the index back into a kind, so
// the order must follow the enum.
const char *kindCaptions[] = {"文本", "线", "矩形", "图像", "条码"};
// The combo box index is cast to ReportBarCodeType and back, so this order must follow that enum.
const char *barCodeCaptions[] = {"Code 128", "EAN-13", "Code 39", "QR"};

// Rounds to whole millimetres with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
double snap(double mm)
{
    return std::round(mm);
}

// An object on the canvas: dragged it moves, dragged by its bottom right corner it sizes; the
// designer takes the result on release.
class ObjectItem : public QGraphicsRectItem
{
public:
    // The rect is given in scene coordinates and the item stays at position (0, 0), so its own
    // coordinates equal the scene's. band and object are indices into the template as it was at
    // the last rebuild().
    ObjectItem(ReportDesigner *designer, int band, int object, const QRectF &rect, const QString &label)
        : QGraphicsRectItem(rect), m_designer(designer), m_band(band), m_object(object)
    {
        setFlags(ItemIsSelectable);
        setPen(QPen(QColor(40, 90, 200), 0));
        setBrush(QColor(220, 230, 250, 120));
        auto *text = new QGraphicsSimpleTextItem(label, this);
        QFont font;
        font.setPixelSize(3);
        text->setFont(font);
        text->setPos(rect.topLeft() + QPointF(0.5, 0.5));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        m_designer->select(m_band, m_object);
        m_press = event->scenePos();
        m_resizing = (rect().bottomRight() - event->pos()).manhattanLength() < 2.5;
        event->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        const QPointF d = event->scenePos() - m_press;
        QRectF r = m_start.isNull() ? (m_start = rect()) : m_start;
        if (m_resizing)
            r.setSize(
                QSizeF(std::max(1.0, snap(r.width() + d.x())), std::max(1.0, snap(r.height() + d.y()))));
        else
            r.moveTopLeft(QPointF(snap(r.x() + d.x()), snap(r.y() + d.y())));
        setRect(r);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        const QPointF d = event->scenePos() - m_press;
        m_start = QRectF();
        if (d.manhattanLength() < 0.5)
            return;
        const double dx = m_resizing ? 0 : snap(d.x());
        const double dy = m_resizing ? 0 : snap(d.y());
        const double dw = m_resizing ? snap(d.x()) : 0;
        const double dh = m_resizing ? snap(d.y()) : 0;
        // Copied to locals because the queued call may run after this item has been deleted;
        // naming the members in the lambda would capture this.
        ReportDesigner *designer = m_designer;
        const int band = m_band;
        const int object = m_object;
        // The change rebuilds the scene, this item with it: it runs once this handler returns.
        QMetaObject::invokeMethod(designer, [=] {
            designer->change([=](ReportTemplate &t) {
                QRectF &r = t.bands[band].objects[object].rect;
                r.translate(dx, dy);
                r.setWidth(std::max(1.0, r.width() + dw));
                r.setHeight(std::max(1.0, r.height() + dh));
            });
        }, Qt::QueuedConnection);
    }

private:
    ReportDesigner *m_designer;
    int m_band;
    int m_object;
    QPointF m_press;
    QRectF m_start;
    bool m_resizing = false;
};

// A band's strip: clicking selects the band, dragging its lower edge sets its height.
class BandItem : public QGraphicsRectItem
{
public:
    BandItem(ReportDesigner *designer, int band, const QRectF &rect)
        : QGraphicsRectItem(rect)
        , m_designer(designer)
        , m_band(band)
    {
        setPen(QPen(Qt::gray, 0, Qt::DashLine));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        m_designer->select(m_band, -1);
        m_press = event->scenePos();
        m_sizing = rect().bottom() - event->pos().y() < 1.5;
        event->accept();
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        const double dy = snap(event->scenePos().y() - m_press.y());
        if (!m_sizing || dy == 0)
            return;
        ReportDesigner *designer = m_designer;
        const int band = m_band;
        QMetaObject::invokeMethod(
            designer,
            [=] {
                designer->change([=](ReportTemplate &t) {
                    t.bands[band].height = std::max(2.0, t.bands[band].height + dy);
                });
            },
            Qt::QueuedConnection);
    }

private:
    ReportDesigner *m_designer;
    int m_band;
    QPointF m_press;
    bool m_sizing = false;
};

QDoubleSpinBox *spin(QWidget *parent, const char *name, double max, double step = 1)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSingleStep(step);
    // valueChanged then comes when the entry is finished, not at each digit, so typing 120 makes
    // one undo step and not three.
    box->setKeyboardTracking(false);
    return box;
}

QPushButton *button(QWidget *parent, QLayout *layout, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Otherwise Enter in a line edit would also press one of the dialog's buttons.
    b->setAutoDefault(false);
    // A focused button would use the arrow keys to move among the buttons; without focus they stay
    // free for moving objects.
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
    return b;
}

} // namespace

// m_template is copied from m_original, so the class must declare m_original first. Edits touch
// m_template alone.
ReportDesigner::ReportDesigner(const ReportEngine &engine, QWidget *parent)
    : QDialog(parent), m_engine(engine), m_original(engine.reportTemplate()), m_template(m_original)
{
    setObjectName(QStringLiteral("frmReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计"));
    resize(1100, 720);

    // Page set-up and bands.
    auto *top = new QHBoxLayout;
    m_pageWidth = spin(this, "edPageWidth", 2000);
    m_pageHeight = spin(this, "edPageHeight", 2000);
    m_margin = spin(this, "edMargin", 100);
    top->addWidget(new QLabel(QStringLiteral("纸宽(mm)"), this));
    top->addWidget(m_pageWidth);
    top->addWidget(new QLabel(QStringLiteral("纸高(mm)"), this));
    top->addWidget(m_pageHeight);
    top->addWidget(new QLabel(QStringLiteral("边距(mm)"), this));
    top->addWidget(m_margin);
    m_bandType = new QComboBox(this);
    m_bandType->setObjectName(QStringLiteral("cbBandType"));
    for (ReportBandType type : ReportTemplate::bandTypes())
        m_bandType->addItem(ReportTemplate::bandCaption(type), int(type));
    top->addSpacing(12);
    top->addWidget(m_bandType);
    connect(button(this, top, "btAddBand", QStringLiteral("加入栏")), &QPushButton::clicked, this,
            [this] { addBand(ReportBandType(m_bandType->currentData().toInt())); });
    top->addStretch();

    // Palette.
    auto *palette = new QHBoxLayout;
    const char *paletteNames[] = {"btText", "btLine", "btRect", "btImage", "btBarCode"};
    // The loop index is both the caption's place and the ReportObjectKind, so a new kind needs a
    // name here, a caption and a higher bound.
    for (int kind = 0; kind < 5; ++kind) {
        connect(button(this, palette, paletteNames[kind], QString::fromUtf8(kindCaptions[kind])),
                &QPushButton::clicked, this, [this, kind] { addObject(ReportObjectKind(kind)); });
    }
    palette->addSpacing(12);
    connect(button(this, palette, "btLoadImage", QStringLiteral("载入图像")), &QPushButton::clicked, this,
            &ReportDesigner::loadImage);
    connect(button(this, palette, "btDelete", QStringLiteral("删除")), &QPushButton::clicked, this,
            &ReportDesigner::removeSelected);
    connect(button(this, palette, "btUndo", QStringLiteral("撤销")), &QPushButton::clicked, this,
            &ReportDesigner::undo);
    connect(button(this, palette, "btPreview", QStringLiteral("预览")), &QPushButton::clicked, this,
            &ReportDesigner::preview);
    palette->addStretch();
    connect(button(this, palette, "btSave", QStringLiteral("保存")), &QPushButton::clicked, this,
            &QDialog::accept);
    connect(button(this, palette, "btClose", QStringLiteral("关闭")), &QPushButton::clicked, this,
            &QDialog::reject);

    // Canvas.
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(QStringLiteral("designerCanvas"));
    // One scene unit is one millimetre and pixelsPerMm sets its size on screen, so a font pixel
    // size of 3 means 3 mm.
    m_view->scale(pixelsPerMm, pixelsPerMm);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setBackgroundBrush(QColor(200, 200, 200));
    // With the focus the view would take the arrow keys for scrolling before the dialog's
    // keyPressEvent() sees them.
    m_view->setFocusPolicy(Qt::NoFocus);

    // Properties.
    auto *properties = new QFormLayout;
    m_selection = new QLabel(this);
    m_selection->setObjectName(QStringLiteral("lbSelection"));
    properties->addRow(m_selection);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edText"));
    m_format = new QLineEdit(this);
    m_format->setObjectName(QStringLiteral("edFormat"));
    m_x = spin(this, "edLeft", 2000, 0.5);
    m_y = spin(this, "edTop", 2000, 0.5);
    m_w = spin(this, "edWidth", 2000, 0.5);
    m_h = spin(this, "edHeight", 2000, 0.5);
    m_fontSize = spin(this, "edFontSize", 200, 0.5);
    m_bold = new QCheckBox(QStringLiteral("粗体"), this);
    m_bold->setObjectName(QStringLiteral("chBold"));
    m_frame = new QCheckBox(QStringLiteral("边框"), this);
    m_frame->setObjectName(QStringLiteral("chFrame"));
    m_barCode = new QComboBox(this);
    m_barCode->setObjectName(QStringLiteral("cbBarCode"));
    for (const char *caption : barCodeCaptions)
        m_barCode->addItem(QString::fromUtf8(caption));
    m_bandHeight = spin(this, "edBandHeight", 2000, 0.5);
    m_dataSet = new QComboBox(this);
    m_dataSet->setObjectName(QStringLiteral("cbDataSet"));
    m_dataSet->addItems(
        {QString(), ReportEngine::masterName, ReportEngine::detailName, ReportEngine::subDetailName});
    properties->addRow(QStringLiteral("内容"), m_text);
    properties->addRow(QStringLiteral("格式"), m_format);
    properties->addRow(QStringLiteral("左"), m_x);
    properties->addRow(QStringLiteral("上"), m_y);
    properties->addRow(QStringLiteral("宽"), m_w);
    properties->addRow(QStringLiteral("高"), m_h);
    properties->addRow(QStringLiteral("字号"), m_fontSize);
    properties->addRow(m_bold, m_frame);
    properties->addRow(QStringLiteral("条码"), m_barCode);
    properties->addRow(QStringLiteral("栏高"), m_bandHeight);
    properties->addRow(QStringLiteral("数据集"), m_dataSet);
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("lbFields"));
    connect(m_fields, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { insertExpression(item->text()); });
    auto *side = new QVBoxLayout;
    side->addLayout(properties);
    side->addWidget(new QLabel(QStringLiteral("字段与变量（双击插入）"), this));
    side->addWidget(m_fields, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_view, 1);
    middle->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(palette);
    layout->addLayout(middle, 1);

    // Text is taken when editing finishes, so a typed phrase is one undo step.
    for (QLineEdit *edit : {m_text, m_format})
        connect(edit, &QLineEdit::editingFinished, this, &ReportDesigner::applyProperties);
    for (QDoubleSpinBox *box :
         {m_x, m_y, m_w, m_h, m_fontSize, m_bandHeight, m_pageWidth, m_pageHeight, m_margin})
        connect(box, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyProperties);
    for (QCheckBox *box : {m_bold, m_frame})
        connect(box, &QCheckBox::toggled, this, &ReportDesigner::applyProperties);
    // Connected after the boxes were filled, because their first item becoming current would
    // already have called applyProperties().
    for (QComboBox *box : {m_barCode, m_dataSet})
        connect(box, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyProperties);

    fillFieldList();
    rebuild();
}

// Top of a band's body in the scene, below its own caption strip. With a captionHeight of 5, for
// example, and bands 20 and 10 high, band 1 starts at 5 + 20 + 5 = 30. The sum must match the
// layout rebuild() draws.
double ReportDesigner::bandTop(int band) const
{
    double y = 0;
    for (int i = 0; i < band; ++i)
        y += captionHeight + m_template.bands.at(i).height;
    return y + captionHeight;
}

// Gives null when either index is out of range, as when a band alone is selected. The pointer
// leads into m_template and dies when change() or undo() replaces it, so edits carry the indices
// instead.
ReportObject *ReportDesigner::selected()
{
    if (m_band < 0 || m_band >= m_template.bands.size() || m_object < 0
        || m_object >= m_template.bands[m_band].objects.size())
        return nullptr;
    return &m_template.bands[m_band].objects[m_object];
}

// An object index of -1 selects the band itself. Selecting is not an edit and leaves no undo step.
void ReportDesigner::select(int band, int object)
{
    m_band = band;
    m_object = object;
    showProperties();
    // Called from a canvas item's own mouse handler: the scene is rebuilt once that returns.
    QMetaObject::invokeMethod(this, &ReportDesigner::rebuild, Qt::QueuedConnection);
}

void ReportDesigner::change(const std::function<void(ReportTemplate &)> &edit)
{
    // The edit works on a copy, so m_template still holds the old state to compare with and to
    // keep. An edit that changes nothing, such as leaving a text field untouched, adds no undo
    // step and no redraw. Each step holds a whole template, and the selection indices are not part
    // of it.
    ReportTemplate next = m_template;
    edit(next);
    if (next == m_template)
        return;
    m_undo.append(m_template);
    m_template = next;
    // Both read m_band and m_object, so an edit that removes something must correct them before
    // calling change().
    rebuild();
    showProperties();
}

void ReportDesigner::undo()
{
    if (m_undo.isEmpty())
        return;
    // The state being left is not kept, so there is no redo. The restored template may be shorter:
    // after undoing an added second band, index 1 is no longer below the size 1 and the band is
    // deselected.
    m_template = m_undo.takeLast();
    if (m_band >= m_template.bands.size())
        m_band = -1;
    if (!selected())
        m_object = -1;
    rebuild();
    showProperties();
}

void ReportDesigner::addBand(ReportBandType type)
{
    if (m_template.band(type))
        return; // one band of each type
    change([type](ReportTemplate &t) {
        ReportBand band;
        band.type = type;
        band.height = 10;
        band.dataSet = ReportTemplate::defaultDataSet(type);
        // Bands stay in their printing order.
        qsizetype at = 0;
        // Finds the first band whose type is not smaller. With types 0, 2 and 4 present, type 3
        // stops at index 2, before 4. This relies on the enum's values running in printing order
        // and the list being sorted.
        while (at < t.bands.size() && int(t.bands.at(at).type) < int(type))
            ++at;
        t.bands.insert(at, band);
    });
    // The insertion point is known only inside the edit, so the new band is looked up by its type,
    // which was absent before.
    for (int i = 0; i < m_template.bands.size(); ++i) {
        if (m_template.bands.at(i).type == type)
            select(i, -1);
    }
}

void ReportDesigner::addObject(ReportObjectKind kind)
{
    if (m_template.bands.isEmpty())
        addBand(ReportBandType::MasterData);
    const int band = m_band < 0 ? 0 : m_band;
    change([band, kind](ReportTemplate &t) {
        ReportObject o;
        o.kind = kind;
        // Millimetres from the left margin and the band's top. A line starts with height 0, so it
        // is horizontal.
        o.rect = kind == ReportObjectKind::Line ? QRectF(2, 2, 40, 0) : QRectF(2, 1, 30, 6);
        if (kind == ReportObjectKind::BarCode)
            o.rect = QRectF(2, 1, 40, 12);
        t.bands[band].objects.append(o);
    });
    select(band, int(m_template.bands[band].objects.size()) - 1);
}

void ReportDesigner::removeSelected()
{
    if (m_band < 0)
        return;
    const int band = m_band;
    const int object = m_object;
    // Cleared before change(), whose redraw would otherwise use an index that is gone or names the
    // next object. The band stays selected, so deleting once more removes the band with its
    // remaining objects.
    m_object = -1;
    if (object >= 0) {
        change([=](ReportTemplate &t) { t.bands[band].objects.removeAt(object); });
    } else {
        m_band = -1;
        change([=](ReportTemplate &t) { t.bands.removeAt(band); });
    }
}

void ReportDesigner::nudge(double dx, double dy, bool resize)
{
    if (!selected())
        return;
    const int band = m_band;
    const int object = m_object;
    change([=](ReportTemplate &t) {
        QRectF &r = t.bands[band].objects[object].rect;
        if (resize) {
            // The floor is 0 so that a line can keep its zero height. Shrinking a size already 0
            // changes nothing and leaves no undo step.
            r.setWidth(std::max(0.0, r.width() + dx));
            r.setHeight(std::max(0.0, r.height() + dy));
        } else {
            r.translate(dx, dy);
        }
    });
}

void ReportDesigner::insertExpression(const QString &expression)
{
    if (!selected())
        return;
    const int band = m_band;
    const int object = m_object;
    // Appended at the end of the text whatever the cursor's place in the editor; showProperties()
    // then shows the result.
    change([=](ReportTemplate &t) { t.bands[band].objects[object].text += expression; });
}

void ReportDesigner::loadImage()
{
    const ReportObject *object = selected();
    if (!object || object->kind != ReportObjectKind::Image)
        return;
    const QString path = OutputDialogs::openFileName(this, QStringLiteral("载入图像"),
                                                     QStringLiteral("图像文件(*.png *.jpg *.jpeg *.bmp)"));
    if (path.isEmpty())
        return;
    const QImage image(path);
    if (image.isNull())
        return;
    // Kept as PNG whatever the file was.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const int band = m_band;
    const int index = m_object;
    // The pixels become part of the template, so the file is not needed afterwards. The edit gets
    // its own copy of the template and must find the object by index, not through the pointer
    // above.
    change([=](ReportTemplate &t) { t.bands[band].objects[index].image = png; });
}

// Keys the focused editor uses itself do not reach this handler: a line edit keeps Left, Right and
// Delete for its text. Arrow keys step by 1 mm, and with Shift they size the object and leave its
// position.
void ReportDesigner::keyPressEvent(QKeyEvent *event)
{
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        nudge(-1, 0, resize);
        return;
    case Qt::Key_Right:
        nudge(1, 0, resize);
        return;
    case Qt::Key_Up:
        nudge(0, -1, resize);
        return;
    case Qt::Key_Down:
        nudge(0, 1, resize);
        return;
    case Qt::Key_Delete:
        removeSelected();
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReportDesigner::rebuild()
{
    // Deletes the items and with them their indices, which are valid for one template state only.
    m_scene->clear();
    const double width = m_template.pageWidth;
    double y = 0;
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const ReportBand &band = m_template.bands.at(b);
        auto *strip =
            m_scene->addRect(QRectF(0, y, width, captionHeight), QPen(Qt::NoPen),
                             b == m_band && m_object < 0 ? QColor(250, 220, 120) : QColor(235, 235, 235));
        auto *caption = new QGraphicsSimpleTextItem(
            ReportTemplate::bandCaption(band.type) +
                (band.dataSet.isEmpty() ? QString() : QStringLiteral("  ") + band.dataSet),
            strip);
        QFont font;
        font.setPixelSize(3);
        caption->setFont(font);
        caption->setPos(1, y + 1);
        y += captionHeight;
        auto *bandItem = new BandItem(this, b, QRectF(0, y, width, band.height));
        bandItem->setBrush(Qt::white);
        m_scene->addItem(bandItem);
        // The margins.
        m_scene->addLine(m_template.marginLeft, y, m_template.marginLeft, y + band.height,
                         QPen(QColor(180, 200, 255), 0));
        for (int o = 0; o < band.objects.size(); ++o) {
            const ReportObject &object = band.objects.at(o);
            // Object positions count from the margin and the band's top: with a margin of 10 and
            // the band at 24, (2, 1, 30, 6) is drawn at (12, 25, 30, 6).
            QRectF r = object.rect.translated(m_template.marginLeft, y);
            // Gives a flat line an area that can be clicked; the template keeps the height 0.
            if (r.height() < 1)
                r.setHeight(1);
            QString label = object.kind == ReportObjectKind::Text || object.kind == ReportObjectKind::BarCode
                ? object.text
                : QString::fromUtf8(kindCaptions[int(object.kind)]);
            if (object.kind == ReportObjectKind::BarCode)
                label = QStringLiteral("▮▮ ") + label;
            // Added after the band's item, so it lies on top and gets the mouse press first.
            auto *item = new ObjectItem(this, b, o, r, label);
            if (b == m_band && o == m_object)
                item->setPen(QPen(Qt::red, 0.6));
            m_scene->addItem(item);
        }
        y += band.height;
    }
    // Set explicitly because a scene's automatic rectangle grows but never shrinks. The height is
    // at least 50 mm, even with few or no bands.
    m_scene->setSceneRect(QRectF(0, 0, width, std::max(y, 50.0)));
}

void ReportDesigner::showProperties()
{
    // Each setter below can emit a change signal. Taken as an edit, setting x would write the
    // previous object's y and width into the newly selected one.
    m_filling = true;
    const ReportObject *object = selected();
    const bool hasBand = m_band >= 0 && m_band < m_template.bands.size();
    m_pageWidth->setValue(m_template.pageWidth);
    m_pageHeight->setValue(m_template.pageHeight);
    m_margin->setValue(m_template.marginLeft);
    // Disabled editors keep the last object's values; applyProperties() does not write them while
    // no object is selected.
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_format, m_x, m_y, m_w, m_h, m_fontSize,
                                                       m_bold, m_frame, m_barCode})
        w->setEnabled(object);
    m_bandHeight->setEnabled(hasBand);
    m_dataSet->setEnabled(hasBand);
    if (object) {
        m_selection->setText(QString::fromUtf8(kindCaptions[int(object->kind)]));
        m_text->setText(object->text);
        m_format->setText(object->format);
        m_x->setValue(object->rect.x());
        m_y->setValue(object->rect.y());
        m_w->setValue(object->rect.width());
        m_h->setValue(object->rect.height());
        m_fontSize->setValue(object->fontSize);
        m_bold->setChecked(object->bold);
        m_frame->setChecked(object->frame);
        m_barCode->setCurrentIndex(int(object->barCode));
    } else {
        m_selection->setText(hasBand ? ReportTemplate::bandCaption(m_template.bands.at(m_band).type)
                                     : QString());
    }
    if (hasBand) {
        m_bandHeight->setValue(m_template.bands.at(m_band).height);
        m_dataSet->setCurrentText(m_template.bands.at(m_band).dataSet);
    }
    m_filling = false;
}

void ReportDesigner::applyProperties()
{
    if (m_filling)
        return;
    const int band = m_band;
    const int object = selected() ? m_object : -1;
    const bool hasBand = band >= 0 && band < m_template.bands.size();
    // change() runs the edit before it returns, so the lambda can capture by reference and read
    // the editors directly.
    change([&, band, object, hasBand](ReportTemplate &t) {
        t.pageWidth = m_pageWidth->value();
        t.pageHeight = m_pageHeight->value();
        t.marginLeft = t.marginRight = t.marginTop = t.marginBottom = m_margin->value();
        if (hasBand) {
            t.bands[band].height = m_bandHeight->value();
            t.bands[band].dataSet = m_dataSet->currentText();
        }
        if (object >= 0) {
            ReportObject &o = t.bands[band].objects[object];
            o.text = m_text->text();
            o.format = m_format->text();
            o.rect = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
            o.fontSize = m_fontSize->value();
            o.bold = m_bold->isChecked();
            o.frame = m_frame->isChecked();
            o.barCode = ReportBarCodeType(m_barCode->currentIndex());
        }
    });
}

void ReportDesigner::fillFieldList()
{
    m_fields->clear();
    for (const QString &band :
         {ReportEngine::masterName, ReportEngine::detailName, ReportEngine::subDetailName}) {
        // A dataset that is absent or closed adds nothing, so it has to be open when the dialog is
        // built.
        const SqlDataSet *set = m_engine.dataSet(band);
        if (!set || !set->isOpen())
            continue;
        // Entries are ready expressions: a field price of a set named A becomes [A.price]. arg()
        // with both values replaces them in one pass, so a % in a name is not taken for a
        // placeholder.
        for (int i = 0; i < set->fieldCount(); ++i)
            m_fields->addItem(QStringLiteral("[%1.%2]").arg(band, set->fieldName(i)));
    }
    const QVariantMap variables = ReportVariables::all();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        m_fields->addItem(QStringLiteral("[%1]").arg(it.key()));
    for (const char *system : {"[PAGE#]", "[TOTALPAGES]", "[DATE]", "[TIME]"})
        m_fields->addItem(QLatin1String(system));
}

void ReportDesigner::preview()
{
    // A second engine gets the edited template and borrows the same datasets, so m_engine keeps
    // its own template. The callback holds the engine by reference and must not be called after
    // this method returns.
    ReportEngine engine;
    engine.setTemplate(m_template);
    for (const QString &band :
         {ReportEngine::masterName, ReportEngine::detailName, ReportEngine::subDetailName})
        engine.bind(band, m_engine.dataSet(band));
    OutputDialogs::preview(this, QStringLiteral("打印预览"),
                           [&engine](QPrinter *printer) { engine.print(printer); });
}
