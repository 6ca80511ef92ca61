-- The toolbar buttons of the pick dialogs and of the search-condition dialogs' scheme toolbar,
-- for the grants of each window class.

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsSelected', '选择主商品', 'm_LBSelected', '选择好了', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsSelected', '选择主商品', 'lbfind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsSelected', '选择主商品', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsSelected', '选择主商品', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsSelected', '选择主商品', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsSelected', '选择主商品', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsSelected', '选择主商品', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommoditySelected', '选择商品', 'm_LBSelected', '选择好了', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommoditySelected', '选择商品', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommoditySelected', '选择商品', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommoditySelected', '选择商品', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommoditySelected', '选择商品', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommoditySelected', '选择商品', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommoditySelected', '选择商品', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierSelected', '选择供应商', 'm_LBSelected', '选择好了', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierSelected', '选择供应商', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierSelected', '选择供应商', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierSelected', '选择供应商', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierSelected', '选择供应商', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierSelected', '选择供应商', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierSelected', '选择供应商', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardSelected', '选择会员', 'm_LBSelected', '选择好了', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardSelected', '选择会员', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardSelected', '选择会员', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardSelected', '选择会员', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardSelected', '选择会员', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardSelected', '选择会员', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardSelected', '选择会员', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsFind', '主商品资料查询', 'bnew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsFind', '主商品资料查询', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmGoodsFind', '主商品资料查询', 'bsave', '保存', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommodityFind', '商品信息查询', 'bnew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommodityFind', '商品信息查询', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmCommodityFind', '商品信息查询', 'bsave', '保存', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierFind', '供应商资料查询', 'bnew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierFind', '供应商资料查询', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSupplierFind', '供应商资料查询', 'bsave', '保存', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardFind', '会员资料查询', 'bnew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardFind', '会员资料查询', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmVipCardFind', '会员资料查询', 'bsave', '保存', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmItemFind', '宝贝资料查询', 'bnew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmItemFind', '宝贝资料查询', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmItemFind', '宝贝资料查询', 'bsave', '保存', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSkuFind', 'SKU宝贝查询', 'bnew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSkuFind', 'SKU宝贝查询', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmSkuFind', 'SKU宝贝查询', 'bsave', '保存', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductFind', '分销产品资料查询', 'bnew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductFind', '分销产品资料查询', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductFind', '分销产品资料查询', 'bsave', '保存', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperationFind', '分销合作关系查询', 'bnew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperationFind', '分销合作关系查询', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperationFind', '分销合作关系查询', 'bsave', '保存', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmTake_ItemFind', '盘点查询', 'bnew', '新建', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmTake_ItemFind', '盘点查询', 'bdel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmTake_ItemFind', '盘点查询', 'bsave', '保存', 0);
