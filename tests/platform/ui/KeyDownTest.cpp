#include "platform/ui/KeyDown.h"

#include "platform/ui/Dispatch.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// A shown window with two line edits, the first with the focus.
class KeyDown : public ::testing::Test {
protected:
    KeyDown()
    {
        First->setObjectName(QStringLiteral("first"));
        Second->setObjectName(QStringLiteral("second"));
        Second->move(0, 30);
        Window.show();
        Window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
        First->setFocus();
    }

    // A key press and release on the first box, with the text a real keyboard
    // gives the key.
    void Press(Qt::Key Key, const QString& Text = {}, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::sendKeyEvent(QTest::Press, First, Key, Text, Modifiers);
        QTest::sendKeyEvent(QTest::Release, First, Key, Text, Modifiers);
    }

    struct TSeen {
        QWidget* Sender;
        int Key;
        Qt::KeyboardModifiers Shift;
    };

    QWidget Window;
    QLineEdit* First = new QLineEdit(&Window); // owned by the window
    QLineEdit* Second = new QLineEdit(&Window);
    std::vector<TSeen> Seen;
};

TEST_F(KeyDown, TheHandlerSeesEachKeyBeforeTheControlAndMaySwallowIt)
{
    SetOnKeyDown(*First, [this](QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        if (Key != Qt::Key_Shift) // QTest presses the modifier first, as a keyboard does
            Seen.push_back({Sender, Key, Shift});
        if (Key == Qt::Key_X || Key == Qt::Key_Tab)
            Key = 0;
    });
    Press(Qt::Key_A, QStringLiteral("a"));
    Press(Qt::Key_X, QStringLiteral("x")); // swallowed: not typed
    Press(Qt::Key_B, QStringLiteral("B"), Qt::ShiftModifier);
    EXPECT_EQ(First->text(), QStringLiteral("aB"));
    Press(Qt::Key_Tab, QStringLiteral("\t")); // swallowed: the focus stays
    EXPECT_TRUE(First->hasFocus());

    ASSERT_EQ(Seen.size(), 4U);
    const int Keys[] = {Qt::Key_A, Qt::Key_X, Qt::Key_B, Qt::Key_Tab};
    for (std::size_t i = 0; i < Seen.size(); ++i) {
        EXPECT_EQ(Seen[i].Sender, First) << i;
        EXPECT_EQ(Seen[i].Key, Keys[i]) << i;
    }
    EXPECT_EQ(Seen[2].Shift, Qt::ShiftModifier);

    // Left alone, Tab moves the focus as always.
    SetOnKeyDown(*First, [this](QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        Seen.push_back({Sender, Key, Shift});
    });
    Press(Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_TRUE(Second->hasFocus());
}

TEST_F(KeyDown, ASecondHandlerReplacesTheFirstAndAnEmptyOneRemovesIt)
{
    int FirstCalls = 0;
    int SecondCalls = 0;
    SetOnKeyDown(*First, [&](QWidget*, int& Key, Qt::KeyboardModifiers) {
        ++FirstCalls;
        Key = 0;
    });
    SetOnKeyDown(*First, [&](QWidget*, int&, Qt::KeyboardModifiers) { ++SecondCalls; });
    Press(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(FirstCalls, 0);
    EXPECT_EQ(SecondCalls, 1);
    EXPECT_EQ(First->text(), QStringLiteral("a"));

    SetOnKeyDown(*First, {});
    Press(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(SecondCalls, 1);
    EXPECT_EQ(First->text(), QStringLiteral("ab"));
    // One filter for the control, however often it was given a handler.
    EXPECT_EQ(First->findChildren<QObject*>(QStringLiteral("larkspur-key-down")).size(), 1);
}

TEST_F(KeyDown, AFailingHandlerGoesToTheErrorSinkAndSwallowsTheKey)
{
    std::vector<std::string> Messages;
    TErrorSink Previous = ReplaceErrorSink([&](const std::string& Message) { Messages.push_back(Message); });
    SetOnKeyDown(*First, [](QWidget*, int&, Qt::KeyboardModifiers) { throw std::runtime_error("no key"); });
    Press(Qt::Key_A, QStringLiteral("a"));
    ReplaceErrorSink(std::move(Previous));
    EXPECT_EQ(Messages, std::vector<std::string>{"no key"});
    EXPECT_EQ(First->text(), QString());
}

} // namespace
