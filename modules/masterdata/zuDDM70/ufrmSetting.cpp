/*
 * Describes the settings table zu_setting to the generic list window and registers that window by
 * class name. The values are edited in the grid and saved from the toolbar; there is no edit
 * dialog, so the description has no editors and the class overrides no createDialog().
 */
#include "modules/masterdata/zuDDM70/ufrmSetting.h"

#include "framework/ClassRegistry.h"

namespace {
const WindowClassRegistration registration(QStringLiteral("TfrmSetting"), [] { return new TfrmSetting; },
                                           QStringLiteral("系统参数设置"));
}

TfrmSetting::TfrmSetting(QWidget *parent)
    : MasterListWindow(masterDescription(), parent)
{
}

MasterDescription TfrmSetting::masterDescription()
{
    MasterDescription d;
    d.formName = QStringLiteral("frmSetting");
    d.caption = QStringLiteral("系统参数设置");
    d.table = QStringLiteral("zu_setting");
    d.keyField = QStringLiteral("si_id");
    // Settings with another state, or with a null one, are not listed and so cannot be edited
    // here.
    d.listSql = QStringLiteral("select * from zu_setting where state=0");
    // The last flag makes si_cur the one editable column; code and name are for reading.
    d.columns = {{QStringLiteral("编码"), QStringLiteral("si_id"), 60},
                 {QStringLiteral("参数名称"), QStringLiteral("si_name"), 200},
                 {QStringLiteral("参数值"), QStringLiteral("si_cur"), 300, {}, false, true}};
    d.countNoun = QStringLiteral("系统参数");
    d.searchHint = QStringLiteral("例如：参数名称　等");
    // The toolbar has a save button but none for new, edit or delete, in line with a fixed set of
    // rows.
    d.toolbar = {QStringLiteral("m_LBSave"),  QStringLiteral("m_LBRefresh"), QStringLiteral("m_LBExcel"),
                 QStringLiteral("m_LBPrint"), QStringLiteral("m_LBPreview"), QStringLiteral("m_LBTCol"),
                 QStringLiteral("m_LBClose")};
    // Rows are seeded by the database: the window changes values only, of the rows it shows.
    d.insertColumns = {QStringLiteral("si_id")};
    d.updateColumns = {QStringLiteral("si_cur")};
    return d;
}
