/*
 * Seeds the tables behind the pick and search dialogs and works those dialogs the way a user
 * would: ticking rows, filling editors, clicking buttons and reading back the keys on show.
 * Widgets are looked up by object name, so these names must match the ones the dialogs set. A
 * search goes through searchWith, whose fill callback is the place to call setEditor. A failed
 * ASSERT in a helper returns from that helper only, so the calling test carries on.
 */
#include "PickTestData.h"

#include "ModalDriver.h"

#include "db/SqlStatement.h"
#include "framework/DataGrid.h"
#include "framework/SqlDataSet.h"
#include "framework/find/FindEditorText.h"
#include "framework/find/ufrmFindBase.h"
#include "framework/pick/PickDialog.h"

#include <QAbstractButton>
#include <QPushButton>

void insertPickRows(const QSqlDatabase &db)
{
    // The order matters where one row refers to another: groups come before goods, goods before
    // commodities, and cards before their values. Brand 1, used by three of the goods, is not
    // inserted here, so it is there only if the schema brings it. G001 has two commodities and
    // G004 none; cards 0000000001 and 0000000003 share a birthday, but only the latter has a
    // values row. Tests compare against these exact keys and names, so changing a row changes
    // their expected results.
    const QStringList statements{
        "insert into zu_goods_group(group_id,parent_id,group_name) values(2,0,'男装')",
        "insert into zu_goods_group(group_id,parent_id,group_name) values(3,2,'衬衫')",
        "insert into zu_brand(brand_id,brand_name) values(2,'海澜')",
        "insert into zu_goods(goods_code,group_id,goods_name,brand_id,units,state,num_iid,price,cost)"
        " values('G001',3,'白衬衫',2,'件',0,'501',99,40)",
        "insert into zu_goods(goods_code,group_id,goods_name,brand_id,units,state,num_iid,price,cost)"
        " values('G002',2,'黑裤子',1,'条',0,'502',120,50)",
        "insert into zu_goods(goods_code,group_id,goods_name,brand_id,units,state,num_iid,price,cost)"
        " values('G003',3,'O''Neil 夹克',1,'件',1,'503',300,90)",
        "insert into zu_goods(goods_code,group_id,goods_name,brand_id,units,state,num_iid,price,cost)"
        " values('G004',2,'100%棉 T恤',1,'件',0,'504',59,20)",
        "insert into "
        "zu_commodity(commodity_code,goods_code,style,color,cost_price,sales_price,sku_id,num_iid,bar,state)"
        " values('G001001','G001','S','白',40,99,'9001','501','690001',0)",
        "insert into "
        "zu_commodity(commodity_code,goods_code,style,color,cost_price,sales_price,sku_id,num_iid,bar,state)"
        " values('G001002','G001','M','白',40,99,'9002','501','690002',0)",
        "insert into "
        "zu_commodity(commodity_code,goods_code,style,color,cost_price,sales_price,sku_id,num_iid,bar,state)"
        " values('G002001','G002','均码','黑',50,120,'9003','502','690003',0)",
        "insert into "
        "zu_commodity(commodity_code,goods_code,style,color,cost_price,sales_price,sku_id,num_iid,bar,state)"
        " values('G003001','G003','L','灰',90,300,'9004','503','690004',0)",
        "insert into tb_item(num_iid,nick,title,outer_id) values('502','店','黑裤子','MC-502')",
        "insert into zu_supplier_group(group_id,parent_id,group_name) values(1,0,'面料')",
        "insert into zu_supplier_group(group_id,parent_id,group_name) values(2,0,'辅料')",
        "insert into zu_supplier(supplier_code,group_id,supplier_name,linkman,phone,state)"
        " values('000001',1,'杭州面料厂','王五','13900000001',0)",
        "insert into zu_supplier(supplier_code,group_id,supplier_name,linkman,phone,state)"
        " values('000002',1,'停用供应商','赵六','13900000002',1)",
        "insert into zu_supplier(supplier_code,group_id,supplier_name,linkman,phone,state)"
        " values('000003',2,'O''Brien 辅料','钱七','13900000003',0)",
        "insert into zu_viptype(type_id,viptype_name,integral_tax,discount_tax) values(1,'普通卡',1,1)",
        "insert into zu_viptype(type_id,viptype_name,integral_tax,discount_tax) values(2,'金卡',2,0.9)",
        "insert into zu_vipcard(vip_code,type_id,vip_name,mobile,birthday,vip_state)"
        " values('0000000001',1,'张三','13800000001','1990-05-01 00:00:00',0)",
        "insert into zu_vipcard(vip_code,type_id,vip_name,mobile,birthday,vip_state)"
        " values('0000000002',2,'李四','13800000002','1985-01-02 00:00:00',1)",
        "insert into zu_vipcard(vip_code,type_id,vip_name,mobile,birthday,vip_state)"
        " values('0000000003',2,'王五','13800000003','1990-05-01 00:00:00',0)",
        "insert into zu_vipvalues(vip_code,integral,swap_integral,sales_money,dis_money)"
        " values('0000000003',500,100,2000,150)",
    };
    for (const QString &statement : statements)
        Sql::exec(db, statement);
}

void tickRow(PickDialog &dialog, const QString &key, bool ticked)
{
    auto *grid = dialog.findChild<DataGrid *>(QStringLiteral("cxGrid1"));
    // The key column comes from the dialog's own description, so the same helper serves goods,
    // commodities, suppliers and cards. A key that is not on show gives a negative row and is
    // reported by name.
    const int row = dialog.mainQuery()->find(QStringList{dialog.description().keyField}, QVariantList{key});
    ASSERT_GE(row, 0) << key.toStdString();
    const int column = grid->columnOfField(QStringLiteral("selected"));
    ASSERT_GE(column, 0);
    // The change goes through the grid's model with the check state role, the route a check box
    // uses. The dataset row serves as the model row, so both must be in the same order.
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, column),
                                       ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

QStringList shownKeys(const PickDialog &dialog)
{
    QStringList keys;
    const SqlDataSet *set = dialog.mainQuery();
    // A dialog that has not loaded its rows yet counts as showing none.
    if (!set->isOpen())
        return keys;
    for (int row = 0; row < set->recordCount(); ++row)
        keys.append(set->valueAt(row, dialog.description().keyField).toString());
    // The statements end in their WHERE clause, so rows come in the database's own order.
    keys.sort();
    return keys;
}

// Unlike shownKeys, this keeps the order of the rows it is given. A row without the field adds an
// empty string, so the result is as long as the input.
QStringList keysOf(const QList<QVariantMap> &rows, const QString &field)
{
    QStringList keys;
    for (const QVariantMap &row : rows)
        keys.append(row.value(field).toString());
    return keys;
}

void searchWith(PickDialog &dialog, const std::function<void(TfrmFindBase *)> &fill)
{
    // The handler must be in place before the click below, because a modal dialog holds up the
    // click until it closes. It keeps its own copy of fill, and it presses the button even when an
    // assertion inside fill has failed, so the search dialog is not left waiting.
    whenModal<TfrmFindBase>([fill](TfrmFindBase *find) {
        fill(find);
        find->findChild<QPushButton *>(QStringLiteral("cxButton1"))->click();
    });
    clickButton(dialog, dialog.description().findButton);
}

void setEditor(TfrmFindBase *find, const QString &name, const QString &text)
{
    QWidget *editor = find->findChild<QWidget *>(name);
    ASSERT_NE(editor, nullptr) << name.toStdString();
    // The text is in the form FindEditorText understands: a lookup takes the key, such as "2", and
    // not the name it displays.
    ASSERT_TRUE(FindEditorText::setText(editor, text)) << name.toStdString();
}

void clickButton(QWidget &window, const QString &name)
{
    auto *button = window.findChild<QAbstractButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    // Qt ignores click() on a disabled button, so a test that depends on the effect has to check
    // the effect.
    button->click();
}

// GoogleTest finds this overload by the argument's type and uses it in failure messages, which
// then show readable text instead of the object's bytes.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
