#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QGroupBox>

// A framed group with a title that other controls may be placed into; no condition of its own.
class ZUDESIGNVCL_EXPORT TWQGroupBox : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
public:
    explicit TWQGroupBox(QWidget *parent = nullptr);
};
