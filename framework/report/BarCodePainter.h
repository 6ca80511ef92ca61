#pragma once

#include "framework/report/ReportTemplate.h"
#include "framework/zubase_global.h"

class QPainter;

// Draws a bar code (zint) as filled rectangles into a rectangle of the painter, keeping the
// symbol's proportions for square symbols (QR) and stretching linear ones across the width.
// Data the symbology cannot encode (an EAN-13 with letters) draws the error text instead.
class ZUBASE_EXPORT BarCodePainter
{
public:
    static void paint(QPainter &painter, const QRectF &target, ReportBarCodeType type, const QString &data);
};
