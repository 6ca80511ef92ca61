#pragma once

#include "common/AppError.h"

// An action the document's state or header does not allow: nothing was written. editor names
// the header editor (objectName) that should take the focus, when there is one.
class DocumentRefusal : public AppError
{
public:
    explicit DocumentRefusal(const QString &message, const QString &editor = {})
        : AppError(message)
        , m_editor(editor)
    {
    }

    QString editor() const { return m_editor; }

private:
    QString m_editor;
};
