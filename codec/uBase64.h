#pragma once

#include <QByteArray>

// Base64 in the shape the shop's older tools exchange it: standard alphabet, '=' padding and a
// CR LF after every 76 characters of complete groups.
QByteArray Base64Encode(const QByteArray &bytes);

// Lenient, position-based decoding: up to two trailing '=' are dropped and unpadded tails are
// accepted. Characters outside the alphabet (line breaks included) are not skipped; they decode
// to wrong bytes rather than failing, which is how data produced by those tools has always been
// read back.
QByteArray Base64Decode(const QByteArray &text);
