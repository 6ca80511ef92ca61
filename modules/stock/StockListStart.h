#pragma once

#include "modules/stock/zubrm_global.h"

#include <QObject>

#include <functional>

class DataGrid;
class QTimer;
class TfrmBase;

// How a stock list window starts: at its first show the toolbar grants and the grid's saved
// column layout are applied and its rows are read; a list that asks for conditions shows its
// search dialog 100 ms after its first activation, so the dialog comes just after the window.
// The window calls shown() from its showEvent, after its base class's.
class ZUBRM_EXPORT StockListStart : public QObject
{
    Q_OBJECT

public:
    StockListStart(TfrmBase *window, DataGrid *grid, std::function<void()> open);

    // The timer (named as the window names it) after whose 100 ms `search` runs.
    QTimer *searchAfterActivation(const QString &timerName, std::function<void()> search);

    void shown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmBase *m_window;
    DataGrid *m_grid;
    std::function<void()> m_open;
    QTimer *m_timer = nullptr;
    bool m_shown = false;
    bool m_activated = false;
};
