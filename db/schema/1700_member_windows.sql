-- Provinces of the member data: the platform's province codes (the national area codes).
create table tb_Province (
  province_id integer not null primary key,
  province_name varchar(50)
);
insert into tb_Province(province_id,province_name) values
  (110000,'北京'),(120000,'天津'),(130000,'河北省'),(140000,'山西省'),(150000,'内蒙古自治区'),
  (210000,'辽宁省'),(220000,'吉林省'),(230000,'黑龙江省'),(310000,'上海'),(320000,'江苏省'),
  (330000,'浙江省'),(340000,'安徽省'),(350000,'福建省'),(360000,'江西省'),(370000,'山东省'),
  (410000,'河南省'),(420000,'湖北省'),(430000,'湖南省'),(440000,'广东省'),(450000,'广西壮族自治区'),
  (460000,'海南省'),(500000,'重庆'),(510000,'四川省'),(520000,'贵州省'),(530000,'云南省'),
  (540000,'西藏自治区'),(610000,'陕西省'),(620000,'甘肃省'),(630000,'青海省'),(640000,'宁夏回族自治区'),
  (650000,'新疆维吾尔自治区'),(710000,'台湾省'),(810000,'香港特别行政区'),(820000,'澳门特别行政区');

-- Toolbar buttons of the shop-member, member-group and customer-profile windows that grants refer to.
insert into zu_buttons(from_class,from_name,button_code,button_name,state) values
  ('TfrmCrmMember','店铺会员管理','m_LBEdit','修改',0),
  ('TfrmCrmMember','店铺会员管理','m_LBDel','删除',0),
  ('TfrmCrmMember','店铺会员管理','m_LBFind','查找',0),
  ('TfrmCrmMember','店铺会员管理','m_LBRefresh','刷新',0),
  ('TfrmCrmMember','店铺会员管理','m_LBExcel','导出Excel',0),
  ('TfrmCrmMember','店铺会员管理','m_LBPrint','打印',0),
  ('TfrmCrmMember','店铺会员管理','m_LBPreview','打印预览',0),
  ('TfrmCrmMember','店铺会员管理','m_LBTCol','表格列自定义',0),
  ('TfrmCrmMember','店铺会员管理','m_LBClose','关闭',0),
  ('TfrmTBGroup','会员分组定义','m_LBNew','新增',0),
  ('TfrmTBGroup','会员分组定义','m_LBEdit','修改',0),
  ('TfrmTBGroup','会员分组定义','m_LBDel','删除',0),
  ('TfrmTBGroup','会员分组定义','m_LBRefresh','刷新',0),
  ('TfrmTBGroup','会员分组定义','m_LBExcel','导出Excel',0),
  ('TfrmTBGroup','会员分组定义','m_LBPrint','打印',0),
  ('TfrmTBGroup','会员分组定义','m_LBPreview','打印预览',0),
  ('TfrmTBGroup','会员分组定义','m_LBTCol','表格列自定义',0),
  ('TfrmTBGroup','会员分组定义','m_LBClose','关闭',0),
  ('TfrmClient','客户资信管理','lbrefresh','刷新',0),
  ('TfrmClient','客户资信管理','lbexcel','导出Excel',0),
  ('TfrmClient','客户资信管理','lbprint','打印',0),
  ('TfrmClient','客户资信管理','lbpreview','打印预览',0),
  ('TfrmClient','客户资信管理','lbcoldef','表格列自定义',0),
  ('TfrmClient','客户资信管理','lbexit','关闭',0);
