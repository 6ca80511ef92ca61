/*
 * Declares the receipt list, which adds to the base list only its setup and its reading of the
 * search form.
 */
#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/stock/zubrm_global.h"

// 进货单报表: the list of purchase receipts.
class ZUBRM_EXPORT TfrmPurchList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmPurchList(QWidget *parent = nullptr);

protected:
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
};
