#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/stock/zubrm_global.h"

// The search dialog of a stock or price document list (TfrmAdjust_StockFind, TfrmAllotFind,
// TfrmComposeFind, TfrmAdjust_cPriceFind, ...): dates, number, article code and bar code, brand,
// the kind's storages, entry and audit person, states. The code buttons pick one commodity, or
// one main goods item in the goods price kinds.
class ZUBRM_EXPORT StockFindDialog : public TfrmFindBase
{
    Q_OBJECT

public:
    struct Description
    {
        QString className;  // TfrmAdjust_StockFind
        QString caption;    // 库存调整单查询
        QString numberLabel; // 调整单号：
        QString codeLabel;   // 商品编码：
        bool pickGoods = false;
        // Storage choosers: objectName and label (cxLookupComboBox2 "调整仓库：", ...).
        QList<QPair<QString, QString>> storages;
        // More code fields with a commodity button (the assembly's sub-material): name, label.
        QList<QPair<QString, QString>> moreCodes;
        // More text fields after them (the sub-material's bar code): name, label.
        QList<QPair<QString, QString>> moreTexts;
        QString barLabel = QStringLiteral("商品条码：");
    };

    explicit StockFindDialog(const Description &description, QWidget *parent = nullptr);
};
