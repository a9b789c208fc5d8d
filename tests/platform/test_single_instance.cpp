// One instance per program and user: a later start of the same program asks
// the first to come forward and learns that it must end; another program's
// title is an instance of its own.

#include "platform/SingleInstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using platform::SingleInstance;

TEST(SingleInstance, SecondStartBringsTheFirstForwardAndEnds)
{
    const QString title = QStringLiteral("QRV 交織區段分析");
    SingleInstance first(title);
    ASSERT_TRUE(first.Acquire());
    QWidget window;
    window.showMinimized();
    first.SetWindow(&window);
    QSignalSpy asked(&first, &SingleInstance::ActivationRequested);

    SingleInstance second(title);
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.IsFirst());
    ASSERT_TRUE(asked.wait(5000));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(SingleInstance, EachTitleIsAnInstanceOfItsOwn)
{
    SingleInstance chinese(QStringLiteral("Pellworth title"));
    SingleInstance english(QStringLiteral("enPellworth title"));
    EXPECT_TRUE(chinese.Acquire());
    EXPECT_TRUE(english.Acquire());
    EXPECT_NE(SingleInstance::ServerName(QStringLiteral("a")), SingleInstance::ServerName(QStringLiteral("b")));
}

TEST(SingleInstance, NameIsFreeAgainAfterTheFirstEnds)
{
    const QString title = QStringLiteral("restart");
    {
        SingleInstance first(title);
        ASSERT_TRUE(first.Acquire());
    }
    SingleInstance again(title);
    EXPECT_TRUE(again.Acquire());
}

TEST(SingleInstance, LeftoverOfACrashedInstanceDoesNotBlock)
{
    const QString title = QStringLiteral("crashed");
    const QString name = SingleInstance::ServerName(title);
    ASSERT_TRUE(name.startsWith(QLatin1Char('/')));
    QFile leftover(name);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance first(title);
    EXPECT_TRUE(first.Acquire());
    EXPECT_TRUE(first.IsFirst());
}
