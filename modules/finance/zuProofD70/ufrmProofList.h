/*
 * Declares the voucher list as a DocumentListWindow that supplies its own search dialog,
 * conditions and detail statement.
 */
#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/finance/zuProofD70/zuproof_global.h"

// 资金流水凭证报表: the voucher list.
class ZUPROOF_EXPORT TfrmProofList : public DocumentListWindow
{
    Q_OBJECT

public:
    explicit TfrmProofList(QWidget *parent = nullptr);

protected:
    TfrmFindBase *createFind() override;
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    // Gives no window, since openDocument() creates and runs the voucher form itself.
    DocumentWindow *createDocument() override { return nullptr; }
    void openDocument(const QString &id) override;
    void prepareDetail(SqlDataSet &detail) override;
};
