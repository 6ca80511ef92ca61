#pragma once

#include "framework/document/DocumentWindow.h"
#include "modules/stock/zubrm_global.h"

class DocumentHeader;
class QLineEdit;

// 产品组装/拆解: a quantity of one composite built from its bill of materials in the assembly
// storage (negative: taken apart). Choosing the composite replaces every row by its bill of
// materials; the rows themselves are not edited.
class ZUBRM_EXPORT TfrmCompose : public DocumentWindow
{
    Q_OBJECT

public:
    explicit TfrmCompose(QWidget *parent = nullptr);

    void myOpenCompose() { myOpen(); }

    void cxButtonEdit1PropertiesButtonClick();
    // The composite's code changed: header columns and rows rebuilt from it.
    void cxButtonEdit1PropertiesEditValueChanged();
    // The quantity changed: cf_num is recalculated.
    void cxDBTextEdit2PropertiesEditValueChanged();

protected:
    void documentOpened() override;
    void newDetailRow() override;

private:
    void buildHeader();
    void buildGrid();

    QLineEdit *cxButtonEdit1 = nullptr;
    DocumentHeader *m_header = nullptr;
    bool m_loading = false;
};
