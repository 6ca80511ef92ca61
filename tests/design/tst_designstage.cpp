/*
 * Drives a shown design stage with synthetic mouse and key events and checks what ends up placed,
 * selected, moved, cut or sorted on it. Each test gets a fresh stage, so object names and counts
 * start over. Controls are put down either by arming a class and clicking or by calling place
 * directly, and the outcome is read back from the selection, the geometry and the list of placed
 * objects, which holds the composer even when the stage is otherwise empty.
 */
#include "design/designer/DesignStage.h"
#include "design/vcl/WQDesignDocument.h"
#include "design/vcl/WQEdit.h"
#include "design/vcl/WQPanel.h"
#include "design/vcl/WQParamSQL.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class Stage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stage.resize(400, 300);
        stage.show();
        // A fatal failure in SetUp keeps the test body from running, so no mouse or focus check is
        // tried on a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    }
    // Presses, drags and releases with the mouse inside a placed control, in stage coordinates.
    void drag(QWidget *object, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(object, Qt::LeftButton, modifiers, object->mapFrom(&stage, from));
        // Built by hand so that the event itself carries the held left button and the modifiers.
        QMouseEvent move(QEvent::MouseMove, QPointF(object->mapFrom(&stage, to)), QPointF(stage.mapToGlobal(to)),
                         Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(object, &move);
        // Mapped afresh for the release: the control may have moved under the pointer, and a local
        // point worked out earlier would then be elsewhere on the stage.
        QTest::mouseRelease(object, Qt::LeftButton, modifiers, object->mapFrom(&stage, to));
    }
    DesignStage stage;
};

TEST_F(Stage, PlacesByClickSnappedAndInsideContainers)
{
    EXPECT_EQ(WQDesignDocument::placedObjects(&stage).size(), 1); // the composer
    stage.arm(QStringLiteral("TWQPanel"));
    // Both coordinates snap to the nearest multiple of 8: 37 and 43 each become 40.
    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(37, 43));
    auto *panel = stage.findChild<TWQPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pos(), QPoint(40, 40));
    EXPECT_EQ(panel->objectName(), QStringLiteral("WQPanel1"));
    stage.arm(QStringLiteral("TWQEdit"));
    // The click goes to the panel, so the point is local to it and the panel becomes the parent.
    // The class was armed again first because one placement uses it up.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 20));
    auto *edit = stage.findChild<TWQEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), panel);
    EXPECT_EQ(stage.selection(), QList<QWidget *>{edit});
    EXPECT_TRUE(stage.armed().isEmpty());
}

TEST_F(Stage, SelectsByClickShiftAndRubberBand)
{
    QWidget *a = stage.place(QStringLiteral("TWQEdit"), QPoint(16, 48));
    QWidget *b = stage.place(QStringLiteral("TWQEdit"), QPoint(16, 120));
    QWidget *c = stage.place(QStringLiteral("TWQEdit"), QPoint(200, 200));
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(stage.selection(), QList<QWidget *>{a});
    // Shift toggles membership: b joins a here, and the next shifted click takes a out again.
    QTest::mouseClick(b, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(stage.selection(), (QList<QWidget *>{a, b}));
    QTest::mouseClick(a, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(stage.selection(), QList<QWidget *>{b});
    // A band over the two left edits.
    QTest::mousePress(&stage, Qt::LeftButton, {}, QPoint(4, 40));
    // The band runs from (4, 40) to (180, 160). The edits are 120 by 24, so a and b end near x 136
    // and y 144 and lie inside, while c starts at (200, 200).
    QMouseEvent move(QEvent::MouseMove, QPointF(180, 160), stage.mapToGlobal(QPointF(180, 160)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&stage, &move);
    QTest::mouseRelease(&stage, Qt::LeftButton, {}, QPoint(180, 160));
    EXPECT_EQ(stage.selection(), (QList<QWidget *>{a, b}));
    EXPECT_FALSE(stage.selection().contains(c));
}

TEST_F(Stage, MovesAndResizesByMouseAndKeys)
{
    QWidget *edit = stage.place(QStringLiteral("TWQEdit"), QPoint(16, 48));
    ASSERT_EQ(edit->geometry(), QRect(16, 48, 120, 24));
    drag(edit, QPoint(30, 55), QPoint(53, 77)); // moved by 23, 22: snapped to the grid
    EXPECT_EQ(edit->pos(), QPoint(40, 72));
    // The drag starts on the last pixel of the corner and adds 31 and 7: 151 by 31 snaps to 152 by
    // 32.
    drag(edit, QPoint(40 + 119, 72 + 23), QPoint(40 + 150, 72 + 30)); // from the corner: resized
    EXPECT_EQ(edit->pos(), QPoint(40, 72));
    EXPECT_EQ(edit->size(), QSize(152, 32));
    stage.setFocus();
    // Arrow keys step by one pixel and ignore the grid; with Shift they change the size instead.
    QTest::keyClick(&stage, Qt::Key_Right);
    QTest::keyClick(&stage, Qt::Key_Down);
    EXPECT_EQ(edit->pos(), QPoint(41, 73));
    QTest::keyClick(&stage, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(edit->size(), QSize(151, 32));
    stage.setGridOn(false);
    // With the grid off the offset of 3 and 1 is applied as it is: (41, 73) becomes (44, 74).
    drag(edit, QPoint(50, 80), QPoint(53, 81));
    EXPECT_EQ(edit->pos(), QPoint(44, 74));
}

TEST_F(Stage, CutCopyPasteDeleteRaiseLowerAndSort)
{
    QWidget *lower = stage.place(QStringLiteral("TWQEdit"), QPoint(200, 16));
    QWidget *upper = stage.place(QStringLiteral("TWQEdit"), QPoint(16, 120));
    stage.select({upper});
    stage.copy();
    stage.paste();
    ASSERT_EQ(stage.selection().size(), 1);
    QWidget *copy = stage.selection().first();
    EXPECT_EQ(copy->objectName(), QStringLiteral("WQEdit3"));
    EXPECT_EQ(copy->pos(), upper->pos() + QPoint(8, 8));
    stage.select({lower});
    stage.sendToBack();
    stage.bringToFront();
    // Later children are drawn above earlier ones, so a higher index means nearer the front.
    EXPECT_EQ(stage.children().indexOf(lower) > stage.children().indexOf(upper), true);
    stage.select({copy});
    stage.cut();
    EXPECT_EQ(stage.findChildren<TWQEdit *>().size(), 2);
    stage.paste();
    EXPECT_EQ(stage.findChildren<TWQEdit *>().size(), 3);
    // The composer cannot be deleted.
    stage.select({stage.composer()});
    stage.deleteSelection();
    EXPECT_NE(stage.composer(), nullptr);
    // Reading order: the one at the top right comes before the two lower ones.
    stage.sortByPosition();
    // Despite its name, lower sits at y 16 and upper at y 120. The order numbers match the indexes
    // in placedObjects.
    EXPECT_EQ(lower->property(TWQParamSQL::orderProperty).toInt(), 1);
    EXPECT_EQ(upper->property(TWQParamSQL::orderProperty).toInt(), 2);
    QList<QWidget *> order = WQDesignDocument::placedObjects(&stage);
    EXPECT_EQ(order.at(1), lower);
    EXPECT_EQ(order.at(2), upper);
}

TEST_F(Stage, TryingOutLetsTheControlsTakeInput)
{
    auto *edit = qobject_cast<TWQEdit *>(stage.place(QStringLiteral("TWQEdit"), QPoint(16, 48)));
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_TRUE(edit->text().isEmpty()); // designing: keys go to the stage
    stage.setDesigning(false);
    EXPECT_FALSE(stage.composer()->isVisible());
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
}

} // namespace
