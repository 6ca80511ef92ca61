#pragma once

#include "framework/master/MasterListWindow.h"
#include "modules/members/zucrm_global.h"

#include <functional>

class TfrmVipCardType;

// 会员资料: the member cards with their type, factors and totals, a tree of the member types
// that filters them, and the type menu on the tree.
class ZUCRM_EXPORT TfrmVipCard : public MasterListWindow
{
    Q_OBJECT

public:
    explicit TfrmVipCard(QWidget *parent = nullptr);

    static MasterDescription masterDescription();
    // The card number of a counter value: its last ten digits, zero-padded.
    static QString cardNumber(int counter);

    // The type menu.
    void addTypeClick();
    void editTypeClick();
    void deleteTypeClick();
    // Runs the type dialog modally (tests answer it without a modal loop).
    std::function<bool(TfrmVipCardType &)> runTypeDialog;

protected:
    MasterEditDialog *createDialog() override;

private:
    void buildTypeMenu();
};
