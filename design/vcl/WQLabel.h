#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QLabel>

// A caption on a condition window; no condition of its own.
class ZUDESIGNVCL_EXPORT TWQLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
public:
    explicit TWQLabel(QWidget *parent = nullptr);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

private:
    bool m_autoSize = true;
};
