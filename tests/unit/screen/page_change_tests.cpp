#include <gtest/gtest.h>

#include "runtime/core/display_flags.h"
#include "tests/unit/screen/screen_fixture.h"

// Every statement that changes what a page shows wakes the display loop
// thread at once, and only the first change since the builder's last look
// pays for the wake-up.
class PageChange : public TextScreen {};

TEST_F(PageChange, StatementsThatChangeThePageWakeTheBuilderOnce)
{
    struct statement_case {
        const char* name;
        void (*run)();
    };
    const statement_case cases[] = {
        {"PRINT", [] { print_string(literal("x"), false); }},
        {"PRINT of nothing that ends the line", [] { print_string(literal(""), true); }},
        {"CLS", [] { cls(0, 0, 0); }},
        {"LOCATE", [] { locate(3, 4, 0, 0, 0, 1 | 2); }},
        {"LOCATE showing the cursor", [] { locate(0, 0, 1, 0, 0, 4); }},
        {"VIEW PRINT", [] { view_print(0, 0, false); }},
    };
    for (const statement_case& c : cases) {
        SCOPED_TRACE(c.name);
        page_changed.store(0);
        const uint32_t before = wake_sequence(display_wake);
        c.run();
        EXPECT_EQ(page_changed.load(), 1);
        EXPECT_NE(wake_sequence(display_wake), before) << "the first change wakes the builder";
        const uint32_t woken = wake_sequence(display_wake);
        c.run();
        EXPECT_EQ(wake_sequence(display_wake), woken) << "a change before the builder looked wakes no one again";
    }
}
