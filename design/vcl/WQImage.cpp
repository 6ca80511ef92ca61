/*
 * Shows a picture and keeps its encoded file bytes, which are what a design stores.
 */
#include "design/vcl/WQImage.h"

#include "design/vcl/WQControlRegistry.h"

namespace {
const WQControlRegistration registration(QStringLiteral("TWQImage"),
                                         [](QWidget *parent) { return new TWQImage(parent); });
}

#include <QPixmap>

TWQImage::TWQImage(QWidget *parent)
    : QLabel(parent)
{
    setScaledContents(true);
}

void TWQImage::setPicture(const QByteArray &bytes)
{
    m_picture = bytes;
    QPixmap pixmap;
    if (!bytes.isEmpty())
        pixmap.loadFromData(bytes);
    // Empty or undecodable bytes give a null pixmap, which blanks the label; m_picture keeps the
    // bytes regardless.
    setPixmap(pixmap);
}
