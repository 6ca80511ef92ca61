#include "framework/ButtonGrants.h"

#include <QAbstractButton>
#include <QAction>
#include <QRegularExpression>

ButtonGrants::ButtonGrants(const QString &codes)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString &code : codes.split(separators, Qt::SkipEmptyParts))
        m_codes.insert(code.toLower());
}

bool ButtonGrants::isToolbarButton(const QString &objectName)
{
    return objectName.startsWith(QLatin1String("m_LB"));
}

bool ButtonGrants::grants(const QString &objectName) const
{
    return m_codes.contains(objectName.toLower());
}

int ButtonGrants::apply(QObject *root) const
{
    int disabled = 0;
    const auto refuse = [&](auto *control) {
        const QString name = control->objectName();
        if (isToolbarButton(name) && !grants(name)) {
            control->setEnabled(false);
            ++disabled;
        }
    };
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        refuse(button);
    for (QAction *action : root->findChildren<QAction *>())
        refuse(action);
    return disabled;
}
