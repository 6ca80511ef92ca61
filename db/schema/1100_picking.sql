-- Picking documents (FH): one parcel of platform order lines for one receiver, with its courier,
-- waybill number and freight. The order terminals fill them, the audit ships them (state 2) and
-- the upload run confirms their trades to the platform (ispick 1). Then the status names the
-- terminals and the picking windows join, and the toolbar buttons of those windows.

-- The text columns are as wide as the mirror columns they are copied from (a receiver name or a
-- buyer message may join several lines' texts), so that a long platform text never fails a save.
create table zu_picking_master (
  picking_id varchar(20) not null primary key,
  picking_state integer default 0,
  order_type integer default 1,
  buyer_nick varchar(250),
  receiver_name varchar(1000),
  address varchar(1000),
  receiver_zip varchar(250),
  receiver_mobile varchar(250),
  receiver_phone varchar(250),
  post varchar(20),
  post_no varchar(50),
  logistics_fee numeric(18,4) default 0,
  freight numeric(18,4) default 0,
  picking_money numeric(18,4) default 0,
  isprint integer default 0,
  ispick integer default 0,
  buyer_message varchar(4000),
  seller_memo varchar(1000),
  buyer_email varchar(250),
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}}
);
-- The upload run selects audited, unconfirmed documents; the picking list searches by dates.
create index ix_zu_picking_master_state on zu_picking_master(picking_state, ispick);
create index ix_zu_picking_master_input on zu_picking_master(input_time);

-- A row has no natural key: rows added by hand carry no trade or line, and one commodity may stand
-- twice. The identity id addresses a row; seq is only the number shown.
create table zu_picking_detail (
  id {{IDENTITY}},
  picking_id varchar(20) not null,
  seq integer,
  tid varchar(250),
  oid varchar(250),
  commodity_code varchar(20),
  num numeric(18,4) default 0,
  price numeric(18,4) default 0,
  total_fee numeric(18,4) default 0,
  cost_price numeric(18,4) default 0,
  num_iid varchar(250),
  sku_id varchar(250),
  title varchar(250),
  sku_properties_name varchar(250),
  nick varchar(250)
);
create index ix_zu_picking_detail_picking on zu_picking_detail(picking_id);
create index ix_zu_picking_detail_oid on zu_picking_detail(oid);
create index ix_zu_picking_detail_tid on zu_picking_detail(tid);
create index ix_zu_picking_detail_nick on zu_picking_detail(nick);

-- The picking document and the terminals reach a trade's lines by tid.
create index ix_tb_order_tid on tb_order(tid);

-- Names of the status codes. The terminals join them inner: a code without a row hides its lines.
create table tb_trade_status (
  status varchar(50) not null primary key,
  status_name varchar(50)
);
insert into tb_trade_status (status, status_name) values ('TRADE_NO_CREATE_PAY', '没有创建支付宝交易');
insert into tb_trade_status (status, status_name) values ('WAIT_BUYER_PAY', '等待买家付款');
insert into tb_trade_status (status, status_name) values ('WAIT_SELLER_SEND_GOODS', '等待卖家发货');
insert into tb_trade_status (status, status_name) values ('WAIT_BUYER_CONFIRM_GOODS', '等待买家确认收货');
insert into tb_trade_status (status, status_name) values ('TRADE_BUYER_SIGNED', '买家已签收');
insert into tb_trade_status (status, status_name) values ('TRADE_FINISHED', '交易成功');
insert into tb_trade_status (status, status_name) values ('TRADE_CLOSED', '交易自动关闭');
insert into tb_trade_status (status, status_name) values ('TRADE_CLOSED_BY_TAOBAO', '主动关闭交易');

create table tb_refund_status (
  status varchar(50) not null primary key,
  status_name varchar(50)
);
insert into tb_refund_status (status, status_name) values ('NO_REFUND', '无退款');
insert into tb_refund_status (status, status_name) values ('WAIT_SELLER_AGREE', '买家已经申请退款，等待卖家同意');
insert into tb_refund_status (status, status_name) values ('WAIT_BUYER_RETURN_GOODS', '卖家已经同意退款，等待买家退货');
insert into tb_refund_status (status, status_name) values ('WAIT_SELLER_CONFIRM_GOODS', '买家已经退货，等待卖家确认收货');
insert into tb_refund_status (status, status_name) values ('SELLER_REFUSE_BUYER', '卖家拒绝退款');
insert into tb_refund_status (status, status_name) values ('CLOSED', '退款关闭');
insert into tb_refund_status (status, status_name) values ('SUCCESS', '退款成功');

create table fx_order_status (
  status varchar(50) not null primary key,
  status_name varchar(50)
);
insert into fx_order_status (status, status_name) values ('WAIT_BUYER_PAY', '等待付款');
insert into fx_order_status (status, status_name) values ('WAIT_SELLER_SEND_GOODS', '已付款，待发货');
insert into fx_order_status (status, status_name) values ('WAIT_BUYER_CONFIRM_GOODS', '已付款，已发货');
insert into fx_order_status (status, status_name) values ('TRADE_FINISHED', '交易成功');
insert into fx_order_status (status, status_name) values ('TRADE_CLOSED', '交易关闭');
insert into fx_order_status (status, status_name) values ('WAIT_BUYER_CONFIRM_GOODS_ACOUNTED', '已付款（已分账），已发货');
insert into fx_order_status (status, status_name) values ('PAID_FORBID_CONSIGN', '已付款，禁止发货');
insert into fx_order_status (status, status_name) values ('PAY_ACOUNTED_GOODS_CONFIRM', '已分账发货成功');
insert into fx_order_status (status, status_name) values ('PAY_WAIT_ACOUNT_GOODS_CONFIRM', '已付款，确认收货');
insert into fx_order_status (status, status_name) values ('TRADE_REFUNDED', '已退款');
insert into fx_order_status (status, status_name) values ('TRADE_REFUNDING', '退款中');

create table zu_order_type (
  id integer not null primary key,
  name varchar(50)
);
insert into zu_order_type (id, name) values (1, '淘宝订单');
insert into zu_order_type (id, name) values (2, '分销订单');

-- Toolbar buttons of the picking documents, the order terminals and their order windows, for the grants.
insert into zu_buttons(from_class,from_name,button_code,button_name,state) values
  ('TfrmPicking','发货单','m_LBNewItem','添加明细',0),
  ('TfrmPicking','发货单','m_LBDelItem','删除明细',0),
  ('TfrmPicking','发货单','m_LBSave','保存',0),
  ('TfrmPicking','发货单','m_LBSend','发货并减库存',0),
  ('TfrmPicking','发货单','BL_Button','快递区域',0),
  ('TfrmPicking','发货单','m_LBPrint','打印',0),
  ('TfrmPicking','发货单','m_LBPreview','打印预览',0),
  ('TfrmPicking','发货单','m_LBReport','报表格式设置',0),
  ('TfrmPicking','发货单','m_LBTCol','表格列自定义',0),
  ('TfrmPicking','发货单','m_LBLogistics','打印快递',0),
  ('TfrmPicking','发货单','m_LBSetLogistics','快递格式设置',0),
  ('TfrmPicking','发货单','m_LBClose','关闭',0),
  ('TfrmFxPicking','分销发货单','m_LBNewItem','添加明细',0),
  ('TfrmFxPicking','分销发货单','m_LBDelItem','删除明细',0),
  ('TfrmFxPicking','分销发货单','m_LBSave','保存',0),
  ('TfrmFxPicking','分销发货单','m_LBSend','发货并减库存',0),
  ('TfrmFxPicking','分销发货单','BL_Button','快递区域',0),
  ('TfrmFxPicking','分销发货单','m_LBPrint','打印',0),
  ('TfrmFxPicking','分销发货单','m_LBPreview','打印预览',0),
  ('TfrmFxPicking','分销发货单','m_LBReport','报表格式设置',0),
  ('TfrmFxPicking','分销发货单','m_LBTCol','表格列自定义',0),
  ('TfrmFxPicking','分销发货单','m_LBLogistics','打印快递',0),
  ('TfrmFxPicking','分销发货单','m_LBSetLogistics','快递格式设置',0),
  ('TfrmFxPicking','分销发货单','m_LBClose','关闭',0),
  ('TfrmSell','销售发货终端','m_LBFind','查找',0),
  ('TfrmSell','销售发货终端','lbrefresh','刷新',0),
  ('TfrmSell','销售发货终端','m_LBNewPicking','生成拣货单',0),
  ('TfrmSell','销售发货终端','dxBarLargeButton1','批量拣货',0),
  ('TfrmSell','销售发货终端','lbexcel','导出Excel',0),
  ('TfrmSell','销售发货终端','m_LBPrint','打印',0),
  ('TfrmSell','销售发货终端','m_LBPreview','打印预览',0),
  ('TfrmSell','销售发货终端','m_LBReport','报表格式设置',0),
  ('TfrmSell','销售发货终端','m_LBTCol','表格列自定义',0),
  ('TfrmSell','销售发货终端','m_LBClose','关闭',0),
  ('TfrmFxSell','分销发货终端','m_LBFind','查找',0),
  ('TfrmFxSell','分销发货终端','lbrefresh','刷新',0),
  ('TfrmFxSell','分销发货终端','m_LBNewPicking','生成拣货单',0),
  ('TfrmFxSell','分销发货终端','dxBarLargeButton1','批量拣货',0),
  ('TfrmFxSell','分销发货终端','lbexcel','导出Excel',0),
  ('TfrmFxSell','分销发货终端','m_LBPrint','打印',0),
  ('TfrmFxSell','分销发货终端','m_LBPreview','打印预览',0),
  ('TfrmFxSell','分销发货终端','m_LBReport','报表格式设置',0),
  ('TfrmFxSell','分销发货终端','m_LBTCol','表格列自定义',0),
  ('TfrmFxSell','分销发货终端','m_LBClose','关闭',0),
  ('TfrmSellItem','销售订单','m_LBSave','保存',0),
  ('TfrmSellItem','销售订单','m_LBNewPicking','生成拣货单',0),
  ('TfrmSellItem','销售订单','m_LBPrint','打印',0),
  ('TfrmSellItem','销售订单','m_LBPreview','打印预览',0),
  ('TfrmSellItem','销售订单','m_LBReport','报表格式设置',0),
  ('TfrmSellItem','销售订单','m_LBTCol','表格列自定义',0),
  ('TfrmSellItem','销售订单','m_LBClose','关闭',0),
  ('TfrmFxSellItem','分销采购订单','m_LBSave','保存',0),
  ('TfrmFxSellItem','分销采购订单','m_LBNewPicking','生成拣货单',0),
  ('TfrmFxSellItem','分销采购订单','m_LBPrint','打印',0),
  ('TfrmFxSellItem','分销采购订单','m_LBPreview','打印预览',0),
  ('TfrmFxSellItem','分销采购订单','m_LBReport','报表格式设置',0),
  ('TfrmFxSellItem','分销采购订单','m_LBTCol','表格列自定义',0),
  ('TfrmFxSellItem','分销采购订单','m_LBClose','关闭',0);
