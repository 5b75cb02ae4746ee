/*
 * Checks the content of message boxes and the way they reach the installed IMessageBoxes. ErrorBox
 * and ConfirmationBox return a TMessageBox value that the tests inspect directly. ShowInformation
 * and AskYesNo go through the installed boxes instead, where a TBoxRecorder keeps what it is given
 * in Shown and replies with Answer. The installed boxes are shared by all tests in the process, so
 * each replacement has to be undone before its test ends.
 */
#include "platform/ui/MessageBoxes.h"

#include "support/gui/BoxRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// The rule compares the last byte with the full stop, 0x2E. A slash (0x2F), digits and letters
// sort after it and gain a full stop; a dash (0x2D), an exclamation mark (0x21) and a blank (0x20)
// sort before it and do not. An empty message has no last byte and stays empty.
struct TFullStopCase {
    const char* Name;
    std::string Message;
    std::string Shown;
};

class ErrorBoxText : public ::testing::TestWithParam<TFullStopCase> {};

TEST_P(ErrorBoxText, AddsAFullStopAfterACharacterThatSortsAfterIt)
{
    EXPECT_EQ(ErrorBox("Title", GetParam().Message).Text, GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxText,
    ::testing::Values(TFullStopCase{"Letter", "Cannot open file /x/a.mp3", "Cannot open file /x/a.mp3."},
                      TFullStopCase{"Digit", "Cannot open file /x/track 7", "Cannot open file /x/track 7."},
                      TFullStopCase{"Slash", "Ends with a slash/", "Ends with a slash/."}, // '/' is just after '.'
                      TFullStopCase{"FullStop", "Already ends.", "Already ends."},
                      TFullStopCase{"ExclamationMark", "Exclaims!", "Exclaims!"},
                      TFullStopCase{"Blank", "Trailing blank ", "Trailing blank "},
                      TFullStopCase{"Dash", "Ends with a dash-", "Ends with a dash-"}, // '-' is just before '.'
                      TFullStopCase{"Empty", "", ""},
                      // The last byte of a UTF-8 letter sorts after the full stop.
                      TFullStopCase{"Utf8Letter", "Cannot open file /x/\xc3\xa9", "Cannot open file /x/\xc3\xa9."},
                      // A stray byte shows as its Windows-1252 character and still counts.
                      TFullStopCase{"StrayByte", "Cannot open file /x/\xe9", "Cannot open file /x/\xc3\xa9."}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ErrorBox, TitleCaptionErrorIconAndOneOkButton)
{
    const TMessageBox Box = ErrorBox("MPEG 1 Layer 3 Larkspur", "Cannot open file /x/a.mp3");
    EXPECT_EQ(Box.Type, TMsgDlgType::Error);
    EXPECT_EQ(Box.Caption, "MPEG 1 Layer 3 Larkspur");
    // Stops the test here if the count is wrong, since indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(Box.Buttons.size(), 1u);
    EXPECT_EQ(Box.Buttons[0].Caption, "OK");
    EXPECT_EQ(Box.Buttons[0].Result, TModalResult::Ok);
    // Both values are indexes into Buttons, not results. With one button, 0 serves for Enter and
    // for Escape.
    EXPECT_EQ(Box.DefaultButton, 0);
    EXPECT_EQ(Box.CancelButton, 0);
}

TEST(InformationBox, ShowsTheTextUnchangedUnderInformation)
{
    TBoxRecorder Boxes;
    ShowInformation("Unable to update ID3 Tag in /x/a.mp3");
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    const TMessageBox& Box = Boxes.Shown[0];
    EXPECT_EQ(Box.Type, TMsgDlgType::Information);
    EXPECT_EQ(Box.Caption, "Information");
    EXPECT_EQ(Box.Text, "Unable to update ID3 Tag in /x/a.mp3"); // no full stop here
    ASSERT_EQ(Box.Buttons.size(), 1u);
    EXPECT_EQ(Box.Buttons[0].Caption, "OK");
}

TEST(ConfirmationBox, YesThenNoUnderConfirmYesDefaultNoCancel)
{
    const TMessageBox Box = ConfirmationBox("Merge playlists?");
    EXPECT_EQ(Box.Type, TMsgDlgType::Confirmation);
    EXPECT_EQ(Box.Caption, "Confirm");
    EXPECT_EQ(Box.Text, "Merge playlists?");
    ASSERT_EQ(Box.Buttons.size(), 2u);
    EXPECT_EQ(Box.Buttons[0].Caption, "&Yes");
    EXPECT_EQ(Box.Buttons[0].Result, TModalResult::Yes);
    EXPECT_EQ(Box.Buttons[1].Caption, "&No");
    EXPECT_EQ(Box.Buttons[1].Result, TModalResult::No);
    EXPECT_EQ(Box.DefaultButton, 0);
    EXPECT_EQ(Box.CancelButton, 1);
}

TEST(AskYesNo, GivesTheAnswerOfTheApplicationsBoxes)
{
    TBoxRecorder Boxes;
    // Closed has to come back as itself, not folded into No, so a caller can tell a dismissed box
    // from a refusal.
    for (TModalResult Answer : {TModalResult::Yes, TModalResult::No, TModalResult::Closed}) {
        Boxes.Answer = Answer;
        EXPECT_EQ(AskYesNo("Merge playlists?"), Answer);
    }
    // One recorder serves all three rounds, so its list grows by one box per question.
    ASSERT_EQ(Boxes.Shown.size(), 3u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Confirm");
}

TEST(ReplaceMessageBoxes, GivesBackTheBoxesItReplacesWhichThenShowNothing)
{
    TBoxRecorder Outer;
    {
        TBoxRecorder Inner;
        ShowInformation("inner");
        ASSERT_EQ(Inner.Shown.size(), 1u);
    }
    ShowInformation("outer");
    // A count of 1 shows that "inner" went to Inner alone, and that the end of Inner's scope put
    // Outer back.
    ASSERT_EQ(Outer.Shown.size(), 1u);
    EXPECT_EQ(Outer.Shown[0].Text, "outer");
}

TEST(ReplaceMessageBoxes, AMessageWhileNoBoxesAreInstalledIsAnError)
{
    // Passing null leaves nothing installed, while Previous owns the displaced boxes and keeps
    // them alive.
    std::unique_ptr<IMessageBoxes> Previous = ReplaceMessageBoxes(nullptr);
    EXPECT_THROW(ShowInformation("Unable to update ID3 Tag in /x/a.mp3"), std::logic_error);
    EXPECT_THROW(AskYesNo("Merge playlists?"), std::logic_error);
    // Reached even when an expectation above fails, because EXPECT_THROW records the failure and
    // carries on. Later tests therefore find the boxes in place.
    ReplaceMessageBoxes(std::move(Previous));
}

} // namespace
