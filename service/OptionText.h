#pragma once

#include <QString>

// How the option panels read their edits back into the settings.
namespace OptionText {

// A window edit as a decimal integer; anything that is not one (empty, letters) reads as 0.
int toNumber(const QString &text);

// The SMS template as it is kept: trimmed, one line (every line break removed).
QString oneLine(const QString &text);

// text with [start, start + length) replaced by insert.
QString replaceRange(const QString &text, int start, int length, const QString &insert);

} // namespace OptionText
