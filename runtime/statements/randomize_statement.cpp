/*
 * Seeds the random-number generator either straight from the caller's value or from a 16-bit
 * number typed at a prompt, and leaves it alone while an error is pending.
 */
#include "runtime/statements/randomize_statement.h"

#include "runtime/errors/error_raise.h"
#include "runtime/keyboard/input_statement.h"
#include "runtime/numbers/rnd.h"
#include "runtime/screen/print.h"
#include "runtime/strings/string_constants.h"

void randomize(double value, int32_t kind)
{
    if (new_error)
        return;
    if (kind == RANDOMIZE_VALUE || kind == RANDOMIZE_USING) {
        rnd_seed(value, kind);
        return;
    }
    print_string(string_literal<"Random-number seed (-32768 to 32767)? ">(), false);
    int16_t seed = 0;
    input_arguments[1] = {&seed, 16};
    input_statement(1, true);
    rnd_seed_typed(seed);
}
