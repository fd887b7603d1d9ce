/*
 * Builds the text PRINT and the one-variable INPUT from runtime calls.
 */
#include "game/statements.h"

#include "runtime/keyboard/input_statement.h"

void print_text_item(string_descriptor* literal)
{
    string_descriptor* item = string_new(0, false);
    string_assign(item, literal);
    print_item(item);
    string_free(item);
}

void input_one(string_descriptor* prompt, void* target, uint32_t type, uint32_t line)
{
    print_string(prompt, false);
    print_string(text<"? ">(), false);
    // The single target goes in entry 1, matching the count of 1 passed below.
    input_arguments[1] = {target, type};
    input_statement(1, true);
    S(line);
    if (stop_flag.load())
        end_wait();
}
