/*
 * Turns a report template into compact JSON and back, and answers questions about band types from
 * one table. toBytes() walks bands and their objects through objectToJson(); fromBytes() checks
 * the format marker, then rebuilds the same structure through objectFromJson(), filling absent
 * keys with defaults. Enum values are stored as names rather than numbers, with the alignment
 * flags as the exception. The name tables are indexed by enum value, so their order is tied to the
 * enums in the header.
 */
#include "framework/report/ReportTemplate.h"

#include "common/AppError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Ties a band type to the name stored in the JSON and to its UTF-8 caption.
struct BandTypeInfo
{
    ReportBandType type;
    const char *name;
    const char *caption;
};

// Entries must stand in the order of ReportBandType, because bandTypeName() and bandCaption()
// index by int(type). A type added to the enum needs its entry at the same position. Renaming a
// name makes fromBytes() skip such bands in templates already stored.
const BandTypeInfo bandInfos[] = {
    {ReportBandType::ReportTitle, "ReportTitle", "报表标题"},
    {ReportBandType::PageHeader, "PageHeader", "页头"},
    {ReportBandType::ColumnHeader, "ColumnHeader", "栏头"},
    {ReportBandType::MasterHeader, "MasterHeader", "主项头"},
    {ReportBandType::MasterData, "MasterData", "主项数据"},
    {ReportBandType::DetailHeader, "DetailHeader", "明细头"},
    {ReportBandType::DetailData, "DetailData", "明细数据"},
    {ReportBandType::SubDetailHeader, "SubDetailHeader", "子明细头"},
    {ReportBandType::SubDetailData, "SubDetailData", "子明细数据"},
    {ReportBandType::SubDetailFooter, "SubDetailFooter", "子明细尾"},
    {ReportBandType::DetailFooter, "DetailFooter", "明细尾"},
    {ReportBandType::MasterFooter, "MasterFooter", "主项尾"},
    {ReportBandType::Summary, "Summary", "报表合计"},
    {ReportBandType::PageFooter, "PageFooter", "页脚"},
};

// Indexed by ReportObjectKind, and barCodeNames by ReportBarCodeType. The strings are part of the
// stored format.
const char *kindNames[] = {"Text", "Line", "Rect", "Image", "BarCode"};
const char *barCodeNames[] = {"Code128", "EAN13", "Code39", "QR"};

// Returns the enum value whose number is the index of the matching name. "Image" in kindNames is
// index 3, hence ReportObjectKind::Image. The comparison is case-sensitive, and an absent or
// unknown name gives the fallback.
template <typename Enum, size_t N>
Enum enumOf(const char *const (&names)[N], const QString &name, Enum fallback)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    }
    return fallback;
}

QJsonObject objectToJson(const ReportObject &o)
{
    QJsonObject json{{"kind", kindNames[int(o.kind)]},
                     {"x", o.rect.x()}, {"y", o.rect.y()}, {"w", o.rect.width()}, {"h", o.rect.height()}};
    // Empty strings are left out; objectFromJson() reads an absent key back as an empty string, so
    // nothing is lost.
    if (!o.text.isEmpty())
        json["text"] = o.text;
    if (!o.format.isEmpty())
        json["format"] = o.format;
    if (!o.fontFamily.isEmpty())
        json["font"] = o.fontFamily;
    json["size"] = o.fontSize;
    json["bold"] = o.bold;
    // The flags are stored as one number: AlignLeft (1) with AlignVCenter (128) gives 129.
    json["align"] = int(o.alignment);
    json["frame"] = o.frame;
    json["lineWidth"] = o.lineWidth;
    // Other kinds do not store barCode, so a value set on them comes back as Code128.
    if (o.kind == ReportObjectKind::BarCode)
        json["barCode"] = barCodeNames[int(o.barCode)];
    // JSON has no binary type, so the image bytes travel as base64 text.
    if (!o.image.isEmpty())
        json["image"] = QString::fromLatin1(o.image.toBase64());
    return json;
}

ReportObject objectFromJson(const QJsonObject &json)
{
    ReportObject o;
    o.kind = enumOf(kindNames, json["kind"].toString(), ReportObjectKind::Text);
    o.rect = QRectF(json["x"].toDouble(), json["y"].toDouble(), json["w"].toDouble(), json["h"].toDouble());
    o.text = json["text"].toString();
    o.format = json["format"].toString();
    o.fontFamily = json["font"].toString();
    // The fallbacks for size, align and lineWidth repeat the defaults of ReportObject and should
    // change together with them.
    o.fontSize = json["size"].toDouble(10);
    o.bold = json["bold"].toBool();
    o.alignment = Qt::Alignment(json["align"].toInt(int(Qt::AlignLeft | Qt::AlignVCenter)));
    o.frame = json["frame"].toBool();
    o.lineWidth = json["lineWidth"].toDouble(0.2);
    o.barCode = enumOf(barCodeNames, json["barCode"].toString(), ReportBarCodeType::Code128);
    o.image = QByteArray::fromBase64(json["image"].toString().toLatin1());
    return o;
}

} // namespace

// The pointer refers into bands and becomes invalid when that list is changed or the template is
// destroyed.
const ReportBand *ReportTemplate::band(ReportBandType type) const
{
    for (const ReportBand &b : bands) {
        if (b.type == type)
            return &b;
    }
    return nullptr;
}

QByteArray ReportTemplate::toBytes() const
{
    QJsonArray bandArray;
    for (const ReportBand &b : bands) {
        QJsonArray objects;
        for (const ReportObject &o : b.objects)
            objects.append(objectToJson(o));
        bandArray.append(QJsonObject{{"type", bandTypeName(b.type)}, {"height", b.height},
                                     {"dataSet", b.dataSet}, {"objects", objects}});
    }
    const QJsonObject page{{"width", pageWidth}, {"height", pageHeight}, {"left", marginLeft},
                           {"top", marginTop}, {"right", marginRight}, {"bottom", marginBottom}};
    return QJsonDocument(
               QJsonObject{{"format", "zureport"}, {"version", 1}, {"page", page}, {"bands", bandArray}})
        .toJson(QJsonDocument::Compact);
}

ReportTemplate ReportTemplate::fromBytes(const QByteArray &bytes)
{
    ReportTemplate t;
    // No bytes means a new template: the struct's defaults and no bands.
    if (bytes.isEmpty())
        return t;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A JSON array as the top level fails here too, since object() is then empty and has no format
    // marker.
    if (document.isNull() || document.object()["format"].toString() != QLatin1String("zureport"))
        throw AppError(QStringLiteral("报表格式无法读取：%1").arg(error.errorString()));
    const QJsonObject root = document.object();
    const QJsonObject page = root["page"].toObject();
    t.pageWidth = page["width"].toDouble(210);
    t.pageHeight = page["height"].toDouble(297);
    // An absent margin reads as 0, not as the 10 a new template starts with.
    t.marginLeft = page["left"].toDouble();
    t.marginTop = page["top"].toDouble();
    t.marginRight = page["right"].toDouble();
    t.marginBottom = page["bottom"].toDouble();
    for (const QJsonValue &value : root["bands"].toArray()) {
        const QJsonObject json = value.toObject();
        ReportBand b;
        bool known = false;
        for (const BandTypeInfo &info : bandInfos) {
            if (json["type"].toString() == QLatin1String(info.name)) {
                b.type = info.type;
                known = true;
            }
        }
        // A band of an unknown type is dropped with its objects while the others still load.
        // Saving the result writes the template without it.
        if (!known)
            continue;
        b.height = json["height"].toDouble(10);
        b.dataSet = json["dataSet"].toString();
        for (const QJsonValue &object : json["objects"].toArray())
            b.objects.append(objectFromJson(object.toObject()));
        t.bands.append(b);
    }
    return t;
}

QString ReportTemplate::bandTypeName(ReportBandType type)
{
    return QLatin1String(bandInfos[int(type)].name);
}

QString ReportTemplate::bandCaption(ReportBandType type)
{
    return QString::fromUtf8(bandInfos[int(type)].caption);
}

// The types come in table order, which is also the enum's order.
QList<ReportBandType> ReportTemplate::bandTypes()
{
    QList<ReportBandType> types;
    for (const BandTypeInfo &info : bandInfos)
        types.append(info.type);
    return types;
}

QString ReportTemplate::defaultDataSet(ReportBandType type)
{
    switch (type) {
    case ReportBandType::MasterData:
        return QStringLiteral("RMDBMaster");
    case ReportBandType::DetailData:
        return QStringLiteral("RMDBDetail");
    case ReportBandType::SubDetailData:
        return QStringLiteral("RMDBSubDetail");
    // Headers, footers and the other bands without rows of their own get no dataset.
    default:
        return QString();
    }
}
