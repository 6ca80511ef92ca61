-- Platform mirrors of items and trades, filled by the download of the service, and the goods and
-- commodity columns that the download writes for new items of the owner's shop.
-- Platform ids are text. Reply texts arrive cut to 250 characters; id lists (SKU properties) are
-- never cut. Flags are integers: the download writes 1 for true and 0 for false.

-- The shop's own item categories.
create table tb_seller_cids (
  nick varchar(250) not null,
  parent_cid integer,
  cid integer not null,
  name varchar(250),
  sort_order integer,
  primary key (cid, nick)
);

create table tb_item (
  goods_code varchar(10),
  nick varchar(250),
  num_iid varchar(64) not null primary key,
  title varchar(250),
  cid varchar(250),
  seller_cids varchar(250),
  num integer,
  price numeric(18,4),
  outer_id varchar(250),
  has_showcase integer,
  approve_status varchar(250)
);

-- An item without SKUs has one row: sku_id = num_iid, properties 'empty'.
create table tb_sku (
  commodity_code varchar(20),
  sku_id varchar(64) not null,
  num_iid varchar(64) not null,
  price numeric(18,4),
  quantity integer,
  properties varchar(1000),
  outer_id varchar(250),
  primary key (sku_id, num_iid)
);

-- Names of SKU property combinations; the row 'empty' names the SKU of an item without SKUs.
create table tb_properties (
  pvs_id varchar(1000) not null primary key,
  pvs_name varchar(1000)
);

-- Platform item categories.
create table tb_cid (
  cid varchar(250) not null primary key,
  name varchar(250)
);

-- The showcase list: 1 = in the platform's showcase, 0 = wanted there but not yet in it.
create table tb_recommend (
  nick varchar(250),
  num_iid varchar(64) not null primary key,
  is_recommend integer default 0
);

-- Items of the listing schedules; the download sets is_listing for the items on sale.
create table tb_listing (
  listing_id varchar(20) not null,
  num_iid varchar(64) not null,
  is_listing integer default 0,
  primary key (listing_id, num_iid)
);
create index ix_tb_listing_num_iid on tb_listing(num_iid);

-- Sold trades. The download updates only the platform's changing columns; the receiver columns
-- and address are the client's once written.
create table tb_trade (
  adjust_fee numeric(18,4),
  alipay_no varchar(250),
  available_confirm_fee numeric(18,4),
  buyer_alipay_no varchar(250),
  buyer_area varchar(250),
  buyer_email varchar(250),
  buyer_message varchar(250),
  buyer_memo varchar(250),
  buyer_nick varchar(250),
  buyer_obtain_point_fee numeric(18,4),
  buyer_rate integer,
  cod_fee numeric(18,4),
  cod_status varchar(250),
  created {{TIMESTAMP}},
  has_post_fee integer,
  is_3D integer,
  modified {{TIMESTAMP}},
  num integer,
  num_iid varchar(250),
  payment numeric(18,4),
  pic_path varchar(250),
  point_fee numeric(18,4),
  post_fee numeric(18,4),
  price numeric(18,4),
  real_point_fee numeric(18,4),
  received_payment numeric(18,4),
  receiver_address varchar(250),
  receiver_city varchar(250),
  receiver_district varchar(250),
  receiver_mobile varchar(250),
  receiver_name varchar(250),
  receiver_phone varchar(250),
  receiver_state varchar(250),
  receiver_zip varchar(250),
  seller_flag integer,
  seller_nick varchar(250),
  seller_memo varchar(250),
  seller_rate integer,
  shipping_type varchar(250),
  snapshot_url varchar(250),
  status varchar(250),
  tid varchar(64) not null primary key,
  timeout_action_time {{TIMESTAMP}},
  title varchar(250),
  total_fee numeric(18,4),
  trade_from varchar(250),
  type1 varchar(250),
  address varchar(800)
);

-- Order lines. commodity_code (the line's mapped commodity) and dbstatus (the picking mark) are
-- the client's: the download never writes them.
create table tb_order (
  tid varchar(64),
  adjust_fee numeric(18,4),
  buyer_rate integer,
  cid varchar(250),
  discount_fee numeric(18,4),
  is_oversold integer,
  num integer,
  num_iid varchar(250),
  oid varchar(64) not null primary key,
  payment numeric(18,4),
  pic_path varchar(250),
  price numeric(18,4),
  refund_status varchar(250),
  seller_rate integer,
  seller_type varchar(250),
  sku_id varchar(250),
  sku_properties_name varchar(250),
  snapshot_url varchar(250),
  status varchar(250),
  timeout_action_time {{TIMESTAMP}},
  title varchar(250),
  total_fee numeric(18,4),
  refund_id varchar(250),
  commodity_code varchar(20),
  dbstatus varchar(50)
);

-- Promotions of trades, inserted once.
create table tb_PromotionDetail (
  id varchar(250) not null primary key,
  promotion_name varchar(250),
  discount_fee numeric(18,4),
  gift_item_name varchar(250),
  gift_item_id varchar(250),
  gift_item_num integer,
  promotion_desc varchar(250),
  promotion_id varchar(250)
);

-- Refunds received. dbstatus (the refund document's mark) is the client's.
create table tb_refund (
  refund_id varchar(64) not null primary key,
  tid varchar(250),
  oid varchar(250),
  total_fee numeric(18,4),
  buyer_nick varchar(250),
  seller_nick varchar(250),
  created {{TIMESTAMP}},
  modified {{TIMESTAMP}},
  order_status varchar(250),
  status varchar(250),
  good_status varchar(250),
  has_good_return integer,
  refund_fee numeric(18,4),
  payment numeric(18,4),
  reason varchar(250),
  desc1 varchar(250),
  title varchar(250),
  num numeric(18,4),
  company_name varchar(250),
  sid varchar(250),
  dbstatus varchar(50)
);

-- Goods and commodities: the columns the download writes; the master data adds the rest.
create table zu_goods (
  goods_code varchar(10) not null primary key,
  group_id integer not null,
  goods_name varchar(200) not null,
  brand_id integer not null,
  units varchar(10),
  input_tax numeric(18,4),
  output_tax numeric(18,4),
  state integer default 0,
  num_iid varchar(20),
  price numeric(18,4),
  cost numeric(18,4)
);
create index ix_zu_goods_num_iid on zu_goods(num_iid);

create table zu_commodity (
  commodity_code varchar(10) not null primary key,
  goods_code varchar(10) not null,
  style varchar(20),
  color varchar(20),
  cost_price numeric(18,4),
  sales_price numeric(18,4),
  sku_id varchar(20),
  num_iid varchar(20),
  bar varchar(30),
  state integer default 0
);
create index ix_zu_commodity_item on zu_commodity(num_iid, sku_id);
