-- Counter of document numbers and master-row codes.
create table zu_tables (
  table_name varchar(100) not null primary key,
  num integer
);
