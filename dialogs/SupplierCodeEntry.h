#pragma once

#include "dialogs/zufind_global.h"

#include <QObject>
#include <QString>

#include <functional>

class FieldLineEdit;
class SqlDataSet;
class TfrmBase;

// The supplier code of a document's header: typed or picked (TfrmSupplierSelected), looked up
// among the suppliers (only those in use when activeOnly), refused once the document has rows
// (the last accepted code, FOldSupplierCode, comes back), the name written into the master's
// supplier_name. One behaviour for the documents that take a supplier.
class ZUFIND_EXPORT SupplierCodeEntry : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        bool activeOnly = true;
        QString notFound = QStringLiteral("没有此【供应商】！");
        QString rowsPresent = QStringLiteral("添加明细后，不能更改再【供应商】！");
    };

    // hasRows tells whether the document holds rows; the editor is bound to supplier_code.
    SupplierCodeEntry(TfrmBase *window, SqlDataSet *master, FieldLineEdit *editor,
                      std::function<bool()> hasRows, Options options);

    QString FOldSupplierCode;

    // The stored document was read: its supplier is the accepted one.
    void documentOpened();
    void editValueChanged();
    void buttonClick();

private:
    TfrmBase *m_window;
    SqlDataSet *m_master;
    FieldLineEdit *m_editor;
    std::function<bool()> m_hasRows;
    Options m_options;
};
