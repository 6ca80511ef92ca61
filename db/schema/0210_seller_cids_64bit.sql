-- The shop's category ids outgrow 32 bits: tb_seller_cids takes them as 64-bit integers. Neither
-- backend alters a column the same way, so the table is rebuilt and its rows copied.

create table tb_seller_cids_64 (
  nick varchar(250) not null,
  parent_cid bigint,
  cid bigint not null,
  name varchar(250),
  sort_order integer,
  primary key (cid, nick)
);

insert into tb_seller_cids_64 (nick, parent_cid, cid, name, sort_order)
  select nick, parent_cid, cid, name, sort_order from tb_seller_cids;

drop table tb_seller_cids;

alter table tb_seller_cids_64 rename to tb_seller_cids;
