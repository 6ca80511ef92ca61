-- Points redemption documents, SMS documents, the customer-service chat statistics and the
-- counter-sale tables that the customer profile reads.

-- Redemptions: gifts leave storage_id, the main storage from which orders are shipped.
create table zu_vipswap_master (
  vipswap_id varchar(20) not null primary key,
  vip_code varchar(20),
  vip_integral numeric(18,4) default 0,
  vipswap_integral numeric(18,4) default 0,
  storage_id integer default 1,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  memo varchar(200),
  vipswap_state integer default 0
);
create index ix_zu_vipswap_master_vip on zu_vipswap_master(vip_code);

create table zu_vipswap_detail (
  vipswap_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20) not null,
  vipswap_num numeric(18,4) default 0,
  cost_price numeric(18,4) default 0,
  sales_price numeric(18,4) default 0,
  primary key (vipswap_id, seq, commodity_code)
);

-- SMS documents: a message and its recipients; the audit queues one outbox row per recipient.
create table zu_sms_master (
  sms_id varchar(20) not null primary key,
  content varchar(200),
  memo varchar(100),
  sms_state integer default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}}
);

-- The same mobile number may stand in several rows: a row is addressed by number and seq.
create table zu_sms_detail (
  sms_id varchar(20) not null,
  seq integer not null,
  mobile varchar(50),
  content_head varchar(100),
  primary key (sms_id, seq)
);

-- Customer-service conversation statistics, loaded from outside; the customer profile reads them.
create table tb_chatpeer (
  uid varchar(100) not null,
  service_id varchar(100),
  service_date {{TIMESTAMP}},
  sentence_len integer default 0,
  char_len integer default 0
);
create index ix_tb_chatpeer_uid on tb_chatpeer(uid);

-- Counter sales: master and lines (the counter-sale window adds its payments).
create table zu_sales_master (
  sales_id varchar(20) not null primary key,
  vip_id varchar(20),
  sales_money numeric(18,4) default 0,
  dis_money numeric(18,4) default 0,
  integral numeric(18,4) default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}}
);
create index ix_zu_sales_master_vip on zu_sales_master(vip_id);

create table zu_sales_detail (
  sales_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20) not null,
  sales_price numeric(18,4) default 0,
  dis_price numeric(18,4) default 0,
  sales_num numeric(18,4) default 0,
  primary key (sales_id, seq, commodity_code)
);

-- The outbox row an sms terminal has taken for sending: a claimed row is never taken by another
-- terminal, and a claim left behind by a terminal that stopped mid-request marks an unknown outcome.
alter table zu_sms_send add column claimed_by varchar(64);
alter table zu_sms_send add column claimed_at {{TIMESTAMP}};

-- Toolbar buttons of the member-card and SMS-document windows that grants refer to.
insert into zu_buttons(from_class,from_name,button_code,button_name,state) values
  ('TfrmVipCard','会员资料','m_LBNew','新增',0),
  ('TfrmVipCard','会员资料','m_LBEdit','修改',0),
  ('TfrmVipCard','会员资料','m_LBDel','删除',0),
  ('TfrmVipCard','会员资料','m_LBFind','查找',0),
  ('TfrmVipCard','会员资料','m_LBRefresh','刷新',0),
  ('TfrmVipCard','会员资料','m_LBExcel','导出Excel',0),
  ('TfrmVipCard','会员资料','m_LBPrint','打印',0),
  ('TfrmVipCard','会员资料','m_LBPreview','打印预览',0),
  ('TfrmVipCard','会员资料','m_LBTCol','表格列自定义',0),
  ('TfrmVipCard','会员资料','m_LBClose','关闭',0),
  ('TfrmSms','短信定制单','m_LBNew','新建',0),
  ('TfrmSms','短信定制单','m_LBNewItem','添加明细',0),
  ('TfrmSms','短信定制单','m_LBDelItem','删除明细',0),
  ('TfrmSms','短信定制单','m_LBSave','保存',0),
  ('TfrmSms','短信定制单','m_LBAudit','审核',0),
  ('TfrmSms','短信定制单','m_LBCancel','取消',0),
  ('TfrmSms','短信定制单','m_LBPrint','打印',0),
  ('TfrmSms','短信定制单','m_LBPreview','打印预览',0),
  ('TfrmSms','短信定制单','m_LBReport','报表格式设置',0),
  ('TfrmSms','短信定制单','m_LBTCol','表格列自定义',0),
  ('TfrmSms','短信定制单','m_LBClose','关闭',0);

insert into zu_buttons(from_class,from_name,button_code,button_name,state) values
  ('TfrmSmsSend','待发信息查询','m_LBDel','删除',0),
  ('TfrmSmsSend','待发信息查询','m_LBRefresh','刷新',0),
  ('TfrmSmsSend','待发信息查询','m_LBExcel','导出Excel',0),
  ('TfrmSmsSend','待发信息查询','m_LBPrint','打印',0),
  ('TfrmSmsSend','待发信息查询','m_LBPreview','打印预览',0),
  ('TfrmSmsSend','待发信息查询','m_LBTCol','表格列自定义',0),
  ('TfrmSmsSend','待发信息查询','m_LBClose','关闭',0);
