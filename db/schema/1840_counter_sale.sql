-- The payment ways the counter sale records its payments by (zu_sales_pay.pay_id); a reference
-- list that the installation may extend.
create table zu_pay (
  pay_id integer not null primary key,
  pay_name varchar(50)
);
insert into zu_pay(pay_id,pay_name) values (1,'现金');
insert into zu_pay(pay_id,pay_name) values (2,'银行卡');

-- Toolbar buttons of the counter-sale window that grants refer to.
insert into zu_buttons(from_class,from_name,button_code,button_name,state) values
  ('TfrmPos','Pos销售','m_LBNew','新建',0),
  ('TfrmPos','Pos销售','m_LBNewItem','添加明细',0),
  ('TfrmPos','Pos销售','m_LBDelItem','删除明细',0),
  ('TfrmPos','Pos销售','m_LBSave','保存并结算',0),
  ('TfrmPos','Pos销售','m_LBPrint','打印',0),
  ('TfrmPos','Pos销售','m_LBPreview','打印预览',0),
  ('TfrmPos','Pos销售','m_LBReport','报表格式设置',0),
  ('TfrmPos','Pos销售','m_LBTCol','表格列自定义',0),
  ('TfrmPos','Pos销售','m_LBClose','关闭',0);
