-- The toolbar buttons of the administration windows, for the button grants. The button code is the
-- button's object name in the window.
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmNav', '系统菜单定义', 'm_LBPrior', '前翻', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmNav', '系统菜单定义', 'm_LBNext', '后翻', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmNav', '系统菜单定义', 'm_LBAdd', '添加', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmNav', '系统菜单定义', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmNav', '系统菜单定义', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmNav', '系统菜单定义', 'm_LBPost', '确认', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmNav', '系统菜单定义', 'm_LBCancel', '取消', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmNav', '系统菜单定义', 'm_LBMenu', '定义系统菜单', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmNav', '系统菜单定义', 'm_LBClose', '退出', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBNew', '新增', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBEdit', '修改', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBRefresh', '刷新', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBExcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBTCol', '表格列自定义', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmp', '用户管理', 'm_LBClose', '关闭', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmRolePower', '角色权限', 'm_LBAdd', '添加', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmRolePower', '角色权限', 'm_LBDel', '删除', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmRolePower', '角色权限', 'm_LBSave', '保存', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmRolePower', '角色权限', 'm_LBMenuPower', '菜单权限', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmRolePower', '角色权限', 'm_LBModulePower', '模块权限', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmRolePower', '角色权限', 'm_LBClose', '退出', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmpPower', '操作员权限', 'm_LBMenuPower', '菜单权限', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmpPower', '操作员权限', 'm_LBModulePower', '模块权限', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmpPower', '操作员权限', 'm_LBRole', '角色管理', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmpPower', '操作员权限', 'm_LBSave', '保存', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmEmpPower', '操作员权限', 'm_LBClose', '退出', 0);
