#pragma once

#include "framework/zubase_global.h"

#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

// The pictures of a category tree's nodes, numbered as the trees number them: 1 a closed folder,
// 2 an open one. A node keeps three numbers: its image, the image it shows while selected and
// its state image; the first two give the icon it shows (the state number is kept with the node,
// the tree has no place of its own for it).
namespace TreeImages {

enum Role : int {
    ImageRole = Qt::UserRole + 1,
    SelectedImageRole,
    StateImageRole,
};

enum Index : int { Closed = 1, Open = 2 };

ZUBASE_EXPORT void set(QTreeWidgetItem *node, int image, int selectedImage, int stateImage);
// All three numbers alike.
ZUBASE_EXPORT void set(QTreeWidgetItem *node, int index);
ZUBASE_EXPORT int image(const QTreeWidgetItem *node);
ZUBASE_EXPORT int selectedImage(const QTreeWidgetItem *node);
ZUBASE_EXPORT int stateImage(const QTreeWidgetItem *node);

// From now on every node of the tree that carries a group (data under Qt::UserRole, which the
// root the window made has not) shows the open folder while expanded and the closed one while
// collapsed.
ZUBASE_EXPORT void followExpansion(QTreeWidget *tree);

} // namespace TreeImages
