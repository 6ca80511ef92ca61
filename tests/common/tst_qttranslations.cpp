/*
 * Installs Qt's Chinese translation and compares the labels of four standard message box buttons
 * with the expected words, once the keyboard hints are stripped.
 */
#include "common/QtTranslations.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The programs install Qt's Chinese texts, so a message box's standard buttons read Chinese.
TEST(QtTranslations, StandardButtonsReadChinese)
{
    ASSERT_TRUE(QtTranslations::install()) << "qtbase_zh_CN.qm not found (package qt6-translations-l10n)";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    const QList<std::pair<QMessageBox::StandardButton, QString>> cases{
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        {QMessageBox::Yes, QStringLiteral("是")},
        {QMessageBox::No, QStringLiteral("否")},
    };
    // Qt may add a mnemonic to a label: 确定(&O) first loses the ampersand, then the bracketed part,
    // which leaves 确定.
    for (const auto &[button, text] : cases)
        EXPECT_EQ(box.button(button)->text().remove(QLatin1Char('&')).remove(QRegularExpression("\\(.*\\)")), text);
}
