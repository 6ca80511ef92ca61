#pragma once

#include "framework/zubase_global.h"

#include <QString>
#include <QtPlugin>

// The host's show entry of a module window. The window's lifetime is never tied to this
// interface: a modal window is freed by myShowWin itself, a non-modal one frees itself on close.
// Reach it from a created window with qobject_cast<IModuleForm *>(widget).
class ZUBASE_EXPORT IModuleForm
{
public:
    virtual ~IModuleForm() = default;
    // Modal: runs the modal loop, frees the window and returns its result. Otherwise shows the
    // window maximised and returns 0 at once.
    virtual int myShowWin(bool IsModal, const QString &Param) = 0;
};

#define IModuleForm_iid "zu.shop.IModuleForm/1.0"
Q_DECLARE_INTERFACE(IModuleForm, IModuleForm_iid)
