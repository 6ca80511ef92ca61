#pragma once

#include <QString>

// Qt's own texts in Chinese (the standard buttons read 确定, 取消, 是, 否; the calendar, the file
// and print dialogs alike), for every program of the system. Looked up where the system's Qt
// keeps its translations, then beside the program.
class QtTranslations
{
public:
    // Installs the translator once per process; false when no translation file was found (the
    // texts then stay English, which nothing else depends on).
    static bool install(const QString &locale = QStringLiteral("zh_CN"));
};
