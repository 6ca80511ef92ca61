#pragma once

#include "framework/zubase_global.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

// What a report object is: text (with [expressions]), a line, a rectangle, an image or a bar code.
enum class ReportObjectKind { Text, Line, Rect, Image, BarCode };
enum class ReportBarCodeType { Code128, Ean13, Code39, QrCode };

// One object on a band; positions and sizes in millimetres from the band's top left corner.
struct ZUBASE_EXPORT ReportObject
{
    ReportObjectKind kind = ReportObjectKind::Text;
    QRectF rect;
    // Text: literal text with [expressions]; bar code: the expression of its data.
    QString text;
    QString format; // display format of every expression's value ("0.00", "#,##0.00", "yyyy-mm-dd")
    QString fontFamily;
    double fontSize = 10; // points
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool frame = false; // text: a border around it
    double lineWidth = 0.2; // mm
    ReportBarCodeType barCode = ReportBarCodeType::Code128;
    QByteArray image; // PNG bytes

    bool operator==(const ReportObject &other) const = default;
};

enum class ReportBandType {
    ReportTitle, PageHeader, ColumnHeader,
    MasterHeader, MasterData, DetailHeader, DetailData, SubDetailHeader, SubDetailData,
    SubDetailFooter, DetailFooter, MasterFooter, Summary, PageFooter
};

struct ZUBASE_EXPORT ReportBand
{
    ReportBandType type = ReportBandType::MasterData;
    double height = 10; // mm
    // The data band's dataset: "RMDBMaster", "RMDBDetail" or "RMDBSubDetail"; the band's level
    // (master, detail, sub-detail) follows from its type.
    QString dataSet;
    QList<ReportObject> objects;

    bool operator==(const ReportBand &other) const = default;
};

// A report template: the page and its bands. Stored as a UTF-8 JSON document.
struct ZUBASE_EXPORT ReportTemplate
{
    double pageWidth = 210; // mm
    double pageHeight = 297;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    QList<ReportBand> bands;

    bool operator==(const ReportTemplate &other) const = default;

    bool isEmpty() const { return bands.isEmpty(); }
    // The first band of a type, or nullptr.
    const ReportBand *band(ReportBandType type) const;

    QByteArray toBytes() const;
    // An empty or unreadable document throws AppError (empty bytes give an empty template).
    static ReportTemplate fromBytes(const QByteArray &bytes);

    static QString bandTypeName(ReportBandType type);
    static QString bandCaption(ReportBandType type);
    static QList<ReportBandType> bandTypes();
    // The dataset a data band of this type binds by default.
    static QString defaultDataSet(ReportBandType type);
};
