#pragma once

#include "framework/find/ufrmFindBase.h"
#include "modules/fulfilment/zupsm_global.h"

class SearchConditions;

// 分销采购查询: the search conditions of the distribution orders' terminal.
class ZUPSM_EXPORT TfrmFxSellFind : public TfrmFindBase
{
    Q_OBJECT

public:
    explicit TfrmFxSellFind(QWidget *parent = nullptr);

    void conditions(SearchConditions &conditions) const;
    // The product button: the chosen product's id goes into the editor.
    void cxButtonEdit1PropertiesButtonClick();
};
