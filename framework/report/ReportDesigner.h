#pragma once

#include "framework/report/ReportEngine.h"
#include "framework/zubase_global.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QListWidget;
class QCheckBox;
class QLabel;

// The administrator's report designer: the page set-up, the bands (added, removed, sized and
// bound to a dataset), a palette of objects put on the selected band, objects selected, moved and
// sized with the mouse (snapped to whole millimetres) or the arrow keys (Shift: size), a property
// editor, the fields of the bound datasets and the report variables to insert into a text, undo,
// and a preview with the bound data. "保存" closes with the template accepted; the caller writes
// it only when it differs from the one it started with.
class ZUBASE_EXPORT ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    // The engine's template is edited; its datasets feed the field list and the preview.
    explicit ReportDesigner(const ReportEngine &engine, QWidget *parent = nullptr);

    ReportTemplate reportTemplate() const { return m_template; }
    bool isModified() const { return !(m_template == m_original); }

    // The selection: a band index and an object index on it (-1: the band itself).
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    void select(int band, int object);

    // Every change goes through here: one undo step each.
    void change(const std::function<void(ReportTemplate &)> &edit);
    void undo();
    void addBand(ReportBandType type);
    void addObject(ReportObjectKind kind);
    void removeSelected();
    // Moves (or with resize sizes) the selected object by whole millimetres.
    void nudge(double dx, double dy, bool resize);
    // Inserts an expression into the selected text or bar code.
    void insertExpression(const QString &expression);
    // Loads the selected image object's picture from a file the user chooses.
    void loadImage();

    // Band tops on the canvas, in millimetres (bands are stacked with a caption strip above each).
    static constexpr double captionHeight = 5;
    static constexpr double pixelsPerMm = 4;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void showProperties();
    void applyProperties();
    void fillFieldList();
    void preview();
    double bandTop(int band) const;
    ReportObject *selected();

    const ReportEngine &m_engine;
    ReportTemplate m_original;
    ReportTemplate m_template;
    QList<ReportTemplate> m_undo;
    int m_band = -1;
    int m_object = -1;
    bool m_filling = false;

    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QListWidget *m_fields = nullptr;
    QComboBox *m_bandType = nullptr;
    QDoubleSpinBox *m_pageWidth = nullptr;
    QDoubleSpinBox *m_pageHeight = nullptr;
    QDoubleSpinBox *m_margin = nullptr;
    QLabel *m_selection = nullptr;
    QLineEdit *m_text = nullptr;
    QLineEdit *m_format = nullptr;
    QDoubleSpinBox *m_x = nullptr;
    QDoubleSpinBox *m_y = nullptr;
    QDoubleSpinBox *m_w = nullptr;
    QDoubleSpinBox *m_h = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_frame = nullptr;
    QComboBox *m_barCode = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_dataSet = nullptr;
};
