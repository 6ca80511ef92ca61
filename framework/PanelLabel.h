#pragma once

#include <QString>

class QLabel;
class QWidget;

// The framed caption strip that heads a list window's panes (tree, master grid, detail grid).
QLabel *panelLabel(const QString &name, const QString &text, QWidget *parent);
