-- The master and reference tables that the pick and search dialogs read: goods and supplier group
-- trees, brands, suppliers, member cards with their types and totals, storages, stocktaking
-- batches and the shops' distribution product lines; and the goods and commodity columns that the
-- goods windows keep beside the ones the download writes. The master-data windows write them.

-- Group trees: parent_id 0 at the top.
create table zu_goods_group (
  group_id integer not null primary key,
  parent_id integer default 0,
  group_name varchar(100) not null
);

create table zu_supplier_group (
  group_id integer not null primary key,
  parent_id integer default 0,
  group_name varchar(100) not null
);

create table zu_brand (
  brand_id integer not null primary key,
  brand_name varchar(50)
);

-- Goods the download creates fall into group 1 and brand 1; their counters are seeded with them so
-- that the first group and brand a user adds do not take id 1 again.
insert into zu_goods_group (group_id, parent_id, group_name) values (1, 0, '默认类别');
insert into zu_brand (brand_id, brand_name) values (1, '默认品牌');
insert into zu_tables (table_name, num) values ('zu_goods_group', 1);
insert into zu_tables (table_name, num) values ('zu_brand', 1);

alter table zu_goods add column norms varchar(50);
alter table zu_goods add column memo varchar(200);

-- Stock, its value and the last purchase price are kept by the audit procedures.
alter table zu_commodity add column last_cost_price numeric(18,4) default 0;
alter table zu_commodity add column stock numeric(18,4) default 0;
alter table zu_commodity add column stock_money numeric(18,4) default 0;
alter table zu_commodity add column max_stock numeric(18,4) default 0;
alter table zu_commodity add column min_stock numeric(18,4) default 0;
alter table zu_commodity add column presell numeric(18,4) default 0;
alter table zu_commodity add column isbusiness integer default 0;
create index ix_zu_commodity_goods on zu_commodity(goods_code);

create table zu_supplier (
  supplier_code varchar(10) not null primary key,
  group_id integer not null,
  supplier_name varchar(200) not null,
  linkman varchar(20),
  tel varchar(20),
  phone varchar(20),
  fax varchar(20),
  url varchar(100),
  email varchar(100),
  address varchar(200),
  bank varchar(100),
  account_name varchar(100),
  account varchar(100),
  state integer default 0,
  memo varchar(200)
);

create table zu_viptype (
  type_id integer not null primary key,
  viptype_name varchar(50),
  integral_tax numeric(18,4) default 0,
  discount_tax numeric(18,4) default 0
);

-- vip_state 1 is a disabled card; isintegral and isdiscount are 1 for new cards.
create table zu_vipcard (
  vip_code varchar(20) not null primary key,
  type_id integer,
  vip_name varchar(50) not null,
  card varchar(30),
  birthday {{TIMESTAMP}},
  sex varchar(8),
  mobile varchar(20),
  phone varchar(20),
  address varchar(200),
  email varchar(100),
  memo varchar(200),
  isintegral integer default 1,
  isdiscount integer default 1,
  vip_state integer default 0
);

-- One row per card, kept by the sales and redemption procedures.
create table zu_vipvalues (
  vip_code varchar(20) not null primary key,
  integral numeric(18,4) default 0,
  swap_integral numeric(18,4) default 0,
  sales_money numeric(18,4) default 0,
  dis_money numeric(18,4) default 0
);

-- storage_type -1 is the storage of goods returned to suppliers; storage 6 holds assembly stock.
create table zu_storage (
  storage_id integer not null primary key,
  storage_name varchar(50),
  storage_type integer default 0
);
insert into zu_storage (storage_id, storage_name, storage_type) values (1, '主仓库', 0);
insert into zu_storage (storage_id, storage_name, storage_type) values (2, '退货仓库', -1);
insert into zu_storage (storage_id, storage_name, storage_type) values (6, '组装仓库', 0);

-- Stocktaking batches: take_state 0 new, 1 frozen, 2 finished.
create table zu_take_stock (
  take_id varchar(20) not null primary key,
  take_name varchar(100),
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  take_state integer default 0
);

-- Distribution product lines of each shop.
create table fx_ProductCat (
  nick varchar(250) not null,
  id varchar(64) not null,
  retail_low_percent numeric(18,4),
  retail_high_percent numeric(18,4),
  cost_percent_agent numeric(18,4),
  cost_percent_dealer numeric(18,4),
  name varchar(250),
  product_num integer,
  primary key (id, nick)
);
