-- Report templates, made by an administrator in the report designer and kept by file name.
create table zu_report (
  report_name varchar(250) not null primary key,
  report_context {{BLOB}}
);
