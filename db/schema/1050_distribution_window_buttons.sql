-- The toolbar buttons of the distribution product pick dialog and of the distribution products
-- and cooperations windows, for the grants of each window class.

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductSelect', '分销产品查询', 'm_LBSession', '选择好了', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductSelect', '分销产品查询', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductSelect', '分销产品查询', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductSelect', '分销产品查询', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductSelect', '分销产品查询', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductSelect', '分销产品查询', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductSelect', '分销产品查询', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProductSelect', '分销产品查询', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProduct', '分销产品资料管理', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProduct', '分销产品资料管理', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProduct', '分销产品资料管理', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProduct', '分销产品资料管理', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProduct', '分销产品资料管理', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProduct', '分销产品资料管理', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxProduct', '分销产品资料管理', 'm_LBClose', '关闭', 0);

insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperation', '合作分销关系管理', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperation', '合作分销关系管理', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperation', '合作分销关系管理', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperation', '合作分销关系管理', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperation', '合作分销关系管理', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperation', '合作分销关系管理', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmFxCooperation', '合作分销关系管理', 'm_LBClose', '关闭', 0);
