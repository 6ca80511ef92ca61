#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/stock/zubrm_global.h"

class FieldLineEdit;
class LookupComboBox;
class QTimeEdit;

// 自动上架设置: one listing schedule (a week day, a time and the items to list then) on the document
// mechanism, without states. "添加明细" is the item picker, offering only items that stand in no
// schedule yet; the time is stored "HH:mm:ss" in 24 hours whatever format the editor shows.
class ZUBRM_EXPORT TfrmListing : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmListing(QWidget *parent = nullptr);

    QTimeEdit *timeEditor() const { return m_time; }

protected:
    void openLookups() override;
    void addDetailRows() override;
    void documentOpened() override;
    void newMasterRow() override;

private:
    void buildHeader();
    void buildGrid();
    void timeEdited();
    void showTime();

    SqlDataSet *q_week = nullptr;
    LookupComboBox *m_week = nullptr;
    QTimeEdit *m_time = nullptr;
    bool m_showing = false;
};
