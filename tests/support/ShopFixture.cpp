#include "ShopFixture.h"

#include "db/SqlStatement.h"

#include <QStringList>

void insertShopRows(const QSqlDatabase &db)
{
    const QStringList statements{
        "insert into tb_shop(shop_id,shop_name,nick) values(1,'A店','shopA')",
        "insert into tb_shop(shop_id,shop_name,nick) values(2,'B店','shopB')",
        "insert into tb_seller_cids(nick,parent_cid,cid,name,sort_order) values('shopA',0,10,'上衣',1)",
        "insert into tb_seller_cids(nick,parent_cid,cid,name,sort_order) values('shopA',10,11,'衬衫',1)",
        "insert into tb_seller_cids(nick,parent_cid,cid,name,sort_order)"
        " values('shopA',0,3000000000,'大号类目',2)",
        "insert into tb_seller_cids(nick,parent_cid,cid,name,sort_order) values('shopB',0,20,'裤子',1)",
        "insert into tb_item(num_iid,nick,title,seller_cids,num,price,outer_id,has_showcase,approve_status)"
        " values('A1','shopA','白衬衫','11',5,99,'MA1',1,'onsale')",
        "insert into tb_item(num_iid,nick,title,seller_cids,num,price,outer_id,has_showcase,approve_status)"
        " values('A2','shopA','O''Neil 夹克','3000000000',2,300,'MA2',0,'instock')",
        "insert into tb_item(num_iid,nick,title,seller_cids,num,price,outer_id,has_showcase,approve_status)"
        " values('A3','shopA','上衣总类','10',1,50,'MA3',0,'onsale')",
        "insert into tb_item(num_iid,nick,title,seller_cids,num,price,outer_id,has_showcase,approve_status)"
        " values('B1','shopB','黑裤子','20',7,120,'MB1',0,'onsale')",
        "insert into tb_properties(pvs_id,pvs_name) values('p:red','颜色:红色')",
        "insert into tb_properties(pvs_id,pvs_name) values('p:blue','颜色:蓝色')",
        "insert into tb_sku(num_iid,sku_id,properties,price,outer_id) values('A1','A1-r','p:red',99,'SA1r')",
        "insert into tb_sku(num_iid,sku_id,properties,price,outer_id) values('A1','A1-b','p:blue',99,'SA1b')",
        "insert into tb_sku(num_iid,sku_id,properties,price,outer_id) values('A2','A2-r','p:red',300,'SA2r')",
        "insert into tb_sku(num_iid,sku_id,properties,price,outer_id)"
        " values('B1','B1-b','p:blue',120,'SB1b')",
    };
    for (const QString &statement : statements)
        Sql::exec(db, statement);
}

