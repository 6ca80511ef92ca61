-- Distribution mirrors: purchase orders with their lines, products and SKUs, cooperations,
-- distributors, grades and discounts. Platform ids are text; reply texts arrive cut to 250
-- characters. Flags are integers 1/0.

-- Purchase orders. The receiver, memo and dbstatus columns are the client's once written: a later
-- download updates only the platform's changing columns.
create table fx_PurchaseOrder (
  fenxiao_id varchar(64) not null primary key,
  supplier_memo varchar(250),
  pay_type varchar(250),
  trade_type varchar(250),
  distributor_from varchar(250),
  id varchar(64),
  status varchar(250),
  buyer_nick varchar(250),
  memo varchar(250),
  tc_order_id varchar(250),
  rece_name varchar(250),
  phone varchar(250),
  mobile_phone varchar(250),
  address varchar(250),
  district varchar(250),
  city varchar(250),
  state varchar(250),
  zip varchar(250),
  fulladdress varchar(1000),
  shipping varchar(250),
  logistics_company_name varchar(250),
  logistics_id varchar(250),
  supplier_from varchar(250),
  supplier_username varchar(250),
  distributor_username varchar(250),
  created {{TIMESTAMP}},
  alipay_no varchar(250),
  total_fee numeric(18,4),
  post_fee numeric(18,4),
  distributor_payment numeric(18,4),
  snapshot_url varchar(250),
  pay_time {{TIMESTAMP}},
  consign_time {{TIMESTAMP}},
  modified {{TIMESTAMP}},
  dbstatus varchar(50)
);
create index ix_fx_purchaseorder_id on fx_PurchaseOrder(id);

-- Purchase order lines; dbstatus is the picking mark (empty, WAIT_PICKING, WAIT_BUYER_CONFIRM_GOODS).
create table fx_SubPurchaseOrder (
  pfenxiao_id varchar(64),
  fenxiao_id varchar(64) not null primary key,
  status varchar(250),
  id varchar(64),
  refund_fee numeric(18,4),
  tc_order_id varchar(250),
  sku_id varchar(250),
  old_sku_properties varchar(250),
  item_id varchar(250),
  item_outer_id varchar(250),
  sku_outer_id varchar(250),
  sku_properties varchar(250),
  num numeric(18,4),
  title varchar(250),
  price numeric(18,4),
  snapshot_url varchar(250),
  created {{TIMESTAMP}},
  total_fee numeric(18,4),
  distributor_payment numeric(18,4),
  buyer_payment numeric(18,4),
  dbstatus varchar(50)
);
create index ix_fx_subpurchaseorder_parent on fx_SubPurchaseOrder(pfenxiao_id);
create index ix_fx_subpurchaseorder_tc on fx_SubPurchaseOrder(tc_order_id);
create index ix_fx_subpurchaseorder_id on fx_SubPurchaseOrder(id);

-- Product lines ("产品线", fx_ProductCat) come with the reference tables of the pick dialogs;
-- product_num is written on insert only.

create table fx_Product (
  nick varchar(250) not null,
  alarm_number integer,
  category_id varchar(250),
  city varchar(250),
  cost_price numeric(18,4),
  dealer_cost_price numeric(18,4),
  created {{TIMESTAMP}},
  modified {{TIMESTAMP}},
  have_invoice integer,
  have_guarantee integer,
  is_authz varchar(250),
  items_count integer,
  postage_id varchar(250),
  postage_type varchar(250),
  pid varchar(64) not null,
  productcat_id varchar(250),
  outer_id varchar(250),
  quantity integer,
  retail_price_high numeric(18,4),
  retail_price_low numeric(18,4),
  standard_price numeric(18,4),
  status varchar(250),
  name varchar(250),
  orders_count integer,
  trade_type varchar(250),
  primary key (pid, nick)
);

-- SKUs of the products; a product without SKUs has one row id = pid with an empty name.
-- commodity_code (the mapped commodity) is the client's: a download never writes it.
create table fx_Sku (
  pid varchar(64) not null,
  id varchar(64) not null,
  name varchar(250),
  standard_price numeric(18,4),
  properties varchar(250),
  cost_price numeric(18,4),
  dealer_cost_price numeric(18,4),
  outer_id varchar(250),
  quantity integer,
  commodity_code varchar(20),
  primary key (pid, id)
);

create table fx_Cooperation (
  cooperate_id varchar(64) not null primary key,
  distributor_id varchar(64),
  distributor_nick varchar(250),
  grade_id integer,
  start_date {{TIMESTAMP}},
  end_date {{TIMESTAMP}},
  status varchar(250),
  supplier_id varchar(64),
  supplier_nick varchar(250),
  trade_type varchar(250),
  auth_payway varchar(1000)
);

-- The product lines a cooperation covers; rows are only ever added.
create table fx_product_line (
  cooperate_id varchar(64) not null,
  ProductCat_id varchar(250) not null,
  primary key (cooperate_id, ProductCat_id)
);

create table fx_grade (
  nick varchar(250) not null,
  grade_id integer not null,
  name varchar(250),
  created {{TIMESTAMP}},
  modified {{TIMESTAMP}},
  primary key (grade_id, nick)
);

create table fx_discount (
  nick varchar(250) not null,
  discount_id varchar(64) not null,
  name varchar(250),
  created {{TIMESTAMP}},
  modified {{TIMESTAMP}},
  primary key (discount_id, nick)
);

create table fx_discount_detail (
  discount_id varchar(64) not null,
  detail_id varchar(64) not null,
  discount_type varchar(250),
  discount_value integer,
  created {{TIMESTAMP}},
  modified {{TIMESTAMP}},
  target_id varchar(250),
  target_name varchar(250),
  target_type varchar(250),
  primary key (discount_id, detail_id)
);

create table fx_Distributor (
  nick varchar(250) not null,
  distributor_id varchar(64) not null,
  distributor_name varchar(250),
  full_name varchar(250),
  category_id varchar(250),
  level integer,
  appraise integer,
  alipay_account varchar(250),
  contact_person varchar(250),
  email varchar(250),
  mobile_phone varchar(250),
  phone varchar(250),
  shop_web_link varchar(250),
  starts varchar(250),
  primary key (distributor_id, nick)
);

create table fx_ItemRecord (
  nick varchar(250) not null,
  distributor_id varchar(64) not null,
  item_id varchar(250),
  product_id varchar(64) not null,
  created {{TIMESTAMP}},
  modified {{TIMESTAMP}},
  trade_type varchar(250),
  primary key (distributor_id, product_id, nick)
);
