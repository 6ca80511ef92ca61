/*
 * Holds a caption and two bevel settings; each bevel setter recomputes the frame, and a new
 * caption asks for a repaint.
 */
#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QFrame>

// A panel that other controls may be placed into; no condition of its own.
class ZUDESIGNVCL_EXPORT TWQPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(TBevelCut BevelInner READ BevelInner WRITE setBevelInner)
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE setBevelOuter)
public:
    // Designs store these key names as text, so a renamed key is no longer recognised in designs
    // saved before.
    enum TBevelCut { bvNone, bvLowered, bvRaised };
    Q_ENUM(TBevelCut)
    explicit TWQPanel(QWidget *parent = nullptr);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TBevelCut BevelInner() const { return m_inner; }
    void setBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return m_outer; }
    void setBevelOuter(TBevelCut cut);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Must run after any bevel change, as the QFrame settings are derived from both fields.
    void applyFrame();
    QString m_caption;
    TBevelCut m_inner = bvNone;
    TBevelCut m_outer = bvRaised;
};
