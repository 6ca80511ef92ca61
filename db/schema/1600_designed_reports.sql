-- Report windows designed at run time: the condition window of each design, stored as the bytes of
-- its design document, and the command that opens it (a zu_command row of library 12).
create table zu_search (
  search_id integer not null primary key,
  search_name varchar(100),
  search_content {{BLOB}}
);

-- The toolbar buttons of the designed-report window, for the button grants. The button code is the
-- button's object name in the window.
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmReport', '报表', 'm_LBFind', '查找', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmReport', '报表', 'lbexcel', '导出Excel', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmReport', '报表', 'm_BLSeepPrint', '快捷打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmReport', '报表', 'm_LBPrint', '打印', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmReport', '报表', 'm_LBPreview', '打印预览', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmReport', '报表', 'm_LBReport', '报表格式设置', 0);
insert into zu_buttons (from_class, from_name, button_code, button_name, state)
  values ('TfrmReport', '报表', 'm_LBClose', '关闭', 0);
