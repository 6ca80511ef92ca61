#pragma once

#include "framework/zubase_global.h"

#include <QFont>

// The font text is printed in (reports, grid prints): the given one, without text shaping where
// the script needs none. A CJK face shapes a run of Latin letters and digits into alternate
// glyphs that it maps from no character, so a PDF that showed "TH00000001" read back (copied,
// searched) as "TH". The glyphs the face maps from each character look the same and read back
// as printed; scripts that need shaping are still shaped.
class ZUBASE_EXPORT PrintFont
{
public:
    static QFont of(QFont font);
};
