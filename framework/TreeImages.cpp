/*
 * Keeps a node's picture numbers as item data in column 0 and builds its icon from the first two.
 * The setters write the data and the icon together, so the getters read back what the icon was
 * made from. Expansion signals of the tree go through the same setter.
 */
#include "framework/TreeImages.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>

namespace {

QIcon iconOf(int index)
{
    switch (index) {
    case TreeImages::Closed:
        return QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    case TreeImages::Open:
        return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    // Other numbers, 0 included, give a null icon, so the node shows no picture.
    default:
        return {};
    }
}

void showExpansion(QTreeWidgetItem *node, int index)
{
    // The one-number setter replaces the selected and state numbers too, so values set apart are
    // lost at the first expand or collapse.
    if (node->data(0, Qt::UserRole).isValid())
        TreeImages::set(node, index);
}

} // namespace

namespace TreeImages {

void set(QTreeWidgetItem *node, int image, int selectedImage, int stateImage)
{
    node->setData(0, ImageRole, image);
    node->setData(0, SelectedImageRole, selectedImage);
    node->setData(0, StateImageRole, stateImage);
    const QIcon normal = iconOf(image);
    if (selectedImage == image) {
        node->setIcon(0, normal);
        return;
    }
    // The selected picture as the icon's Selected mode, which the tree paints for a selected node.
    QIcon icon;
    const QIcon selected = iconOf(selectedImage);
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    // With image 1 and selectedImage 2 the node shows a closed folder, and an open one while
    // selected. A null pixmap adds nothing to the icon.
    icon.addPixmap(normal.pixmap(extent), QIcon::Normal);
    icon.addPixmap(selected.pixmap(extent), QIcon::Selected);
    node->setIcon(0, icon);
}

void set(QTreeWidgetItem *node, int index)
{
    set(node, index, index, index);
}

int image(const QTreeWidgetItem *node)
{
    // A node never given a number reads as 0.
    return node->data(0, ImageRole).toInt();
}

int selectedImage(const QTreeWidgetItem *node)
{
    return node->data(0, SelectedImageRole).toInt();
}

int stateImage(const QTreeWidgetItem *node)
{
    return node->data(0, StateImageRole).toInt();
}

void followExpansion(QTreeWidget *tree)
{
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [](QTreeWidgetItem *node) { showExpansion(node, Open); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree,
                     [](QTreeWidgetItem *node) { showExpansion(node, Closed); });
}

} // namespace TreeImages
