/*
 * Declares the drawn box or line as a widget whose shape is a meta-object property with a
 * registered enum, so that it can be set by name as well as through setShape.
 */
#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QFrame>

// A drawn box or line; no condition of its own.
class ZUDESIGNVCL_EXPORT TWQBevel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(TBevelShape Shape READ Shape WRITE setShape)
public:
    enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
    Q_ENUM(TBevelShape)
    explicit TWQBevel(QWidget *parent = nullptr);
    TBevelShape Shape() const { return m_shape; }
    void setShape(TBevelShape shape);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBevelShape m_shape = bsBox;
};
