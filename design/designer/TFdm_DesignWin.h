#pragma once

#include "design/designer/zudesign_global.h"

#include <QWidget>

class DataGrid;
class DesignStage;
class QTabWidget;

// "设计查询窗口": the condition window being designed (page "查询条件", the stage) and the rows
// of a trial search (page "查询结果"). It stays on top of the designer. It does not leave the
// stage while the designer is on or while the trial found no rows.
class ZUDESIGN_EXPORT TFdm_DesignWin : public QWidget
{
    Q_OBJECT
public:
    explicit TFdm_DesignWin(QWidget *parent = nullptr);

    DesignStage *stage() const { return m_stage; }
    QTabWidget *pages() const { return m_pages; }
    DataGrid *grid() const { return m_grid; }
    // Sizes the window so that the stage gets this size (the size a run gives the condition window).
    void setDesignSize(int width, int height);

private:
    DesignStage *m_stage;
    QTabWidget *m_pages;
    DataGrid *m_grid;
    bool m_reverting = false;
};
