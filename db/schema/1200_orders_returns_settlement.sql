-- Purchase orders, returns to suppliers, supplier settlements and payments, cash-journal vouchers
-- and their items. Money and quantities are numeric(18,4); the audits keep them rounded to 4 places.

create table zu_order_master (
  order_id varchar(20) not null primary key,
  purch_id varchar(20),
  supplier_code varchar(10),
  storage_id integer,
  jbren varchar(10),
  order_money numeric(18,4) default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  order_state integer default 0,
  memo varchar(100)
);
create index ix_zu_order_master_state on zu_order_master(order_state);

create table zu_order_detail (
  order_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20) not null,
  order_num numeric(18,4) default 0,
  cost_price numeric(18,4) default 0,
  sales_price numeric(18,4) default 0,
  primary key (order_id, commodity_code)
);

create table zu_reject_master (
  reject_id varchar(20) not null primary key,
  supplier_code varchar(10),
  storage_id integer,
  reject_money numeric(18,4) default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  reject_state integer default 0,
  memo varchar(100)
);
create index ix_zu_reject_master_supplier on zu_reject_master(supplier_code, reject_state);

create table zu_reject_detail (
  reject_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20) not null,
  reject_num numeric(18,4) default 0,
  cost_price numeric(18,4) default 0,
  sales_price numeric(18,4) default 0,
  primary key (reject_id, commodity_code)
);

-- The receipts' settlement picker looks for a supplier's audited receipts.
create index ix_zu_purch_master_state on zu_purch_master(supplier_code, purch_state);

create table zu_settle_master (
  settle_id varchar(20) not null primary key,
  supplier_code varchar(10),
  settle_money numeric(18,4) default 0,
  outlay_money numeric(18,4) default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  settle_state integer default 0,
  memo varchar(100)
);
create index ix_zu_settle_master_supplier on zu_settle_master(supplier_code, settle_state);

-- voucher_type 1: purchase receipt, 2: return to supplier (its money negative).
create table zu_settle_detail (
  settle_id varchar(20) not null,
  voucher_id varchar(20) not null,
  voucher_type integer not null,
  voucher_money numeric(18,4) default 0,
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  primary key (settle_id, voucher_id, voucher_type)
);
create index ix_zu_settle_detail_voucher on zu_settle_detail(voucher_id);

-- The fees charged against the supplier: one row per income and expense item.
create table zu_outlay_detail (
  settle_id varchar(20) not null,
  outlay_id integer not null,
  outlay_money numeric(18,4) default 0,
  primary key (settle_id, outlay_id)
);

create table zu_pay_master (
  pay_id varchar(20) not null primary key,
  supplier_code varchar(10),
  receive_ren varchar(50),
  receive_money numeric(18,4) default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  pay_state integer default 0,
  memo varchar(100)
);

create table zu_pay_detail (
  pay_id varchar(20) not null,
  settle_id varchar(20) not null,
  primary key (pay_id, settle_id)
);
create index ix_zu_pay_detail_settle on zu_pay_detail(settle_id);

-- Income and expense items of the cash journal. Nothing in the system writes them: they are
-- kept in the database.
create table zu_btype (
  btype_id varchar(10) not null primary key,
  btype_name varchar(50)
);

create table zu_record_proof_master (
  proof_id varchar(20) not null primary key,
  workdate date,
  proof_money numeric(18,4) default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  proof_state integer default 0
);

-- seq is the row's position in the voucher when saved: rows left empty leave gaps.
create table zu_record_proof_detail (
  proof_id varchar(20) not null,
  seq integer not null,
  btype_id varchar(10) not null,
  debit_money numeric(18,4) default 0,
  lender_money numeric(18,4) default 0,
  memo varchar(200),
  primary key (proof_id, seq, btype_id)
);

-- Toolbar buttons of these windows that grants refer to.
insert into zu_buttons(from_class,from_name,button_code,button_name,state) values
  ('TfrmOrder','采购订单','m_LBNew','新建',0),
  ('TfrmOrder','采购订单','m_LBNewItem','添加明细',0),
  ('TfrmOrder','采购订单','m_LBDelItem','删除明细',0),
  ('TfrmOrder','采购订单','m_LBSave','保存',0),
  ('TfrmOrder','采购订单','m_LBAudit','审核',0),
  ('TfrmOrder','采购订单','m_LBCancel','取消',0),
  ('TfrmOrder','采购订单','m_LBPrint','打印',0),
  ('TfrmOrder','采购订单','m_LBPreview','打印预览',0),
  ('TfrmOrder','采购订单','m_LBReport','报表格式设置',0),
  ('TfrmOrder','采购订单','m_LBTCol','表格列自定义',0),
  ('TfrmOrder','采购订单','m_LBClose','关闭',0),
  ('TfrmOrderList','采购订单报表','m_LBSelected','选择好了',0),
  ('TfrmOrderList','采购订单报表','m_LBFind','查找',0),
  ('TfrmOrderList','采购订单报表','m_LBPrint','打印',0),
  ('TfrmOrderList','采购订单报表','m_LBPreview','打印预览',0),
  ('TfrmOrderList','采购订单报表','m_LBReport','报表格式设置',0),
  ('TfrmOrderList','采购订单报表','m_LBTCol','表格列自定义',0),
  ('TfrmOrderList','采购订单报表','m_LBClose','关闭',0),
  ('TfrmReject','供应商退货单','m_LBNew','新建',0),
  ('TfrmReject','供应商退货单','m_LBNewItem','添加明细',0),
  ('TfrmReject','供应商退货单','m_LBDelItem','删除明细',0),
  ('TfrmReject','供应商退货单','m_LBSave','保存',0),
  ('TfrmReject','供应商退货单','m_LBAudit','审核',0),
  ('TfrmReject','供应商退货单','m_LBCancel','取消',0),
  ('TfrmReject','供应商退货单','m_LBPrint','打印',0),
  ('TfrmReject','供应商退货单','m_LBPreview','打印预览',0),
  ('TfrmReject','供应商退货单','m_LBReport','报表格式设置',0),
  ('TfrmReject','供应商退货单','m_LBTCol','表格列自定义',0),
  ('TfrmReject','供应商退货单','m_LBClose','关闭',0),
  ('TfrmRejectList','供应商退货单报表','m_LBSelected','选择好了',0),
  ('TfrmRejectList','供应商退货单报表','m_LBFind','查找',0),
  ('TfrmRejectList','供应商退货单报表','m_LBPrint','打印',0),
  ('TfrmRejectList','供应商退货单报表','m_LBPreview','打印预览',0),
  ('TfrmRejectList','供应商退货单报表','m_LBReport','报表格式设置',0),
  ('TfrmRejectList','供应商退货单报表','m_LBTCol','表格列自定义',0),
  ('TfrmRejectList','供应商退货单报表','m_LBClose','关闭',0),
  ('TfrmSettle','供应商结算单','m_LBNew','新建',0),
  ('TfrmSettle','供应商结算单','m_LBNewItem','添加明细',0),
  ('TfrmSettle','供应商结算单','m_LBDelItem','删除明细',0),
  ('TfrmSettle','供应商结算单','m_LBSave','保存',0),
  ('TfrmSettle','供应商结算单','m_LBAudit','审核',0),
  ('TfrmSettle','供应商结算单','m_LBCancel','取消',0),
  ('TfrmSettle','供应商结算单','m_LBPrint','打印',0),
  ('TfrmSettle','供应商结算单','m_LBPreview','打印预览',0),
  ('TfrmSettle','供应商结算单','m_LBReport','报表格式设置',0),
  ('TfrmSettle','供应商结算单','m_LBTCol','表格列自定义',0),
  ('TfrmSettle','供应商结算单','m_LBClose','关闭',0),
  ('TfrmSettleList','结算单报表','m_LBFind','查找',0),
  ('TfrmSettleList','结算单报表','m_LBPrint','打印',0),
  ('TfrmSettleList','结算单报表','m_LBPreview','打印预览',0),
  ('TfrmSettleList','结算单报表','m_LBReport','报表格式设置',0),
  ('TfrmSettleList','结算单报表','m_LBTCol','表格列自定义',0),
  ('TfrmSettleList','结算单报表','m_LBClose','关闭',0),
  ('TfrmVoucherSelected','选择单据','m_LBSelected','选择好了',0),
  ('TfrmVoucherSelected','选择单据','m_LBExcel','导出Excel',0),
  ('TfrmVoucherSelected','选择单据','m_LBPrint','打印',0),
  ('TfrmVoucherSelected','选择单据','m_LBPreview','打印预览',0),
  ('TfrmVoucherSelected','选择单据','m_LBTCol','表格列自定义',0),
  ('TfrmVoucherSelected','选择单据','m_LBClose','关闭',0),
  ('TfrmPay','付款单','m_LBNew','新建',0),
  ('TfrmPay','付款单','m_LBNewItem','添加明细',0),
  ('TfrmPay','付款单','m_LBDelItem','删除明细',0),
  ('TfrmPay','付款单','m_LBSave','保存',0),
  ('TfrmPay','付款单','m_LBAudit','审核付款',0),
  ('TfrmPay','付款单','m_LBCancel','取消',0),
  ('TfrmPay','付款单','m_LBPrint','打印',0),
  ('TfrmPay','付款单','m_LBPreview','打印预览',0),
  ('TfrmPay','付款单','m_LBReport','报表格式设置',0),
  ('TfrmPay','付款单','m_LBTCol','表格列自定义',0),
  ('TfrmPay','付款单','m_LBClose','关闭',0),
  ('TfrmPayList','付款单报表','m_LBFind','查找',0),
  ('TfrmPayList','付款单报表','m_LBPrint','打印',0),
  ('TfrmPayList','付款单报表','m_LBPreview','打印预览',0),
  ('TfrmPayList','付款单报表','m_LBReport','报表格式设置',0),
  ('TfrmPayList','付款单报表','m_LBTCol','表格列自定义',0),
  ('TfrmPayList','付款单报表','m_LBClose','关闭',0),
  ('TfrmSettleSelected','选择结算单','m_LBSelected','选择好了',0),
  ('TfrmSettleSelected','选择结算单','m_LBExcel','导出Excel',0),
  ('TfrmSettleSelected','选择结算单','m_LBPrint','打印',0),
  ('TfrmSettleSelected','选择结算单','m_LBPreview','打印预览',0),
  ('TfrmSettleSelected','选择结算单','m_LBTCol','表格列自定义',0),
  ('TfrmSettleSelected','选择结算单','m_LBClose','关闭',0),
  ('TfrmProof','资金流水凭证','m_LBNew','新建',0),
  ('TfrmProof','资金流水凭证','m_LBNewItem','添加明细',0),
  ('TfrmProof','资金流水凭证','m_LBSave','保存',0),
  ('TfrmProof','资金流水凭证','m_LBAudit','审核',0),
  ('TfrmProof','资金流水凭证','m_LBCancel','取消',0),
  ('TfrmProof','资金流水凭证','m_LBPrint','打印',0),
  ('TfrmProof','资金流水凭证','m_LBPreview','打印预览',0),
  ('TfrmProof','资金流水凭证','m_LBReport','报表格式设置',0),
  ('TfrmProof','资金流水凭证','m_LBClose','关闭',0),
  ('TfrmProofList','资金流水凭证报表','m_LBFind','查找',0),
  ('TfrmProofList','资金流水凭证报表','m_LBPrint','打印',0),
  ('TfrmProofList','资金流水凭证报表','m_LBPreview','打印预览',0),
  ('TfrmProofList','资金流水凭证报表','m_LBReport','报表格式设置',0),
  ('TfrmProofList','资金流水凭证报表','m_LBTCol','表格列自定义',0),
  ('TfrmProofList','资金流水凭证报表','m_LBClose','关闭',0),
  ('TfrmBtypeSelected','选择收支项目','m_LBSelected','选择好了',0),
  ('TfrmBtypeSelected','选择收支项目','m_LBFind','查找',0),
  ('TfrmBtypeSelected','选择收支项目','m_LBExcel','导出Excel',0),
  ('TfrmBtypeSelected','选择收支项目','m_LBPrint','打印',0),
  ('TfrmBtypeSelected','选择收支项目','m_LBPreview','打印预览',0),
  ('TfrmBtypeSelected','选择收支项目','m_LBTCol','表格列自定义',0),
  ('TfrmBtypeSelected','选择收支项目','m_LBClose','关闭',0);
