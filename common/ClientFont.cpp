/*
 * Sets the first installed of three Chinese font families, in order of preference; with none
 * installed the current family stays, still at 11 points.
 */
#include "common/ClientFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

void ClientFont::apply()
{
    QFont font = QApplication::font();
    for (const QString &family : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                                  QStringLiteral("WenQuanYi Micro Hei")}) {
        if (QFontDatabase::families().contains(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPointSize(11);
    QApplication::setFont(font);
}
