/*
 * Fills a test database with a small set of goods, suppliers and commodities, then opens a session
 * on it for the tests that derive from the class. A derived SetUp calls this one first and checks
 * for a failure or skip before adding rows of its own. TearDown closes the session before the base
 * class takes the database down.
 */
#pragma once

#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TestDatabase.h"

#include "db/SqlStatement.h"
#include "framework/Session.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

// A session on a database with two goods groups (鞋 5 and its child 童鞋 6), a brand, a supplier
// group, an enabled and a disabled supplier, and two goods items (one with a commodity).
class MasterDataFixture : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The base's ASSERTs end only the base's SetUp, so the seeding has to stop here by itself.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Groups come before the rows in them, and goods before their commodities. State 0 is
        // enabled and 1 disabled: supplier 000002 and commodity 20001003 are the disabled ones.
        const QStringList rows{
            "insert into zu_goods_group(group_id,parent_id,group_name) values(5,0,'鞋')",
            "insert into zu_goods_group(group_id,parent_id,group_name) values(6,5,'童鞋')",
            "insert into zu_goods_group(group_id,parent_id,group_name) values(8,6,'学步鞋')",
            "insert into zu_brand(brand_id,brand_name) values(7,'飞跃')",
            "insert into zu_supplier_group(group_id,parent_id,group_name) values(3,0,'鞋厂')",
            "insert into zu_supplier(supplier_code,group_id,supplier_name,state) values('000001',3,'一厂',0)",
            "insert into zu_supplier(supplier_code,group_id,supplier_name,state) values('000002',3,'二厂',1)",
            "insert into zu_goods(goods_code,group_id,goods_name,brand_id,state,price,cost,input_tax,output_tax)"
            " values('20001',5,'帆布鞋',7,0,10,6,0.17,0.17)",
            "insert into zu_goods(goods_code,group_id,goods_name,brand_id,state,price,cost,input_tax,output_tax)"
            " values('20002',5,'拖鞋',1,0,5,2,0.17,0.17)",
            "insert into zu_commodity(commodity_code,goods_code,style,color,cost_price,sales_price,state,bar)"
            " values('20001001','20001','38','白',6,10,0,'690100')",
            "insert into zu_commodity(commodity_code,goods_code,style,color,cost_price,sales_price,state,bar)"
            " values('20001002','20001','39','白',6,10,0,'690101')",
            "insert into zu_commodity(commodity_code,goods_code,style,color,cost_price,sales_price,state,bar)"
            " values('20001003','20001','40','白',6,10,1,'690102')",
        };
        for (const QString &sql : rows)
            Sql::exec(db(), sql);
        // Opened last; the seeding goes through db(), which does not need the session.
        Session::open(database().config(), QStringLiteral("E01"), QStringLiteral("张三"));
    }
    void TearDown() override
    {
        Session::close();
        DatabaseTest::TearDown();
    }
    // A null result reads as 0.
    int count(const QString &sql) const { return Sql::scalar(db(), sql).toInt(); }
    // Static, so that a dialog callback can use it without capturing the fixture. A missing button
    // ends only this function, and the test goes on.
    static void click(QWidget *w, const QString &name)
    {
        auto *button = w->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }

    // A member, so it is in place before SetUp and collects for the whole test. Tests that check
    // several messages in turn clear it between them.
    MessageBoxRecorder boxes;
};
