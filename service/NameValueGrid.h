#pragma once

#include "service/ShopKeyStore.h"

#include <QTableWidget>

// A two-column name/value grid with unique names: the down-arrow key on the last row adds a row,
// Ctrl+Delete removes the current one, and a name that another row already has is refused. With
// masked values every value is shown as asterisks and typed behind a password echo.
class NameValueGrid : public QTableWidget
{
    Q_OBJECT
public:
    NameValueGrid(const QString &nameTitle, const QString &valueTitle, QWidget *parent = nullptr);

    void setMaskedValues(bool masked);
    bool maskedValues() const { return m_masked; }

    void setRows(const QList<NameValue> &rows);
    // Every row as it stands, empty ones included.
    QList<NameValue> rows() const;

    // Adds an empty row at the end and makes it current.
    void appendRow();
    void removeCurrentRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onItemChanged(QTableWidgetItem *item);
    void addRow(const NameValue &row);

    bool m_masked = false;
};
