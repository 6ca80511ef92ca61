-- Stock documents (adjustments, transfers, assembly), stocktaking and price adjustments.

-- Stock adjustments: a signed quantity per commodity in one storage. take_id and stock_type 1 mark
-- one generated from the differences of a stocktaking batch.
create table zu_adjust_stock_master (
  adjust_stock_id varchar(20) not null primary key,
  storage_id integer,
  take_id varchar(20),
  stock_money numeric(18,4) default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  adjust_stock_state integer default 0,
  memo varchar(100),
  stock_type integer
);
create index ix_zu_adjust_stock_master_input on zu_adjust_stock_master(input_time);
create index ix_zu_adjust_stock_master_take on zu_adjust_stock_master(take_id);

-- A commodity stands at most once in an adjustment (the window refuses a second row).
create table zu_adjust_stock_detail (
  adjust_stock_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20) not null,
  stock_num numeric(18,4) default 0,
  stock numeric(18,4),
  cost_price numeric(18,4) default 0,
  sales_price numeric(18,4) default 0,
  primary key (adjust_stock_id, commodity_code)
);
create index ix_zu_adjust_stock_detail_commodity on zu_adjust_stock_detail(commodity_code);

-- Transfers from output_storage to input_storage (which may be the same storage).
create table zu_allot_master (
  allot_id varchar(20) not null primary key,
  input_storage integer,
  output_storage integer,
  allot_money numeric(18,4) default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  allot_state integer default 0,
  memo varchar(100)
);
create index ix_zu_allot_master_input on zu_allot_master(input_time);
create table zu_allot_detail (
  allot_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20) not null,
  allot_num numeric(18,4) default 0,
  cost_price numeric(18,4) default 0,
  sales_price numeric(18,4) default 0,
  primary key (allot_id, commodity_code)
);
create index ix_zu_allot_detail_commodity on zu_allot_detail(commodity_code);

-- Assembly: compose_num of the composite built from its sub-materials (negative: taken apart).
create table zu_compose_master (
  compose_id varchar(20) not null primary key,
  commodity_code varchar(20),
  compose_num numeric(18,4),
  compose_cost numeric(18,4),
  compose_price numeric(18,4),
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  compose_state integer default 0,
  memo varchar(100)
);
create index ix_zu_compose_master_input on zu_compose_master(input_time);
create table zu_compose_detail (
  compose_id varchar(20) not null,
  sub_commodity_code varchar(20) not null,
  sub_num numeric(18,4) default 0,
  cost_price numeric(18,4) default 0,
  sales_price numeric(18,4) default 0,
  primary key (compose_id, sub_commodity_code)
);
create index ix_zu_compose_detail_sub on zu_compose_detail(sub_commodity_code);

-- The storage that assembly builds in and takes apart from, kept when an installation lacks it.
insert into zu_storage (storage_id, storage_name, storage_type)
  select 6, '组装仓库', 0 where not exists (select 1 from zu_storage where storage_id = 6);

-- The book stock of every storage at the freeze of a batch, and what its collected sheets counted.
create table zu_take_stock_item (
  take_id varchar(20) not null,
  storage_id integer not null,
  commodity_code varchar(20) not null,
  stock_num numeric(18,4) default 0,
  stock_cmoney numeric(18,4) default 0,
  stock_smoney numeric(18,4) default 0,
  check_num numeric(18,4) default 0,
  check_cmoney numeric(18,4) default 0,
  check_smoney numeric(18,4) default 0,
  isadjust integer default 0,
  primary key (take_id, storage_id, commodity_code)
);

-- Count sheets: check_state 0 not collected, 1 collected. One commodity may stand on several rows.
create table zu_check_master (
  check_id varchar(20) not null primary key,
  take_id varchar(20),
  area_id varchar(50),
  storage_id integer,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  check_state integer default 0
);
create index ix_zu_check_master_take on zu_check_master(take_id, storage_id);
create table zu_check_detail (
  check_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20),
  check_num numeric(18,4) default 0,
  check_cmoney numeric(18,4) default 0,
  check_smoney numeric(18,4) default 0
);
create index ix_zu_check_detail_id on zu_check_detail(check_id, seq);
create index ix_zu_check_detail_commodity on zu_check_detail(commodity_code);

-- Price adjustments: the old and the new price of each commodity (or main goods item).
create table zu_adjust_cprice_master (
  adjust_cprice_id varchar(20) not null primary key,
  adjust_cprice_state integer default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  memo varchar(100)
);
create index ix_zu_adjust_cprice_master_input on zu_adjust_cprice_master(input_time);
create table zu_adjust_cprice_detail (
  adjust_cprice_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20),
  cost_price numeric(18,4),
  newcost_price numeric(18,4)
);
create index ix_zu_adjust_cprice_detail_id on zu_adjust_cprice_detail(adjust_cprice_id, seq);
create index ix_zu_adjust_cprice_detail_code on zu_adjust_cprice_detail(commodity_code);

create table zu_adjust_sprice_master (
  adjust_sprice_id varchar(20) not null primary key,
  adjust_sprice_state integer default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  memo varchar(100)
);
create index ix_zu_adjust_sprice_master_input on zu_adjust_sprice_master(input_time);
create table zu_adjust_sprice_detail (
  adjust_sprice_id varchar(20) not null,
  seq integer,
  commodity_code varchar(20),
  sales_price numeric(18,4),
  newsales_price numeric(18,4)
);
create index ix_zu_adjust_sprice_detail_id on zu_adjust_sprice_detail(adjust_sprice_id, seq);
create index ix_zu_adjust_sprice_detail_code on zu_adjust_sprice_detail(commodity_code);

create table zu_adjust_price_master (
  adjust_price_id varchar(20) not null primary key,
  adjust_price_state integer default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  memo varchar(100)
);
create index ix_zu_adjust_price_master_input on zu_adjust_price_master(input_time);
create table zu_adjust_price_detail (
  adjust_price_id varchar(20) not null,
  seq integer,
  goods_code varchar(20),
  price numeric(18,4),
  newsales_price numeric(18,4)
);
create index ix_zu_adjust_price_detail_id on zu_adjust_price_detail(adjust_price_id, seq);
create index ix_zu_adjust_price_detail_code on zu_adjust_price_detail(goods_code);

create table zu_adjust_cost_master (
  adjust_cost_id varchar(20) not null primary key,
  adjust_cost_state integer default 0,
  input_ren varchar(10),
  input_time {{TIMESTAMP}},
  audit_ren varchar(10),
  audit_time {{TIMESTAMP}},
  memo varchar(100)
);
create index ix_zu_adjust_cost_master_input on zu_adjust_cost_master(input_time);
create table zu_adjust_cost_detail (
  adjust_cost_id varchar(20) not null,
  seq integer,
  goods_code varchar(20),
  cost numeric(18,4),
  newcost_price numeric(18,4)
);
create index ix_zu_adjust_cost_detail_id on zu_adjust_cost_detail(adjust_cost_id, seq);
create index ix_zu_adjust_cost_detail_code on zu_adjust_cost_detail(goods_code);

-- Toolbar buttons of these windows that grants refer to.
insert into zu_buttons(from_class,from_name,button_code,button_name,state) values
  ('TfrmAdjust_Stock','库存调整单','m_LBNew','新建',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBNewItem','添加明细',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBDelItem','删除明细',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBSave','保存',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBAudit','审核',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBCancel','取消',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBPrint','打印',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBPreview','打印预览',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_Stock','库存调整单','m_LBClose','关闭',0),
  ('TfrmAdjust_StockList','库存调整单报表','m_LBSelected','选择好了',0),
  ('TfrmAdjust_StockList','库存调整单报表','m_LBFind','查找',0),
  ('TfrmAdjust_StockList','库存调整单报表','m_LBPrint','打印',0),
  ('TfrmAdjust_StockList','库存调整单报表','m_LBPreview','打印预览',0),
  ('TfrmAdjust_StockList','库存调整单报表','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_StockList','库存调整单报表','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_StockList','库存调整单报表','m_LBClose','关闭',0),
  ('TfrmAllot','仓库调拨单','m_LBNew','新建',0),
  ('TfrmAllot','仓库调拨单','m_LBNewItem','添加明细',0),
  ('TfrmAllot','仓库调拨单','m_LBDelItem','删除明细',0),
  ('TfrmAllot','仓库调拨单','m_LBSave','保存',0),
  ('TfrmAllot','仓库调拨单','m_LBAudit','审核',0),
  ('TfrmAllot','仓库调拨单','m_LBCancel','取消',0),
  ('TfrmAllot','仓库调拨单','m_LBPrint','打印',0),
  ('TfrmAllot','仓库调拨单','m_LBPreview','打印预览',0),
  ('TfrmAllot','仓库调拨单','m_LBReport','报表格式设置',0),
  ('TfrmAllot','仓库调拨单','m_LBTCol','表格列自定义',0),
  ('TfrmAllot','仓库调拨单','m_LBClose','关闭',0),
  ('TfrmAllotList','仓库调拨单报表','m_LBSelected','选择好了',0),
  ('TfrmAllotList','仓库调拨单报表','m_LBFind','查找',0),
  ('TfrmAllotList','仓库调拨单报表','m_LBPrint','打印',0),
  ('TfrmAllotList','仓库调拨单报表','m_LBPreview','打印预览',0),
  ('TfrmAllotList','仓库调拨单报表','m_LBReport','报表格式设置',0),
  ('TfrmAllotList','仓库调拨单报表','m_LBTCol','表格列自定义',0),
  ('TfrmAllotList','仓库调拨单报表','m_LBClose','关闭',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBNew','新建',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBNewItem','添加明细',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBDelItem','删除明细',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBSave','保存',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBAudit','审核',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBCancel','取消',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBPrint','打印',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBPreview','打印预览',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_cPrice','进价调整单','m_LBClose','关闭',0),
  ('TfrmAdjust_cPriceList','进价调整单报表','m_LBSelected','选择好了',0),
  ('TfrmAdjust_cPriceList','进价调整单报表','m_LBFind','查找',0),
  ('TfrmAdjust_cPriceList','进价调整单报表','m_LBPrint','打印',0),
  ('TfrmAdjust_cPriceList','进价调整单报表','m_LBPreview','打印预览',0),
  ('TfrmAdjust_cPriceList','进价调整单报表','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_cPriceList','进价调整单报表','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_cPriceList','进价调整单报表','m_LBClose','关闭',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBNew','新建',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBNewItem','添加明细',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBDelItem','删除明细',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBSave','保存',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBAudit','审核',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBCancel','取消',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBPrint','打印',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBPreview','打印预览',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_sPrice','售价调整单','m_LBClose','关闭',0),
  ('TfrmAdjust_sPriceList','售价调整单报表','m_LBSelected','选择好了',0),
  ('TfrmAdjust_sPriceList','售价调整单报表','m_LBFind','查找',0),
  ('TfrmAdjust_sPriceList','售价调整单报表','m_LBPrint','打印',0),
  ('TfrmAdjust_sPriceList','售价调整单报表','m_LBPreview','打印预览',0),
  ('TfrmAdjust_sPriceList','售价调整单报表','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_sPriceList','售价调整单报表','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_sPriceList','售价调整单报表','m_LBClose','关闭',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBNew','新建',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBNewItem','添加明细',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBDelItem','删除明细',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBSave','保存',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBAudit','审核',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBCancel','取消',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBPrint','打印',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBPreview','打印预览',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_Price','主商品售价调整单','m_LBClose','关闭',0),
  ('TfrmAdjust_PriceList','主商品售价调整单报表','m_LBSelected','选择好了',0),
  ('TfrmAdjust_PriceList','主商品售价调整单报表','m_LBFind','查找',0),
  ('TfrmAdjust_PriceList','主商品售价调整单报表','m_LBPrint','打印',0),
  ('TfrmAdjust_PriceList','主商品售价调整单报表','m_LBPreview','打印预览',0),
  ('TfrmAdjust_PriceList','主商品售价调整单报表','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_PriceList','主商品售价调整单报表','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_PriceList','主商品售价调整单报表','m_LBClose','关闭',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBNew','新建',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBNewItem','添加明细',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBDelItem','删除明细',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBSave','保存',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBAudit','审核',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBCancel','取消',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBPrint','打印',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBPreview','打印预览',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_Cost','主商品进价调整单','m_LBClose','关闭',0),
  ('TfrmAdjust_CostList','主商品进价调整单报表','m_LBSelected','选择好了',0),
  ('TfrmAdjust_CostList','主商品进价调整单报表','m_LBFind','查找',0),
  ('TfrmAdjust_CostList','主商品进价调整单报表','m_LBPrint','打印',0),
  ('TfrmAdjust_CostList','主商品进价调整单报表','m_LBPreview','打印预览',0),
  ('TfrmAdjust_CostList','主商品进价调整单报表','m_LBReport','报表格式设置',0),
  ('TfrmAdjust_CostList','主商品进价调整单报表','m_LBTCol','表格列自定义',0),
  ('TfrmAdjust_CostList','主商品进价调整单报表','m_LBClose','关闭',0),
  ('TfrmCompose','产品组装/拆解','m_LBNew','新建',0),
  ('TfrmCompose','产品组装/拆解','m_LBSave','保存',0),
  ('TfrmCompose','产品组装/拆解','m_LBAudit','审核',0),
  ('TfrmCompose','产品组装/拆解','m_LBCancel','取消',0),
  ('TfrmCompose','产品组装/拆解','m_LBPrint','打印',0),
  ('TfrmCompose','产品组装/拆解','m_LBPreview','打印预览',0),
  ('TfrmCompose','产品组装/拆解','m_LBReport','报表格式设置',0),
  ('TfrmCompose','产品组装/拆解','m_LBTCol','表格列自定义',0),
  ('TfrmCompose','产品组装/拆解','m_LBClose','关闭',0),
  ('TfrmComposeList','产品组装/拆解单报表','m_LBSelected','选择好了',0),
  ('TfrmComposeList','产品组装/拆解单报表','m_LBFind','查找',0),
  ('TfrmComposeList','产品组装/拆解单报表','m_LBPrint','打印',0),
  ('TfrmComposeList','产品组装/拆解单报表','m_LBPreview','打印预览',0),
  ('TfrmComposeList','产品组装/拆解单报表','m_LBReport','报表格式设置',0),
  ('TfrmComposeList','产品组装/拆解单报表','m_LBTCol','表格列自定义',0),
  ('TfrmComposeList','产品组装/拆解单报表','m_LBClose','关闭',0),
  ('TfrmCheck','盘点单录入','m_LBNew','新建',0),
  ('TfrmCheck','盘点单录入','m_LBNewItem','添加明细',0),
  ('TfrmCheck','盘点单录入','m_LBDelItem','删除明细',0),
  ('TfrmCheck','盘点单录入','m_LBSave','保存',0),
  ('TfrmCheck','盘点单录入','m_LBPrint','打印',0),
  ('TfrmCheck','盘点单录入','m_LBPreview','打印预览',0),
  ('TfrmCheck','盘点单录入','m_LBReport','报表格式设置',0),
  ('TfrmCheck','盘点单录入','m_LBTCol','表格列自定义',0),
  ('TfrmCheck','盘点单录入','m_LBClose','关闭',0),
  ('TfrmCheckList','盘点表报表','m_LBNew','新增',0),
  ('TfrmCheckList','盘点表报表','m_LBEdit','修改',0),
  ('TfrmCheckList','盘点表报表','m_LBFind','查找',0),
  ('TfrmCheckList','盘点表报表','m_LBRefresh','刷新',0),
  ('TfrmCheckList','盘点表报表','m_LBSelectAll','全选',0),
  ('TfrmCheckList','盘点表报表','m_LBCollect','汇总',0),
  ('TfrmCheckList','盘点表报表','m_LBExcel','导出Excel',0),
  ('TfrmCheckList','盘点表报表','m_LBPrint','打印',0),
  ('TfrmCheckList','盘点表报表','m_LBPreview','打印预览',0),
  ('TfrmCheckList','盘点表报表','m_LBReport','报表格式设置',0),
  ('TfrmCheckList','盘点表报表','m_LBTCol','表格列自定义',0),
  ('TfrmCheckList','盘点表报表','m_LBClose','关闭',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBNew','新增',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBEdit','修改',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBDel','删除',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBNewTake','冻结商品库存',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBNewTakeClose','结束盘点',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBRefresh','刷新',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBExcel','导出Excel',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBPrint','打印',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBPreview','打印预览',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBTCol','表格列自定义',0),
  ('TfrmTake_Stock','生成盘点批次','m_LBClose','关闭',0),
  ('TfrmTake_StockItem','盘店报表','m_LBFind','查找',0),
  ('TfrmTake_StockItem','盘店报表','m_LBExcel','导出Excel',0),
  ('TfrmTake_StockItem','盘店报表','m_LBPrint','打印',0),
  ('TfrmTake_StockItem','盘店报表','m_LBPreview','打印预览',0),
  ('TfrmTake_StockItem','盘店报表','m_LBTCol','表格列自定义',0),
  ('TfrmTake_StockItem','盘店报表','m_LBClose','关闭',0);
