-- The shops the service works for and the application keys their requests are signed with.
-- A shop's session key comes from the platform's authorisation page and is bound to the
-- application key the shop was authorised for.
create table tb_shop (
  shop_id integer not null primary key,
  shop_name varchar(250),
  nick varchar(250),
  key_id integer,
  top_session varchar(500)
);

create table tb_key (
  key_id integer not null primary key,
  app_key varchar(100),
  app_secret varchar(250)
);
