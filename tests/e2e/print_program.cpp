// A program body that prints a known screen and then waits, for checking
// what the window shows against the page's cells. With a file name as its
// argument it writes page 0's cells there once printing is done.
#include <cstdio>
#include <string>

#include "runtime/lifecycle/command_line.h"
#include "runtime/lifecycle/program_thread.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/statements/statement.h"
#include "runtime/platform/threads.h"
#include "runtime/screen/cursor_statements.h"
#include "runtime/screen/print_statement.h"
#include "runtime/screen/screen_image.h"

static void print_body()
{
    print_item(string_from_cstr("dq7 window check: ABC xyz 0123456789 \x01\xB0\xC5\xDB"));
    print_line_end();
    statement_end(1);
    color_statement(14, 1, 3);
    statement_end(2);
    print_item(string_from_cstr("yellow on blue"));
    print_line_end();
    statement_end(3);
    color_statement(7, 0, 3);
    statement_end(4);
    for (int row = 3; row <= 20; ++row) {
        print_item(string_from_cstr("row"));
        print_number_item(static_cast<float>(row));
        print_line_end();
        statement_end(5);
    }
    if (command_line->length > 0) {
        std::string path(reinterpret_cast<const char*>(command_line->chars), command_line->length);
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(dest_image->data, 1, size_t(dest_image->width) * dest_image->height * 2, out);
            std::fclose(out);
        }
    }
    for (;;) {
        platform_sleep_ms(16);
        statement_end(6);
    }
}

int main(int argc, char** argv)
{
    program_body = print_body;
    runtime_main(argc, argv);
}
