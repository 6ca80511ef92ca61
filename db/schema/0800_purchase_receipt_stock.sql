-- Purchase receipts, stock per storage and the supplier accounts the audits keep.

create table zu_purch_master (
  purch_id varchar(20) not null primary key,
  order_id varchar(20),
  supplier_code varchar(10),
  storage_id integer,
  purch_money numeric(18,4) default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  purch_state integer default 0,
  memo varchar(100)
);
create index ix_zu_purch_master_supplier on zu_purch_master(supplier_code);
create index ix_zu_purch_master_input on zu_purch_master(input_time);

-- A commodity stands at most once in a receipt: its rows are addressed by number and commodity.
create table zu_purch_detail (
  purch_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20) not null,
  purch_num numeric(18,4) default 0,
  cost_price numeric(18,4) default 0,
  sales_price numeric(18,4) default 0,
  primary key (purch_id, commodity_code)
);
create index ix_zu_purch_detail_commodity on zu_purch_detail(commodity_code);

-- Quantity and value of each commodity in each storage, kept by the audits.
create table zu_stock (
  storage_id integer not null,
  commodity_code varchar(20) not null,
  stock numeric(18,4) default 0,
  stock_cmoney numeric(18,4) default 0,
  stock_smoney numeric(18,4) default 0,
  primary key (storage_id, commodity_code)
);
create index ix_zu_stock_commodity on zu_stock(commodity_code);

-- Running totals per supplier. The supplier window creates the row with zeros; an audit creates
-- it when it is missing.
create table zu_supplier_account (
  supplier_code varchar(10) not null primary key,
  begin_money numeric(18,4) default 0,
  add_money numeric(18,4) default 0,
  del_money numeric(18,4) default 0,
  settle_money numeric(18,4) default 0,
  outlay_money numeric(18,4) default 0,
  pay_money numeric(18,4) default 0
);

-- Which suppliers deliver which main goods: the receipt finds only commodities of its supplier.
-- The supplier and goods windows edit it.
create table zu_supplier_goods (
  supplier_code varchar(10) not null,
  goods_code varchar(10) not null,
  primary key (supplier_code, goods_code)
);

-- Toolbar buttons of the receipt windows that grants refer to.
insert into zu_buttons(from_class,from_name,button_code,button_name,state) values
  ('TfrmPurch','进货单','m_LBNew','新建',0),
  ('TfrmPurch','进货单','m_LBOrder','订单收货',0),
  ('TfrmPurch','进货单','m_LBNewItem','添加明细',0),
  ('TfrmPurch','进货单','m_LBDelItem','删除明细',0),
  ('TfrmPurch','进货单','m_LBSave','保存',0),
  ('TfrmPurch','进货单','m_LBAudit','审核',0),
  ('TfrmPurch','进货单','m_LBCancel','取消',0),
  ('TfrmPurch','进货单','m_LBPrint','打印',0),
  ('TfrmPurch','进货单','m_LBPreview','打印预览',0),
  ('TfrmPurch','进货单','m_LBReport','报表格式设置',0),
  ('TfrmPurch','进货单','m_LBTCol','表格列自定义',0),
  ('TfrmPurch','进货单','m_LBClose','关闭',0),
  ('TfrmPurchList','进货单报表','m_LBFind','查找',0),
  ('TfrmPurchList','进货单报表','m_LBPrint','打印',0),
  ('TfrmPurchList','进货单报表','m_LBPreview','打印预览',0),
  ('TfrmPurchList','进货单报表','m_LBReport','报表格式设置',0),
  ('TfrmPurchList','进货单报表','m_LBTCol','表格列自定义',0),
  ('TfrmPurchList','进货单报表','m_LBClose','关闭',0);
