/*
 * Checks that ApplicationSlot hands out one lasting value for each type, and that two replaceable
 * callbacks do not overwrite each other. The second test installs its own callbacks, drives both
 * through OpenDocument and Dispatch, and puts the previous ones back before it compares.
 */
#include "platform/ui/ApplicationSlot.h"

#include "platform/ui/Dispatch.h"
#include "platform/ui/Shell.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Same layout and default as TSecond, so only the type itself can tell the two slots apart.
struct TFirst {
    int Value = 7;
};
struct TSecond {
    int Value = 7;
};

TEST(ApplicationSlot, OneValuePerTypeKeptByTheApplicationObject)
{
    TFirst* First = ApplicationSlot<TFirst>();
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->Value, 7); // made with the type's default
    First->Value = 1;
    EXPECT_EQ(ApplicationSlot<TFirst>(), First);
    EXPECT_EQ(ApplicationSlot<TFirst>()->Value, 1);

    TSecond* Second = ApplicationSlot<TSecond>();
    ASSERT_NE(Second, nullptr);
    EXPECT_NE(static_cast<void*>(Second), static_cast<void*>(First));
    EXPECT_EQ(Second->Value, 7);
}

// The error sink and the document opener are functions of the same type;
// installing one leaves the other as it was.
TEST(ApplicationSlot, TheErrorSinkAndTheDocumentOpenerAreKeptApart)
{
    std::vector<std::string> Opened, Errors;
    TOpenDocument PreviousOpener = ReplaceDocumentOpener([&](const std::string& Path) {
        Opened.push_back(Path);
        return true;
    });
    TErrorSink PreviousSink = ReplaceErrorSink([&](const std::string& Message) { Errors.push_back(Message); });
    OpenDocument("/music/a.mp3");
    Dispatch([] { throw std::runtime_error("Failed"); });
    // Both callbacks hold references to the local vectors, so they have to be replaced before
    // Opened and Errors go out of scope.
    ReplaceErrorSink(std::move(PreviousSink));
    ReplaceDocumentOpener(std::move(PreviousOpener));
    EXPECT_EQ(Opened, std::vector<std::string>{"/music/a.mp3"});
    EXPECT_EQ(Errors, std::vector<std::string>{"Failed"});
}

} // namespace
