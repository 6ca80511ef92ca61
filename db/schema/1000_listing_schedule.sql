-- Listing schedules: a week day and a time of day at which the upload run puts a set of the shops'
-- items on sale. The schedule window writes them; the upload run reads the items per shop.

-- One row per schedule. listing_time is "HH:mm:ss" in 24 hours, the form the upload run compares.
create table tb_listing_time (
  listing_id varchar(20) not null primary key,
  listing_week integer,
  listing_time varchar(20)
);

-- The items of a schedule carry their own shop, so the upload run takes only the current shop's.
alter table tb_listing add column nick varchar(100);
create index ix_tb_listing_nick on tb_listing(nick);

-- Week days as the upload run counts them: 1 is Monday, 7 is Sunday.
create table zu_week (
  week_id integer not null primary key,
  week_name varchar(10)
);
insert into zu_week (week_id, week_name) values (1, '星期一');
insert into zu_week (week_id, week_name) values (2, '星期二');
insert into zu_week (week_id, week_name) values (3, '星期三');
insert into zu_week (week_id, week_name) values (4, '星期四');
insert into zu_week (week_id, week_name) values (5, '星期五');
insert into zu_week (week_id, week_name) values (6, '星期六');
insert into zu_week (week_id, week_name) values (7, '星期日');
