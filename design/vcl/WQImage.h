#pragma once

#include "design/vcl/zudesignvcl_global.h"

#include <QLabel>

// A picture on a condition window; no condition of its own.
class ZUDESIGNVCL_EXPORT TWQImage : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QByteArray Picture READ Picture WRITE setPicture)
public:
    explicit TWQImage(QWidget *parent = nullptr);
    // The picture as the bytes of its image file (PNG, JPEG, BMP); empty for none.
    QByteArray Picture() const { return m_picture; }
    void setPicture(const QByteArray &bytes);

private:
    QByteArray m_picture;
};
