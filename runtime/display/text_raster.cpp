#include "runtime/display/text_raster.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <new>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DQ7_X86_VECTORS 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define DQ7_WASM_VECTORS 1
#endif

#include "runtime/core/display_flags.h"
#include "runtime/screen/glyphs.h"
#include "runtime/errors/message_box.h"

// What the newest frame shows. Written only by the builder.
static uint8_t* text_snapshot = nullptr;
static size_t snapshot_size = 1;
static uint32_t palette_copy[256];
static uint32_t previous_blink_phase = 0;
static int32_t previous_cursor_column = -1;
static int32_t previous_cursor_row = -1;
static bool previous_cursor_drawn = false;
static uint16_t previous_cursor_shape = 0;  // first line << 8 | last line
// This pass's copy of the page's cells.
static uint8_t* cells = nullptr;
static size_t cells_size = 0;

std::atomic<uint8_t> frame_text_wanted{0};
std::atomic<uint8_t> frame_text_refresh{0};

void text_raster_reset()
{
    snapshot_valid.store(0);
    previous_blink_phase = 0;
    previous_cursor_column = previous_cursor_row = -1;
    previous_cursor_drawn = false;
    previous_cursor_shape = 0;
}

// The one place where the display side reads a page's cells while the
// program thread may be writing them: a frame may show a statement half
// done, and the next pass shows the rest. Every other use in the pass
// works from this copy.
__attribute__((noinline, no_sanitize("thread"))) void page_cells_read(const screen_image* page, uint8_t* out,
                                                            size_t bytes)
{
    std::memcpy(out, page->data, bytes);
    // Not a tail call: this function's name must stay on the stack for the
    // race checker's suppression to find it.
    __asm__ volatile("" ::: "memory");
}

bool cursor_rows(int32_t s, int32_t e, int32_t h, int32_t& first, int32_t& last)
{
    const int32_t b = h == 16 ? 14 : h - 1;
    auto rows = [&](int32_t from, int32_t to) {
        first = from;
        last = to;
        return from <= to;
    };
    if (e == 0 && s == 0)
        return rows(0, 0);
    if (e == 0)
        return false;
    if (e < s)
        return e < h && rows(e, h - 1);
    if (s == e)
        return s <= 3 ? rows(s, s) : rows(b, b);
    if (s <= 1)
        return e <= 3 ? rows(s, e) : rows(s, h - 1);
    if (s == 2) {
        if (e == 3)
            return rows(2, 3);
        if (e == 4)
            return rows(b - 2, b);
        return rows(2, h - 1);
    }
    if (e == s + 1)
        return rows(b - 1, b);
    if (e == s + 2)
        return rows(b - 2, b);
    return rows(h - h / 2, h - 1);
}

struct cell_font {
    int32_t width, height;
    const uint8_t* glyphs;  // byte-per-pixel glyph set
    int32_t glyph_bytes;    // bytes per glyph
    int32_t first_row;      // first glyph row used
    bool doubled;           // each glyph pixel drawn twice
};

static cell_font font_of(uint32_t id)
{
    switch (id) {
    case 8:
        return {8, 8, glyphs_8x8, 64, 0, false};
    case 9:
        return {16, 8, glyphs_8x8, 64, 0, true};
    case 14:
        return {8, 14, glyphs_8x16, 128, 1, false};
    case 15:
        return {16, 14, glyphs_8x16, 128, 1, true};
    case 17:
        return {16, 16, glyphs_8x16, 128, 0, true};
    default:
        return {8, 16, glyphs_8x16, 128, 0, false};
    }
}

// Glyph bytes are 0x00 or 0xFF, so each one widens to a whole-pixel mask:
// a pixel is the background with the foreground's differing bits where the
// mask is set. Plain code does it pixel by pixel on every target; where the
// target has vector registers a row of eight pixels is done at once (SSE2,
// and AVX2 where the processor has it, on x86; wasm's 128-bit vectors when
// the WebAssembly build enables them). Every path draws the same pixels.
using glyph_rows_fn = void (*)(uint32_t* row_start, int32_t stride, const uint8_t* glyph, int32_t rows,
                               bool doubled, uint32_t background, uint32_t flip);

static void draw_glyph_rows_plain(uint32_t* row_start, int32_t stride, const uint8_t* glyph, int32_t rows,
                                  bool doubled, uint32_t background, uint32_t flip)
{
    for (int32_t r = 0; r < rows; ++r, glyph += 8, row_start += stride) {
        uint32_t* out = row_start;
        for (int32_t p = 0; p < 8; ++p) {
            // The byte repeated over the pixel's four bytes, as the vector paths widen it.
            const uint32_t pixel = background ^ (flip & (glyph[p] * 0x01010101u));
            *out++ = pixel;
            if (doubled)
                *out++ = pixel;
        }
    }
}

#if DQ7_X86_VECTORS
__attribute__((target("avx2"))) static void draw_glyph_rows_avx2(uint32_t* row_start, int32_t stride,
                                                                  const uint8_t* glyph, int32_t rows, bool doubled,
                                                                  uint32_t background, uint32_t flip)
{
    const __m256i back = _mm256_set1_epi32(static_cast<int>(background));
    const __m256i change = _mm256_set1_epi32(static_cast<int>(flip));
    for (int32_t r = 0; r < rows; ++r, glyph += 8, row_start += stride) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyph));
        auto* out = reinterpret_cast<__m256i*>(row_start);
        if (doubled) {
            const __m128i pairs = _mm_unpacklo_epi8(bytes, bytes);
            _mm256_storeu_si256(out, _mm256_xor_si256(back, _mm256_and_si256(change, _mm256_cvtepi8_epi32(pairs))));
            _mm256_storeu_si256(out + 1, _mm256_xor_si256(back, _mm256_and_si256(change, _mm256_cvtepi8_epi32(
                                                                                             _mm_srli_si128(pairs, 8)))));
        } else {
            _mm256_storeu_si256(out, _mm256_xor_si256(back, _mm256_and_si256(change, _mm256_cvtepi8_epi32(bytes))));
        }
    }
}

static void draw_glyph_rows_sse2(uint32_t* row_start, int32_t stride, const uint8_t* glyph, int32_t rows,
                                 bool doubled, uint32_t background, uint32_t flip)
{
    const __m128i back = _mm_set1_epi32(static_cast<int>(background));
    const __m128i change = _mm_set1_epi32(static_cast<int>(flip));
    auto pixels = [&](__m128i mask) { return _mm_xor_si128(back, _mm_and_si128(change, mask)); };
    for (int32_t r = 0; r < rows; ++r, glyph += 8, row_start += stride) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyph));
        const __m128i words = _mm_unpacklo_epi8(bytes, bytes);
        const __m128i low = _mm_unpacklo_epi16(words, words), high = _mm_unpackhi_epi16(words, words);
        auto* out = reinterpret_cast<__m128i*>(row_start);
        if (doubled) {
            _mm_storeu_si128(out, pixels(_mm_unpacklo_epi32(low, low)));
            _mm_storeu_si128(out + 1, pixels(_mm_unpackhi_epi32(low, low)));
            _mm_storeu_si128(out + 2, pixels(_mm_unpacklo_epi32(high, high)));
            _mm_storeu_si128(out + 3, pixels(_mm_unpackhi_epi32(high, high)));
        } else {
            _mm_storeu_si128(out, pixels(low));
            _mm_storeu_si128(out + 1, pixels(high));
        }
    }
}

static glyph_rows_fn fastest_glyph_rows()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? draw_glyph_rows_avx2 : draw_glyph_rows_sse2;
}

static const glyph_rows_fn glyph_row_paths[] = {draw_glyph_rows_avx2, draw_glyph_rows_sse2, draw_glyph_rows_plain};
#elif DQ7_WASM_VECTORS
static void draw_glyph_rows_simd128(uint32_t* row_start, int32_t stride, const uint8_t* glyph, int32_t rows,
                                    bool doubled, uint32_t background, uint32_t flip)
{
    const v128_t back = wasm_i32x4_splat(static_cast<int32_t>(background));
    const v128_t change = wasm_i32x4_splat(static_cast<int32_t>(flip));
    auto pixels = [&](v128_t mask) { return wasm_v128_xor(back, wasm_v128_and(change, mask)); };
    for (int32_t r = 0; r < rows; ++r, glyph += 8, row_start += stride) {
        uint64_t eight;
        std::memcpy(&eight, glyph, 8);
        const v128_t bytes = wasm_i64x2_make(static_cast<int64_t>(eight), 0);
        auto* out = reinterpret_cast<v128_t*>(row_start);
        // Each pixel's mask is its glyph byte repeated over four bytes.
        if (doubled) {
            const v128_t p0 = wasm_i8x16_shuffle(bytes, bytes, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
            const v128_t p2 = wasm_i8x16_shuffle(bytes, bytes, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
            const v128_t p4 = wasm_i8x16_shuffle(bytes, bytes, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5);
            const v128_t p6 = wasm_i8x16_shuffle(bytes, bytes, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7);
            wasm_v128_store(out, pixels(p0));
            wasm_v128_store(out + 1, pixels(p2));
            wasm_v128_store(out + 2, pixels(p4));
            wasm_v128_store(out + 3, pixels(p6));
        } else {
            const v128_t p0 = wasm_i8x16_shuffle(bytes, bytes, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
            const v128_t p4 = wasm_i8x16_shuffle(bytes, bytes, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
            wasm_v128_store(out, pixels(p0));
            wasm_v128_store(out + 1, pixels(p4));
        }
    }
}

static glyph_rows_fn fastest_glyph_rows()
{
    return draw_glyph_rows_simd128;
}

static const glyph_rows_fn glyph_row_paths[] = {draw_glyph_rows_simd128, draw_glyph_rows_plain};
#else
static glyph_rows_fn fastest_glyph_rows()
{
    return draw_glyph_rows_plain;
}

static const glyph_rows_fn glyph_row_paths[] = {draw_glyph_rows_plain};
#endif

static glyph_rows_fn draw_glyph_rows = fastest_glyph_rows();

int32_t text_raster_path_count()
{
    return static_cast<int32_t>(std::size(glyph_row_paths));
}

bool text_raster_use_path(int32_t path)
{
    if (path < 0 || path >= text_raster_path_count())
        return false;
#if DQ7_X86_VECTORS
    // AVX2 only where the processor has it.
    if (glyph_row_paths[path] == draw_glyph_rows_avx2 && fastest_glyph_rows() != draw_glyph_rows_avx2)
        return false;
#endif
    draw_glyph_rows = glyph_row_paths[path];
    return true;
}

void text_raster_use_fastest_path()
{
    draw_glyph_rows = fastest_glyph_rows();
}

static void draw_glyph(frame_buffer* frame, const cell_font& font, int32_t x, int32_t y, uint8_t code,
                       uint8_t attribute, uint32_t blink_phase)
{
    uint32_t f = attribute & 15, b = attribute >> 4 & 7;
    if ((attribute & 0x80) && blink_phase)
        f = b;
    const uint32_t foreground = palette_copy[f], background = palette_copy[b];
    const uint8_t* glyph = font.glyphs + code * font.glyph_bytes + font.first_row * 8;
    uint32_t* row_start = frame->pixels + size_t(y) * font.height * frame->width + size_t(x) * font.width;
    draw_glyph_rows(row_start, frame->width, glyph, font.height, font.doubled, background, foreground ^ background);
}

static void draw_cursor(frame_buffer* frame, const cell_font& font, int32_t x, int32_t y, uint8_t attribute,
                        const screen_image* page)
{
    int32_t first, last;
    if (!cursor_rows(page->cursor_first_line, page->cursor_last_line, font.height, first, last))
        return;
    const uint32_t colour = palette_copy[attribute & 15];
    for (int32_t r = first; r <= last; ++r) {
        uint32_t* row = frame->pixels + (size_t(y) * font.height + r) * frame->width + size_t(x) * font.width;
        for (int32_t p = 0; p < font.width; ++p)
            row[p] = colour;
    }
}

// Where the cursor stands this pass: its cell, 0-based; a deferred line
// break shows it at the start of the next row, except on the last row.
// `drawn` tells whether this pass shows it (shown and in the visible half
// of the blink), `shape` its lines.
struct cursor_cell {
    int32_t column, row;
    bool drawn;
    uint16_t shape;
};
static cursor_cell cursor_cell_of(const screen_image* page, uint32_t blink_phase)
{
    cursor_cell cell{page->cursor_x - 1, page->cursor_y - 1, page->cursor_show && blink_phase == 1,
                     static_cast<uint16_t>(page->cursor_first_line << 8 | page->cursor_last_line)};
    if (page->wrap_pending == 2 && cell.row < page->height - 1) {
        cell.column = 0;
        cell.row += 1;
    }
    return cell;
}

// Whether the cursor's cell must be drawn again: it moved, appeared,
// vanished or changed shape while shown.
static bool cursor_look_changed(cursor_cell cursor)
{
    if (cursor.drawn != previous_cursor_drawn)
        return true;
    return cursor.drawn && (cursor.column != previous_cursor_column || cursor.row != previous_cursor_row ||
                            cursor.shape != previous_cursor_shape);
}

// Whether any cell blinks, so that a new blink phase changes the picture.
static bool any_cell_blinks(size_t n)
{
    for (size_t at = 1; at < n; at += 2)
        if (cells[at] & 0x80)
            return true;
    return false;
}

// The snapshot and the pass's cell copy are copied and compared whole on
// every pass, idle ones included: they start on a cache line, so that the
// copy and the comparison take the same aligned path whatever else the heap
// holds.
static constexpr std::align_val_t CELL_BYTES_ALIGNMENT{64};

static uint8_t* cell_bytes_take(size_t n)
{
    return static_cast<uint8_t*>(::operator new[](n, CELL_BYTES_ALIGNMENT, std::nothrow));
}

static void cell_bytes_give_back(uint8_t* bytes)
{
    ::operator delete[](bytes, CELL_BYTES_ALIGNMENT);
}

// Sizes the snapshot and this pass's cell copy for n cell bytes and takes
// the page's palette. Returns whether the snapshot still describes the
// newest frame (false when its size or the palette changed); `ready` is
// false when memory ran out.
static bool snapshot_prepare(const screen_image* page, size_t n, bool& ready)
{
    bool valid = snapshot_valid.load();
    if (n != snapshot_size) {
        cell_bytes_give_back(text_snapshot);
        text_snapshot = cell_bytes_take(n);
        snapshot_size = n;
        valid = false;
    }
    if (n > cells_size) {
        cell_bytes_give_back(cells);
        cells = cell_bytes_take(n);
        cells_size = n;
    }
    ready = text_snapshot && cells;
    if (!ready)
        return false;
    if (!valid) {
        std::memcpy(palette_copy, page->palette, sizeof palette_copy);
    } else if (std::memcmp(palette_copy, page->palette, sizeof palette_copy) != 0) {
        std::memcpy(palette_copy, page->palette, sizeof palette_copy);
        valid = false;
    }
    return valid;
}

// The rows [top, bottom) outside which the buffer's own older picture
// already equals the newest frame: the bands of the frames built since that
// picture, followed back through the ring. False when the chain breaks (a
// frame drawn whole, or one whose buffer was built into again).
static bool rows_behind_newest(const frame_buffer* frame, const frame_buffer* newest, int32_t& top, int32_t& bottom)
{
    top = newest->height, bottom = 0;
    if (frame->content_order == 0)
        return false;
    const frame_buffer* f = newest;
    for (int hops = 0; hops < FRAME_RING_SIZE; ++hops) {
        if (f->content_order == frame->content_order)
            return true;
        if (f->base_order == 0)
            return false;
        top = std::min(top, f->band_top);
        bottom = std::max(bottom, f->band_bottom);
        const frame_buffer* before = nullptr;
        for (const frame_buffer& g : frame_ring.frames)
            if (g.content_order == f->base_order)
                before = &g;
        if (!before)
            return false;
        f = before;
    }
    return false;
}

// Starts the frame as a copy of the newest held frame, and notes which one.
// Only the rows that differ from the buffer's own older picture are copied:
// a blinking cursor then costs one text row, not the frame. Null when there
// is no held frame of the same size: then every cell is drawn.
static const frame_buffer* frame_start_from_newest(frame_buffer* frame)
{
    const frame_buffer* held = frame_newest_held();
    if (!held) {
        alert_text("Text Screen Update: Failed to locate previous frame's data for comparison");
        return nullptr;
    }
    if (held->width != frame->width || held->height != frame->height)
        return nullptr;
    int32_t top = 0, bottom = frame->height;
    if (!rows_behind_newest(frame, held, top, bottom))
        top = 0, bottom = frame->height;
    if (bottom > top)
        std::memcpy(frame->pixels + size_t(top) * frame->width, held->pixels + size_t(top) * frame->width,
                    size_t(bottom - top) * frame->width * 4);
    frame->base_order = frame_order(held);
    return held;
}

// Draws every cell whose look changed (all of them when not valid),
// records what it drew in the snapshot and the frame's band of drawn rows.
static void cells_redraw(frame_buffer* frame, const screen_image* page, const cell_font& font, bool valid,
                         uint32_t blink_phase, cursor_cell cursor, bool cursor_changed)
{
    const int32_t columns = page->width, rows = page->height;
    int32_t first_row = rows, last_row = -1;
    const bool phase_changed = blink_phase != previous_blink_phase;
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < columns; ++x) {
            const size_t at = (size_t(y) * columns + x) * 2;
            const uint8_t k = cells[at], a = cells[at + 1];
            const bool is_cursor = x == cursor.column && y == cursor.row;
            const bool was_cursor = x == previous_cursor_column && y == previous_cursor_row;
            if (valid && k == text_snapshot[at] && a == text_snapshot[at + 1] && !((a & 0x80) && phase_changed) &&
                !((is_cursor || was_cursor) && cursor_changed))
                continue;
            text_snapshot[at] = k;
            text_snapshot[at + 1] = a;
            draw_glyph(frame, font, x, y, k, a, blink_phase);
            if (is_cursor && cursor.drawn)
                draw_cursor(frame, font, x, y, a, page);
            first_row = std::min(first_row, y);
            last_row = y;
        }
    if (!valid)
        first_row = 0, last_row = rows - 1;
    frame->band_top = first_row * font.height;
    frame->band_bottom = (last_row + 1) * font.height;
    if (frame->band_bottom <= frame->band_top)
        frame->band_top = frame->band_bottom = 0;
}

// The characters of this pass's cells beside the pixels drawn from them,
// for a presenter that asks for them: the rows of the band just drawn are
// taken from the cells, the others are those of the frame the pixels
// started from (every row when there is none, or when it has no text of
// this page's size).
static void frame_text_update(frame_buffer* frame, const screen_image* page, const cell_font& font,
                              const frame_buffer* base, cursor_cell cursor)
{
    frame->text_cursor_column = cursor.column;
    frame->text_cursor_row = cursor.row;
    const int32_t columns = page->width, rows = page->height;
    const size_t count = size_t(columns) * rows;
    int32_t top = frame->band_top / font.height, bottom = frame->band_bottom / font.height;
    if (base && base->text.size() == count && base->text_columns == columns) {
        frame->text.assign(base->text.begin(), base->text.end());
    } else {
        frame->text.resize(count);
        top = 0, bottom = rows;
    }
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t* codes = frame->text.data() + size_t(y) * columns;
        const uint8_t* row_cells = cells + size_t(y) * columns * 2;
        for (int32_t x = 0; x < columns; ++x)
            codes[x] = row_cells[2 * x];
    }
    frame->text_columns = columns;
    frame->text_rows = rows;
    frame->text_band_top = top;
    frame->text_band_bottom = bottom;
}

bool text_rasterize(const screen_image* page, frame_buffer* frame, uint32_t blink_phase)
{
    const cell_font font = font_of(page->font);
    const size_t n = size_t(page->width) * page->height * 2;

    bool ready = false;
    bool valid = snapshot_prepare(page, n, ready);
    if (!ready)
        return false;
    if (frame_text_refresh.load(std::memory_order_relaxed) && frame_text_refresh.exchange(0))
        valid = false;
    page_cells_read(page, cells, n);
    const cursor_cell cursor = cursor_cell_of(page, blink_phase);
    const bool cursor_changed = cursor_look_changed(cursor);
    // A new blink phase changes the picture only where a cell blinks or the
    // cursor is shown; otherwise the pass builds nothing.
    const bool changed = !valid || std::memcmp(cells, text_snapshot, n) != 0 || cursor_changed ||
                         (blink_phase != previous_blink_phase && any_cell_blinks(n));
    if (!changed)
        return false;

    frame_make_ready(frame, page->width * font.width, page->height * font.height);
    if (!frame->pixels)
        return false;
    frame->base_order = 0;
    const frame_buffer* base = valid ? frame_start_from_newest(frame) : nullptr;
    valid = base != nullptr;
    // Its older picture is being drawn over; the finished frame's order
    // replaces it.
    frame->content_order = 0;
    cells_redraw(frame, page, font, valid, blink_phase, cursor, cursor_changed);
    if (frame_text_wanted.load(std::memory_order_relaxed))
        frame_text_update(frame, page, font, base, cursor);

    previous_blink_phase = blink_phase;
    previous_cursor_column = cursor.column;
    previous_cursor_row = cursor.row;
    previous_cursor_drawn = cursor.drawn;
    previous_cursor_shape = cursor.shape;
    return true;
}
