-- The master-data tables that the pick dialogs and the receipts do not already need: income and
-- expense items, logistics companies, settings rows, and the component rows of bundles and of sub-materials. Then the toolbar buttons
-- of the master-data windows, for the button grants.

-- The supplier's goods and running account (zu_supplier_goods, zu_supplier_account) come with the
-- purchase receipts; the supplier and goods windows look goods up by supplier and by goods.
create index ix_zu_supplier_goods_goods on zu_supplier_goods(goods_code);

create table zu_earn_pay (
  item_id integer not null primary key,
  item_name varchar(50),
  item_type integer default 0,
  memo varchar(100)
);

-- logistics_state 1 is disabled; exactly one company is the default.
create table tb_logistics (
  logistics_code varchar(10) not null primary key,
  logistics_name varchar(30),
  logistics_state integer default 0,
  logistics_fee numeric(18,4) default 0,
  isdefault integer default 0
);

create table zu_setting (
  si_id integer not null primary key,
  si_name varchar(100),
  si_cur varchar(200),
  memo varchar(200),
  state integer default 0
);
-- The seller's rows that the waybill print reads.
insert into zu_setting (si_id, si_name, si_cur, memo, state) values (6, '卖家姓名', '', '', 0);
insert into zu_setting (si_id, si_name, si_cur, memo, state) values (8, '卖家地址', '', '', 0);
insert into zu_setting (si_id, si_name, si_cur, memo, state) values (9, '卖家邮编', '', '', 0);
insert into zu_setting (si_id, si_name, si_cur, memo, state) values (10, '卖家固定电话', '', '', 0);
insert into zu_setting (si_id, si_name, si_cur, memo, state) values (11, '卖家手机号码', '', '', 0);

-- A component stands once in a bundle (or a product's bill of materials).
create table zu_group_commodity (
  id {{IDENTITY}},
  commodity_code varchar(10) not null,
  sub_commodity_code varchar(10) not null,
  sub_num numeric(18,4) default 1,
  unique (commodity_code, sub_commodity_code)
);
create index ix_zu_group_commodity_sub on zu_group_commodity(sub_commodity_code);
create table zu_sub_commodity (
  id {{IDENTITY}},
  commodity_code varchar(10) not null,
  sub_commodity_code varchar(10) not null,
  sub_num numeric(18,4) default 1,
  unique (commodity_code, sub_commodity_code)
);
create index ix_zu_sub_commodity_sub on zu_sub_commodity(sub_commodity_code);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmBrand', '品牌定义', 'm_LBNew', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmBrand', '品牌定义', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmBrand', '品牌定义', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmBrand', '品牌定义', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmBrand', '品牌定义', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmBrand', '品牌定义', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmBrand', '品牌定义', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmBrand', '品牌定义', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmBrand', '品牌定义', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEarn_Pay', '收支项目定义', 'm_LBNew', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEarn_Pay', '收支项目定义', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEarn_Pay', '收支项目定义', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEarn_Pay', '收支项目定义', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEarn_Pay', '收支项目定义', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEarn_Pay', '收支项目定义', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEarn_Pay', '收支项目定义', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEarn_Pay', '收支项目定义', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEarn_Pay', '收支项目定义', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBNew', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBSave', '保存', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'dxBarLargeButton1', '设置默认物流', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmLogistics', '物流公司定义', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSetting', '系统参数设置', 'm_LBSave', '保存', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSetting', '系统参数设置', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSetting', '系统参数设置', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSetting', '系统参数设置', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSetting', '系统参数设置', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSetting', '系统参数设置', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSetting', '系统参数设置', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsGroupEx', '商品类别设置', 'lbrefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsGroupEx', '商品类别设置', 'lbexcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsGroupEx', '商品类别设置', 'lbprint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsGroupEx', '商品类别设置', 'lbpreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsGroupEx', '商品类别设置', 'lbcoldef', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsGroupEx', '商品类别设置', 'lbexit', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierGroupEx', '供应商组别设置', 'lbrefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierGroupEx', '供应商组别设置', 'lbexcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierGroupEx', '供应商组别设置', 'lbprint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierGroupEx', '供应商组别设置', 'lbpreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierGroupEx', '供应商组别设置', 'lbcoldef', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierGroupEx', '供应商组别设置', 'lbexit', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBNew', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoods', '主商品资料', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsEdit', '主商品信息', 'm_LBNew', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsEdit', '主商品信息', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsEdit', '主商品信息', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsEdit', '主商品信息', 'm_LBSave', '保存', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsEdit', '主商品信息', 'm_LBCancel', '取消', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsEdit', '主商品信息', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsEdit', '主商品信息', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsEdit', '主商品信息', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsEdit', '主商品信息', 'm_LBTCol', '表格列自定义', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBNew', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplier', '供应商资料', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierEdit', '供应商信息', 'badd', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierEdit', '供应商信息', 'bedit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierEdit', '供应商信息', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierEdit', '供应商信息', 'bsave', '保存', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierEdit', '供应商信息', 'bCancel', '取消', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierEdit', '供应商信息', 'bExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierEdit', '供应商信息', 'bprint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierEdit', '供应商信息', 'bpreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierEdit', '供应商信息', 'bcoldef', '表格列自定义', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBNew', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodity', '组合商品管理', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBNew', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodity', '产品子料管理', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodityEdit', '组合商品编辑', 'm_LBNew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodityEdit', '组合商品编辑', 'm_LBNewItem', '添加明细', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodityEdit', '组合商品编辑', 'm_LBDelItem', '删除明细', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodityEdit', '组合商品编辑', 'm_LBSave', '保存', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodityEdit', '组合商品编辑', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodityEdit', '组合商品编辑', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodityEdit', '组合商品编辑', 'm_LBReport', '报表格式设置', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodityEdit', '组合商品编辑', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGroupCommodityEdit', '组合商品编辑', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodityEdit', '产品子料编辑', 'm_LBNew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodityEdit', '产品子料编辑', 'm_LBNewItem', '添加明细', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodityEdit', '产品子料编辑', 'm_LBDelItem', '删除明细', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodityEdit', '产品子料编辑', 'm_LBSave', '保存', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodityEdit', '产品子料编辑', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodityEdit', '产品子料编辑', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodityEdit', '产品子料编辑', 'm_LBReport', '报表格式设置', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodityEdit', '产品子料编辑', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSubCommodityEdit', '产品子料编辑', 'm_LBClose', '关闭', 0);

