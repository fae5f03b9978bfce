// The outlines of a line of large outlined text (one inch high at 300 dots
// per inch) flattened into polygons at the finest and the coarsest pixel
// unit, beside filling the same outlines as curves. The pixel unit trades
// the polygons' precision against the time they take.

#include "objects/FontRecord.h"
#include "objects/TlString.h"
#include "text/OutlineFlattener.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstring>
#include <memory>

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

// The outlines of the text, in the page's pixels.
cairo_path_t* TextOutlines(cairo_t* cr)
{
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Arial");
    font.lfHeight = -300;
    font.lfWeight = 700;
    const std::shared_ptr<CLabelFont> face = CLabelFont::Create(font);
    cairo_new_path(cr);
    if (face)
    {
        const char32_t text[] = U"Hydro test passed @ 5000 psi";
        face->AppendPath(cr, face->Shape(text), 20, 320);
    }
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    return path;
}

void BM_FlattenOutlines(benchmark::State& state)
{
    Page page;
    cairo_path_t* path = TextOutlines(page.cr);
    for (auto _ : state)
    {
        cairo_new_path(page.cr);
        cairo_append_path(page.cr, path);
        COutlineFlattener::FlattenPath(page.cr, static_cast<int>(state.range(0)));
        cairo_fill(page.cr);
    }
    cairo_path_destroy(path);
}
BENCHMARK(BM_FlattenOutlines)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_FillOutlinesAsCurves(benchmark::State& state)
{
    Page page;
    cairo_path_t* path = TextOutlines(page.cr);
    for (auto _ : state)
    {
        cairo_new_path(page.cr);
        cairo_append_path(page.cr, path);
        cairo_fill(page.cr);
    }
    cairo_path_destroy(path);
}
BENCHMARK(BM_FillOutlinesAsCurves)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
