-- Sales refund documents (RE): the platform refunds of one buyer taken in from the refund terminal.
-- Their audit puts the returned goods back into stock. The text columns are as wide as the mirror
-- columns they are copied from, so that a long platform text never fails a save.
create table zu_refund_master (
  refund_id varchar(20) not null primary key,
  buyer_nick varchar(250),
  refund_fee numeric(18,4) default 0,
  memo varchar(1000),
  refund_state integer default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}}
);
create index ix_zu_refund_master_input on zu_refund_master(input_time);

-- One row per platform refund; a platform refund stands in one document only.
create table zu_refund_detail (
  refund_id varchar(20) not null,
  seq integer not null,
  refund varchar(64) not null,
  tid varchar(250),
  oid varchar(250),
  commodity_code varchar(20),
  bar varchar(30),
  num_iid varchar(20),
  sku_id varchar(20),
  title varchar(250),
  sku_properties_name varchar(1000),
  refund_num numeric(18,4) default 0,
  refund_fee numeric(18,4) default 0,
  cost_price numeric(18,4) default 0,
  primary key (refund_id, seq)
);
create unique index ux_zu_refund_detail_refund on zu_refund_detail(refund);

-- The payments of a counter sale, one row per payment type.
create table zu_sales_pay (
  sales_id varchar(20) not null,
  pay_id integer not null,
  pay_money numeric(18,4) default 0,
  primary key (sales_id, pay_id)
);
