-- Pick, search and edit dialogs work for whoever may use the window that opens them: their own
-- buttons are not granted apart, so the grant editor no longer offers them. The grant rows that
-- name them stay; nothing reads them.
delete from zu_buttons where from_class in (
  'TfrmGoodsSelected', 'TfrmCommoditySelected', 'TfrmSupplierSelected', 'TfrmVipCardSelected',
  'TfrmItemSelected', 'TfrmSkuSelected', 'TfrmFxProductSelect',
  'TfrmBtypeSelected', 'TfrmSettleSelected', 'TfrmVoucherSelected',
  'TfrmGoodsFind', 'TfrmCommodityFind', 'TfrmSupplierFind', 'TfrmVipCardFind', 'TfrmItemFind',
  'TfrmSkuFind', 'TfrmFxProductFind', 'TfrmFxCooperationFind', 'TfrmTake_ItemFind', 'TfrmListingFind',
  'TfrmGoodsEdit', 'TfrmSupplierEdit', 'TfrmGroupCommodityEdit', 'TfrmSubCommodityEdit');

-- An installation whose client made a command of every window class also holds commands of
-- dialogs that only other windows open (with what those windows hand them). They are taken out of
-- use, which hides their menu items; no menu row is deleted and no other command is touched.
update zu_command set state = 1
  where coalesce(command_type, 0) = 0 and lower(from_class) in (
  'tfrmgoodsselected', 'tfrmcommodityselected', 'tfrmsupplierselected', 'tfrmvipcardselected',
  'tfrmgoodsfind', 'tfrmcommodityfind', 'tfrmsupplierfind', 'tfrmvipcardfind', 'tfrmitemfind',
  'tfrmskufind', 'tfrmfxproductfind', 'tfrmfxcooperationfind', 'tfrmtake_itemfind',
  'tfrmcrmmemberfind', 'tfrmgroupcommodityedit', 'tfrmsubcommodityedit');
