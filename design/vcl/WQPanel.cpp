/*
 * Registers the panel, maps its two bevel settings onto the single border of a QFrame and paints
 * the caption over it.
 */
#include "design/vcl/WQPanel.h"

#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQPanel"),
                                         [](QWidget *parent) { return new TWQPanel(parent); });
}

#include <QPainter>

TWQPanel::TWQPanel(QWidget *parent)
    : QFrame(parent)
{
    applyFrame();
}

void TWQPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TWQPanel::setBevelInner(TBevelCut cut)
{
    m_inner = cut;
    applyFrame();
}

void TWQPanel::setBevelOuter(TBevelCut cut)
{
    m_outer = cut;
    applyFrame();
}

void TWQPanel::applyFrame()
{
    // The outer bevel decides the look, and the inner one counts only when the outer is bvNone.
    // With both set the line is 2 wide, otherwise 1.
    const TBevelCut cut = m_outer != bvNone ? m_outer : m_inner;
    setFrameShape(cut == bvNone ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(cut == bvLowered ? QFrame::Sunken : QFrame::Raised);
    setLineWidth(m_outer != bvNone && m_inner != bvNone ? 2 : 1);
}

void TWQPanel::paintEvent(QPaintEvent *event)
{
    // The frame is painted first so that the caption lies on top.
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}
