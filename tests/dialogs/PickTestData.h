#pragma once

#include "TestDatabase.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class PickDialog;
class TfrmFindBase;

#include <functional>

// Goods, commodities, suppliers and member cards for the pick and search dialogs: small, but
// each row there for a case (a disabled row, a name with a quote, a name with "%", a row in a
// sub-category, a merchant code on the platform item).
void insertPickRows(const QSqlDatabase &db);

// Ticks or unticks the row with this key in the result grid, as a click on its check box does.
void tickRow(PickDialog &dialog, const QString &key, bool ticked);
// The key column of every row the main dataset shows, sorted.
QStringList shownKeys(const PickDialog &dialog);
QStringList keysOf(const QList<QVariantMap> &rows, const QString &field);
// Runs the dialog's search: `fill` sets the search dialog's editors, then OK is clicked.
void searchWith(PickDialog &dialog, const std::function<void(TfrmFindBase *)> &fill);
void setEditor(TfrmFindBase *find, const QString &name, const QString &text);
void clickButton(QWidget &window, const QString &name);

void PrintTo(const QString &text, std::ostream *os);
