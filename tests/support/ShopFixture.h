#pragma once

#include <QSqlDatabase>

// Two shops (shopA, shopB) with categories of their own (shop A's nested, one with an id beyond
// 32 bits), items in them (A1 白衬衫 in 衬衫, A2 "O'Neil 夹克" in 大号类目, A3 in 上衣, B1 in 裤子)
// and SKUs with property names (A1-r, A1-b, A2-r, B1-b).
void insertShopRows(const QSqlDatabase &db);
