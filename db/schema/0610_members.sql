-- The shops' platform members with their groups, grade rules and customer-service staff, and the
-- three queues of member changes the client sends back. Platform ids are text.

-- The shops' member groups. The download finds a group by (nick, group_id); the client by
-- (nick, group_name), and a group it created has an empty group_id until the platform accepted it,
-- so neither pair can be a unique key of every row.
create table tb_Group (
  nick varchar(100) not null,
  group_id varchar(20) default '',
  group_name varchar(100),
  group_create {{TIMESTAMP}},
  group_modify {{TIMESTAMP}},
  status varchar(10),
  member_count integer
);
create index ix_tb_group_id on tb_Group(nick, group_id);
create index ix_tb_group_name on tb_Group(nick, group_name);

-- The shops' member grade rules.
create table tb_GradePromotion (
  nick varchar(100) not null,
  cur_grade varchar(10) not null,
  cur_grade_name varchar(50),
  discount numeric(18,4),
  next_upgrade_amount numeric(18,4),
  next_upgrade_count numeric(18,4),
  primary key (cur_grade, nick)
);

create table tb_CrmMember (
  nick varchar(100) not null,
  buyer_id varchar(20) not null,
  buyer_nick varchar(100),
  status varchar(20),
  cur_grade varchar(10),
  trade_count integer,
  trade_amount numeric(18,4),
  close_trade_count integer,
  close_trade_amount numeric(18,4),
  item_num integer,
  item_close_count integer,
  biz_order_id varchar(20),
  province_id integer,
  city varchar(50),
  avg_price numeric(18,4),
  relation_source integer,
  last_trade_time {{TIMESTAMP}},
  primary key (buyer_id, nick)
);
create index ix_tb_crmmember_nick on tb_CrmMember(nick, buyer_nick);

-- Group memberships: flag 1 from the download, empty from the client.
create table tb_CrmMember_Group (
  nick varchar(100) not null,
  buyer_id varchar(20) not null,
  group_id varchar(20) not null,
  flag integer,
  primary key (nick, buyer_id, group_id)
);

-- The shops' customer-service staff as the platform lists them.
create table tb_service (
  nick varchar(250) not null,
  service_id varchar(250) not null,
  primary key (nick, service_id)
);

-- Queues of the client's member changes. The member windows add a row in the transaction of their
-- own save; the upload run sends the rows in seq order and deletes each one once the platform
-- accepted it.
create table tb_Group_Tr (
  seq {{IDENTITY}},
  nick varchar(100) not null,
  group_id varchar(20) default '',
  group_name varchar(100),
  operate varchar(10)
);
create index ix_tb_group_tr_nick on tb_Group_Tr(nick, seq);

create table tb_CrmMember_Tr (
  seq {{IDENTITY}},
  nick varchar(100) not null,
  buyer_nick varchar(100),
  status varchar(20),
  cur_grade varchar(10),
  province_id integer,
  city varchar(50)
);
create index ix_tb_crmmember_tr_nick on tb_CrmMember_Tr(nick, seq);

create table tb_CrmMember_Group_Tr (
  seq {{IDENTITY}},
  nick varchar(100) not null,
  buyer_id varchar(20),
  group_id varchar(20),
  operate varchar(10)
);
create index ix_tb_crmmember_group_tr_nick on tb_CrmMember_Group_Tr(nick, seq);
