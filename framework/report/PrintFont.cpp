/*
 * Adds PreferNoShaping to the font's style strategy and keeps its other flags.
 */
#include "framework/report/PrintFont.h"

QFont PrintFont::of(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}
