-- The administrative areas the courier-outlet window offers (province 2, city 3, district 4, each
-- with its parent's id); a reference list that the installation fills.
create table zu_area (
  id varchar(20) not null primary key,
  name varchar(100),
  type integer,
  parent_id varchar(20)
);
create index ix_zu_area_parent on zu_area(type, parent_id);

-- Toolbar buttons of the courier-outlet and tracking windows that grants refer to.
insert into zu_buttons(from_class,from_name,button_code,button_name,state) values
  ('TfrmLogistics_Area','快递可达地区','m_LBTCol','表格列自定义',0),
  ('TfrmLogistics_Area','快递可达地区','m_LBClose','关闭',0),
  ('TfrmLogistics_Trace','物流流转信息查询','m_LBClose','关闭',0);
