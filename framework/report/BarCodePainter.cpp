/*
 * Encodes the text with zint into a list of rectangles and scales them from the symbol's own units
 * to the target. Empty text draws nothing.
 */
#include "framework/report/BarCodePainter.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace {

int symbologyOf(ReportBarCodeType type)
{
    switch (type) {
    case ReportBarCodeType::Ean13:
        return BARCODE_EANX;
    case ReportBarCodeType::Code39:
        return BARCODE_CODE39;
    case ReportBarCodeType::QrCode:
        return BARCODE_QRCODE;
    case ReportBarCodeType::Code128:
        break;
    }
    // Code 128 and a value outside the enum both end here.
    return BARCODE_CODE128;
}

} // namespace

void BarCodePainter::paint(QPainter &painter, const QRectF &target, ReportBarCodeType type,
                           const QString &data)
{
    if (data.isEmpty())
        return;
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = symbologyOf(type);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    const QByteArray bytes = data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), 0);
    // Results below ZINT_ERROR are warnings and still draw. The error text belongs to the symbol,
    // which the unique_ptr frees on either way out.
    if (result >= ZINT_ERROR || !symbol->vector) {
        painter.drawText(target, Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(symbol->errtxt));
        return;
    }
    const zint_vector *vector = symbol->vector;
    double sx = target.width() / vector->width;
    double sy = target.height() / vector->height;
    QPointF origin = target.topLeft();
    if (type == ReportBarCodeType::QrCode) {
        // The smaller scale keeps the modules square: a 50 by 50 symbol in a 100 by 60 target gets
        // min(2, 1.2) = 1.2, is 60 wide and starts 20 from the left.
        sx = sy = std::min(sx, sy);
        origin +=
            QPointF((target.width() - vector->width * sx) / 2, (target.height() - vector->height * sy) / 2);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        painter.drawRect(
            QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy));
    painter.restore();
}
