// chafa, loaded when the terminal display is first wanted rather than when
// picshow starts: chafa, GLib and PCRE2 take about a tenth of a PNG run to
// load and relocate. The functions the terminal display uses are looked up
// once, by name, with the types of chafa's own header.
#pragma once

#include <chafa.h>

#include <string>

namespace picshow {

// One entry a line: every chafa function the terminal display calls, and
// GLib's, which frees the text chafa prints into (found through chafa,
// which needs GLib).
#define PICSHOW_CHAFA_FUNCTIONS(F)           \
    F(chafa_calc_canvas_geometry)            \
    F(chafa_canvas_config_new)               \
    F(chafa_canvas_config_set_canvas_mode)   \
    F(chafa_canvas_config_set_cell_geometry) \
    F(chafa_canvas_config_set_geometry)      \
    F(chafa_canvas_config_set_pixel_mode)    \
    F(chafa_canvas_config_set_symbol_map)    \
    F(chafa_canvas_config_unref)             \
    F(chafa_canvas_draw_all_pixels)          \
    F(chafa_canvas_new)                      \
    F(chafa_canvas_print)                    \
    F(chafa_canvas_unref)                    \
    F(chafa_symbol_map_add_by_tags)          \
    F(chafa_symbol_map_new)                  \
    F(chafa_symbol_map_unref)                \
    F(chafa_term_db_detect)                  \
    F(chafa_term_db_get_default)             \
    F(chafa_term_info_have_seq)              \
    F(chafa_term_info_supplement)            \
    F(chafa_term_info_unref)                 \
    F(g_string_free)

struct ChafaLibrary {
#define PICSHOW_CHAFA_POINTER(name) decltype(&::name) name = nullptr;
    PICSHOW_CHAFA_FUNCTIONS(PICSHOW_CHAFA_POINTER)
#undef PICSHOW_CHAFA_POINTER
};

// The library, loaded on the first call and kept for the rest of the run;
// nullptr with `error` set when it cannot be loaded or lacks a function.
const ChafaLibrary* chafaLibrary(std::string& error);

}  // namespace picshow
