// The outlines of a line of large outlined text (one inch high at 300 dots
// per inch) flattened into polygons at the finest and the coarsest pixel
// unit, beside filling the same outlines as curves. The pixel unit trades
// the polygons' precision against the time they take.

#include "text/LabelFont.h"
#include "text/OutlineFlattener.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct Page
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3000, 400);
    cairo_t* cr = cairo_create(surface);
    ~Page()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// The outlines of the text's glyphs, one path each, in the page's pixels.
std::vector<cairo_path_t*> TextOutlines(cairo_t* cr)
{
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Arial");
    font.lfHeight = -300;
    font.lfWeight = 700;
    const std::shared_ptr<CLabelFont> face = CLabelFont::Create(font);
    std::vector<cairo_path_t*> paths;
    if (!face)
        return paths;
    double x = 20;
    for (ShapedGlyph glyph : face->Shape(U"Hydro test passed @ 5000 psi"))
    {
        cairo_new_path(cr);
        const double advance = glyph.advanceX;
        glyph.advanceX = 0;
        face->AppendPath(cr, {glyph}, x, 320);
        paths.push_back(cairo_copy_path(cr));
        x += advance;
    }
    cairo_new_path(cr);
    return paths;
}

void Destroy(std::vector<cairo_path_t*>& paths)
{
    for (cairo_path_t* path : paths)
        cairo_path_destroy(path);
}

void BM_FlattenOutlines(benchmark::State& state)
{
    Page page;
    std::vector<cairo_path_t*> paths = TextOutlines(page.cr);
    for (auto _ : state)
        for (cairo_path_t* path : paths)
        {
            // Each glyph on its own, as a run draws them.
            cairo_new_path(page.cr);
            cairo_append_path(page.cr, path);
            COutlineFlattener::FlattenPath(page.cr, static_cast<int>(state.range(0)));
            cairo_fill(page.cr);
        }
    Destroy(paths);
}
BENCHMARK(BM_FlattenOutlines)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_FillOutlinesAsCurves(benchmark::State& state)
{
    Page page;
    std::vector<cairo_path_t*> paths = TextOutlines(page.cr);
    for (auto _ : state)
        for (cairo_path_t* path : paths)
        {
            cairo_new_path(page.cr);
            cairo_append_path(page.cr, path);
            cairo_fill(page.cr);
        }
    Destroy(paths);
}
BENCHMARK(BM_FillOutlinesAsCurves)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
