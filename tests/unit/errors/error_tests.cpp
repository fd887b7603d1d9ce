/*
 * Checks how error numbers become captions and texts, and what raising an error does. The text
 * lookups are plain calls compared with expected strings. error_raise works on the shared
 * new_error and event_pending, so its fixture clears both before and after each test. Boxes are
 * answered by message_box_responder, which the tests point at a function of their own and set back
 * to null afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/process_flags.h"
#include "runtime/errors/error_dispatch.h"
#include "runtime/errors/error_raise.h"
#include "runtime/errors/error_tables.h"
#include "runtime/errors/message_box.h"
#include "tests/own_process.h"

TEST(ErrorDialog, TextsOfTheTwoExamples)
{
    std::string text, caption;
    error_dialog_texts(53, 215, text, caption);
    EXPECT_EQ(caption, "Unhandled Error #53");
    EXPECT_EQ(text, "Line:215\nFile not found\nContinue?");

    // A number without a message of its own still gets the full box, with the line and the
    // question.
    error_dialog_texts(15, 7, text, caption);
    EXPECT_EQ(caption, "Unhandled Error #15");
    EXPECT_EQ(text, "Line:7\nUnprintable error\nContinue?");
}

TEST(ErrorDialog, MemoryBlockErrorsAreCriticalWithoutContinue)
{
    std::string text, caption;
    error_dialog_texts(300, 12, text, caption);
    EXPECT_EQ(caption, "Critical Error #300");
    EXPECT_EQ(text, "Line:12\nMemory region out of range");
    error_dialog_texts(313, 1, text, caption);
    EXPECT_EQ(caption, "Critical Error #313");
    EXPECT_EQ(text, "Line:1\nSource and destination memory have been freed");
    // 299 and 314 are the neighbours of the critical numbers 300 and 313 above, so they pin down
    // both ends of the range.
    error_dialog_texts(299, 1, text, caption);
    EXPECT_EQ(caption, "Unhandled Error #299");
    error_dialog_texts(314, 1, text, caption);
    EXPECT_EQ(caption, "Unhandled Error #314");
}

TEST(ErrorTables, MessagesAndGapsInTheTable)
{
    EXPECT_STREQ(error_message(5), "Illegal function call");
    EXPECT_STREQ(error_message(76), "Path not found");
    EXPECT_STREQ(error_message(258), "Invalid handle");
    // 11 has no entry here although it has a critical box with its own text. 4000000000 does not
    // fit in an int32_t, so it tries an unsigned number far beyond the table.
    for (uint32_t missing : {0u, 11u, 15u, 60u, 65u, 66u, 77u, 257u, 314u, 4000000000u})
        EXPECT_STREQ(error_message(missing), "Unprintable error") << missing;
}

TEST(ErrorTables, CriticalBoxesByNumber)
{
    struct critical_case {
        int32_t number;
        const char* caption;
        const char* text;
    };
    const critical_case cases[] = {
        {11, "Critical Error", "Division by zero"},
        {257, "Critical Error #1", "Out of memory"},
        {261, "Critical Error", "Sub/Function does not exist in dynamic library"},
        {502, "Critical Error #2", "Out of memory"},
        {504, "Critical Error #4", "Out of memory"},
        {518, "Critical Error #18", "Out of memory"},
    };
    for (const auto& c : cases) {
        const critical_error* found = critical_error_find(c.number);
        ASSERT_NE(found, nullptr) << c.number;
        EXPECT_STREQ(found->caption, c.caption) << c.number;
        EXPECT_STREQ(found->text, c.text) << c.number;
    }
    // 300 is called critical by error_dialog_texts, yet it has no entry in this table; the two are
    // separate.
    for (int32_t plain : {0, 5, 53, 258, 264, 300, 501, 519})
        EXPECT_EQ(critical_error_find(plain), nullptr) << plain;
}

class ErrorRaise : public ::testing::Test {
protected:
    void SetUp() override
    {
        new_error = 0;
        event_pending.store(0);
    }
    void TearDown() override
    {
        new_error = 0;
        event_pending.store(0);
    }
};

TEST_F(ErrorRaise, FirstErrorWinsAndSetsEventPending)
{
    EXPECT_EQ(error_raise(53), 53u);
    EXPECT_EQ(event_pending.load(), 1u);
    // The result is the error that is pending, not the one passed in: raising 52 gives back 53.
    EXPECT_EQ(error_raise(52), 53u);
    EXPECT_EQ(new_error, 53u);
}

TEST_F(ErrorRaise, ZeroAndNegativeNumbersBecomeIllegalFunctionCall)
{
    EXPECT_EQ(error_raise(0), 5u);
    // Without this the 5 from the first call would still be pending, and the check of -7 would
    // pass whatever became of it.
    new_error = 0;
    EXPECT_EQ(error_raise(-7), 5u);
}

static std::string shown_caption, shown_text;
static uint32_t shown_style;

static int32_t record_box(const char* text, const char* caption, uint32_t style)
{
    shown_text = text;
    shown_caption = caption;
    shown_style = style;
    return ANSWER_OK;
}

// Reports each box on stderr, which the death tests match.
static int32_t print_box(const char* text, const char* caption, uint32_t style)
{
    fprintf(stderr, "[%s|%s|%u]", caption, text, style);
    return ANSWER_OK;
}

TEST_F(ErrorRaise, CriticalErrorShowsItsBoxAndEndsTheProcessWithStatusZero)
{
    message_box_responder = print_box;
    // The call ends its process, so variables set by record_box could not be read afterwards; the
    // text on stderr can.
    EXPECT_PROCESS_EXIT(error_raise(11), 0, "^\\[Critical Error\\|Division by zero\\|4096\\]$");
    // A pending error does not hold a critical one back.
    EXPECT_PROCESS_EXIT((new_error = 53, error_raise(504)), 0, "^\\[Critical Error #4\\|Out of memory\\|4096\\]$");
    message_box_responder = nullptr;
}

TEST(AlertBoxes, CaptionIsAlertAndNumbersAreDecimal)
{
    message_box_responder = record_box;
    alert_text("Software frame buffer: Failed to find available frame");
    EXPECT_EQ(shown_caption, "Alert");
    EXPECT_EQ(shown_text, "Software frame buffer: Failed to find available frame");
    EXPECT_EQ(shown_style, BOX_OK);
    alert_number(-76);
    EXPECT_EQ(shown_text, "-76");
    message_box_responder = nullptr;
}
