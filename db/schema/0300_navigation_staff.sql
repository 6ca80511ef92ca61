-- Navigation of the client program: the systems (top-level entries), the menu tree of each system,
-- and the commands its items open, grouped in libraries; the grantable buttons of each window class.
create table zu_nav (
  nav_id integer not null primary key,
  nav_name varchar(50),
  nav_img varchar(250),
  memo varchar(200),
  state integer default 0
);

-- menu_id is nav_id * 1000 + position, renumbered whenever a system's menu is saved; grants refer to it.
create table zu_menu (
  nav_id integer not null,
  menu_id integer not null primary key,
  parent_id integer default 0,
  menu_name varchar(100),
  command_id integer default 0,
  state integer default 0
);

create table zu_lib (
  lib_id integer not null primary key,
  lib_name varchar(50),
  state integer default 0
);

create table zu_command (
  lib_id integer,
  command_id integer not null primary key,
  command_name varchar(100),
  from_class varchar(100),
  from_params varchar(250),
  is_modal integer default 0,
  command_type integer default 0,
  state integer default 0
);

create table zu_buttons (
  from_class varchar(100) not null,
  from_name varchar(100),
  button_code varchar(50) not null,
  button_name varchar(50),
  state integer default 0,
  primary key (from_class, button_code)
);

-- Staff: the department tree and the users. passwd holds a salted key-derivation record, or the
-- empty text for an account whose owner must choose a password at the next login.
create table zu_department (
  depart_id integer not null primary key,
  parent_id integer default 0,
  depart_name varchar(50) not null
);

-- emp_name is what documents record as input_ren and audit_ren (varchar(10)).
create table zu_employe (
  emp_code varchar(20) not null primary key,
  emp_name varchar(10),
  passwd varchar(200) default '',
  sex varchar(2),
  tel varchar(30),
  phone varchar(30),
  report_date {{TIMESTAMP}},
  depart_id integer,
  state integer default 0
);

-- User codes are entered in any letter case at the login, so two codes may not differ by case alone.
create unique index zu_employe_code_nocase on zu_employe (lower(emp_code));

-- Roles and grants: a grant is the presence of a row.
create table zu_role (
  role_id integer not null primary key,
  role_name varchar(50),
  state integer default 0
);

create table zu_emp_role (
  role_id integer not null,
  emp_code varchar(20) not null,
  primary key (role_id, emp_code)
);

create table zu_emp_nav (
  nav_id integer not null,
  emp_code varchar(20) not null,
  primary key (nav_id, emp_code)
);

create table zu_role_nav (
  nav_id integer not null,
  role_id integer not null,
  primary key (nav_id, role_id)
);

create table zu_emp_menu (
  emp_code varchar(20) not null,
  menu_id integer not null,
  primary key (emp_code, menu_id)
);

create table zu_role_menu (
  role_id integer not null,
  menu_id integer not null,
  primary key (role_id, menu_id)
);

create table zu_emp_buttons (
  emp_code varchar(20) not null,
  from_class varchar(100) not null,
  button_code varchar(50) not null,
  primary key (emp_code, from_class, button_code)
);

create table zu_role_buttons (
  role_id integer not null,
  from_class varchar(100) not null,
  button_code varchar(50) not null,
  primary key (role_id, from_class, button_code)
);

-- Command libraries, one per part of the business; 12 holds the designed reports.
insert into zu_lib (lib_id, lib_name, state) values (1, '基础资料', 0);
insert into zu_lib (lib_id, lib_name, state) values (2, '采购库存', 0);
insert into zu_lib (lib_id, lib_name, state) values (3, '会员客户', 0);
insert into zu_lib (lib_id, lib_name, state) values (4, '订单发货', 0);
insert into zu_lib (lib_id, lib_name, state) values (5, '结算凭证', 0);
insert into zu_lib (lib_id, lib_name, state) values (6, '系统管理', 0);
insert into zu_lib (lib_id, lib_name, state) values (7, '查询选择', 0);
insert into zu_lib (lib_id, lib_name, state) values (8, '报表设计', 0);
insert into zu_lib (lib_id, lib_name, state) values (9, '其他', 0);
insert into zu_lib (lib_id, lib_name, state) values (12, '自定义报表', 0);

-- The system every window of a fresh installation is reached from.
insert into zu_nav (nav_id, nav_name, nav_img, memo, state) values (1, '系统', '', '', 0);

insert into zu_department (depart_id, parent_id, depart_name) values (1, 0, '总部');
-- New departments are numbered from the counter; 1 is taken.
insert into zu_tables (table_name, num) values ('zu_department', 1);

-- The administrator chooses the password at the first login: nothing is built in.
insert into zu_employe (emp_code, emp_name, passwd, report_date, depart_id, state)
  values ('admin', '系统管理员', '', {{NOW}}, 1, 0);
