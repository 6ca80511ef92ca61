#pragma once

#include "framework/document/DocumentListWindow.h"
#include "modules/stock/StockFindDialog.h"
#include "modules/stock/zubrm_global.h"

#include <functional>

// The list window ("...报表") of a stock or price document kind: a DocumentListWindow described
// by its columns, search dialog, the master columns its storage choosers compare, its document
// window and the statement of its rows for printing.
class ZUBRM_EXPORT StockListWindow : public DocumentListWindow
{
    Q_OBJECT

public:
    using DocumentListWindow::Column;

    struct Description
    {
        QString className; // TfrmAdjust_StockList
        QString caption;   // 库存调整单报表
        const DocumentKind *kind = nullptr;
        QString masterQueryName;
        QString baseSelect;
        QList<Column> columns;
        StockFindDialog::Description find;
        // Storage chooser objectName -> master column it compares.
        QList<QPair<QString, QString>> storageColumns;
        // Text editor objectName -> master (or joined) column compared for equality.
        QList<QPair<QString, QString>> equalsColumns;
        // Whether the code, bar-code and brand fields look for documents holding such rows;
        // false where they name the master's own article (the assembly's product).
        bool articleInRows = true;
        // Editor objectName -> a condition of the kind's own, "%1" standing for the editor's
        // value (a text trimmed, a lookup's key as it is).
        QList<QPair<QString, QString>> terms;
        std::function<DocumentWindow *()> document;
        std::function<void(SqlDataSet &)> detail;
    };

    explicit StockListWindow(Description description, QWidget *parent = nullptr);

protected:
    TfrmFindBase *createFind() override;
    DocumentSearchConditions conditionsFrom(const TfrmFindBase &find) const override;
    DocumentWindow *createDocument() override;
    void prepareDetail(SqlDataSet &detail) override;

private:
    Description m_description;
};
