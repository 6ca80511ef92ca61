/*
 * Runs a window's one-time start through two latches: m_shown lets the first shown() apply
 * buttons, columns and the open callback, and m_activated lets the first activation start the
 * search timer.
 */
#include "modules/stock/StockListStart.h"

#include "framework/ufrmBase.h"

#include <QEvent>
#include <QTimer>

StockListStart::StockListStart(TfrmBase *window, DataGrid *grid, std::function<void()> open)
    : QObject(window)
    , m_window(window)
    , m_grid(grid)
    , m_open(std::move(open))
{
}

QTimer *StockListStart::searchAfterActivation(const QString &timerName, std::function<void()> search)
{
    m_timer = new QTimer(m_window);
    m_timer->setObjectName(timerName);
    m_timer->setSingleShot(true);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, m_window, [this, search = std::move(search)] { m_window->guard(search); });
    m_window->installEventFilter(this);
    return m_timer;
}

void StockListStart::shown()
{
    if (m_shown)
        return;
    m_shown = true;
    m_window->guard([this] {
        m_window->myButtonVisible();
        m_window->myGridColumns(m_grid, m_window->objectName());
        m_open();
    });
}

bool StockListStart::eventFilter(QObject *watched, QEvent *event)
{
    // Events reach this only after searchAfterActivation() has installed the filter, and it does
    // so after creating m_timer, so the timer exists here. Later activations find m_activated set
    // and start nothing.
    if (watched == m_window && event->type() == QEvent::ActivationChange && !m_activated &&
        m_window->isActiveWindow()) {
        m_activated = true;
        m_timer->start();
    }
    return QObject::eventFilter(watched, event);
}
