// The window classes of zuPowerD70, registered while the package is loaded.
#include "framework/ClassRegistry.h"
#include "modules/admin/ufrmEmp.h"
#include "modules/admin/ufrmEmpPower.h"
#include "modules/admin/ufrmNav.h"
#include "modules/admin/ufrmRolePower.h"

namespace {
// Constructing these objects does the registering, and nothing in this file uses them afterwards.
// This class name is also the one NavReach::navClass looks up in zu_command, so the two have to be
// changed together, along with the stored from_class values.
const WindowClassRegistration nav(
    QStringLiteral("TfrmNav"), [] { return new TfrmNav; }, QStringLiteral("系统菜单定义"));
const WindowClassRegistration emp(
    QStringLiteral("TfrmEmp"), [] { return new TfrmEmp; }, QStringLiteral("用户管理"));
const WindowClassRegistration rolePower(
    QStringLiteral("TfrmRolePower"), [] { return new TfrmRolePower; }, QStringLiteral("角色权限"));
const WindowClassRegistration empPower(
    QStringLiteral("TfrmEmpPower"), [] { return new TfrmEmpPower; }, QStringLiteral("操作员权限"));
} // namespace
