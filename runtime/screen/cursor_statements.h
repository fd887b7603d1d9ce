// CLS and the statements that move or shape the text cursor and window of
// the destination image. Each takes a presence mask: bit n is set when
// argument n + 1 was written in the statement.
#pragma once

#include <cstdint>

void cls(int32_t mode, uint32_t colour, uint32_t presence);
void locate(int32_t row, int32_t column, int32_t visible, int32_t first_line, int32_t last_line, uint32_t presence);
void color_statement(int32_t foreground, int32_t background, uint32_t presence);
void view_print(int32_t top, int32_t bottom, bool given);
int32_t csrlin();
int32_t pos_function();
