/*
 * Builds a two-page window, the design stage first and the result grid second, and guards the
 * switch between them. The currentChanged handler returns to page 0 while the stage is designing
 * or its composer has no open query with rows.
 */
#include "design/designer/TFdm_DesignWin.h"

#include "design/designer/DesignStage.h"
#include "design/vcl/WQParamSQL.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

TFdm_DesignWin::TFdm_DesignWin(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_stage(new DesignStage)
    , m_pages(new QTabWidget(this))
    , m_grid(new DataGrid)
{
    setObjectName(QStringLiteral("Fdm_DesignWin"));
    setWindowTitle(QStringLiteral("设计查询窗口"));
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(m_stage, QStringLiteral("查询条件"));
    m_grid->setObjectName(QStringLiteral("DBGridEh"));
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pages->addTab(m_grid, QStringLiteral("查询结果"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    resize(480, 360);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_reverting || index == 0)
            return;
        const TWQParamSQL *composer = m_stage->composer();
        const bool noRows = !composer || !composer->Query()->isOpen() || composer->Query()->isEmpty();
        if (m_stage->isDesigning() || noRows) {
            // Going back emits currentChanged again from inside this handler; the flag makes that
            // nested call return at once.
            m_reverting = true;
            m_pages->setCurrentIndex(0);
            m_reverting = false;
        }
    });
}

void TFdm_DesignWin::setDesignSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // The stage gets the size; the page tabs and frame come on top.
    const QSize extra = size() - m_stage->size();
    // If the window is 480 x 360 and the stage 470 x 330, a request for 400 x 300 gives 410 x 330.
    // A negative difference counts as 0.
    resize(width + std::max(0, extra.width()), height + std::max(0, extra.height()));
}
