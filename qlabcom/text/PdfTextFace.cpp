/*
 * Gives a font file a Cairo user font face that fills glyph outlines copied in beforehand, and
 * tests once whether Cairo can embed the file's own face in a PDF page. The face finds its owner
 * through user data set in the constructor and cleared in the destructor, so Init and Render do
 * nothing once the owner is gone. Provide fills the glyph table under the mutex that Render also
 * takes.
 */
#include "text/PdfTextFace.h"

#include "text/FontLibrary.h"

#include <cairo-pdf.h>

#include <string>

namespace
{
// Only its address matters, as the key of the owner pointer on the face.
cairo_user_data_key_t g_ownerKey;

// PDF stream writer: appends each chunk to the string given as closure and never reports an error.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

CPdfTextFace::CPdfTextFace(FontFile& file) : m_file(file)
{
    // Without a usable face the em stays 1000 units with zero ascender and descender, keeping
    // Init's and Render's divisors nonzero.
    if (file.face && file.face->units_per_EM > 0)
    {
        m_unitsPerEm = file.face->units_per_EM;
        m_ascender = file.face->ascender;
        m_descender = file.face->descender;
    }
    m_outlineFace = cairo_user_font_face_create();
    cairo_user_font_face_set_init_func(m_outlineFace, Init);
    cairo_user_font_face_set_render_glyph_func(m_outlineFace, Render);
    cairo_font_face_set_user_data(m_outlineFace, &g_ownerKey, this, nullptr);
}

CPdfTextFace::~CPdfTextFace()
{
    // A page not yet finished may still hold the face: it then draws
    // nothing more, rather than reading outlines that are gone.
    cairo_font_face_set_user_data(m_outlineFace, &g_ownerKey, nullptr, nullptr);
    // Drops this object's reference; a page holding its own keeps the face, whose owner pointer is
    // now null.
    cairo_font_face_destroy(m_outlineFace);
    for (auto& [glyph, entry] : m_glyphs)
        cairo_path_destroy(entry.outline);
}

bool CPdfTextFace::EmbedsItself()
{
    // m_embeds is -1 until the first test, then 1 or 0.
    if (m_embeds >= 0)
        return m_embeds != 0;
    // One character written to a page in memory: a face Cairo cannot
    // embed leaves the page without a font descriptor.
    std::string page;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &page, 72, 72);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, m_file.cairoFace);
    cairo_set_font_size(cr, 12);
    const FT_UInt index = FT_Get_Char_Index(m_file.face, '0');
    // Glyph index 0 is the missing glyph, so a face without '0' is tested with glyph 1; one
    // cluster maps the single byte to the single glyph.
    cairo_glyph_t glyph{index != 0 ? index : 1, 10, 40};
    cairo_text_cluster_t cluster{1, 1};
    cairo_show_text_glyphs(cr, "0", 1, &glyph, 1, &cluster, 1,
                           static_cast<cairo_text_cluster_flags_t>(0));
    cairo_destroy(cr);
    // Finishing writes the whole document into page before it is searched.
    cairo_surface_finish(surface);
    const bool fine = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                      page.find("/FontDescriptor") != std::string::npos;
    cairo_surface_destroy(surface);
    m_embeds = fine ? 1 : 0;
    return fine;
}

void CPdfTextFace::Provide(unsigned glyph, const cairo_path_t* outline, double advance)
{
    std::lock_guard lock(m_mutex);
    auto& entry = m_glyphs[glyph];
    // Only the first outline given for a glyph is kept.
    if (entry.outline != nullptr)
        return;
    // A copy of our own: the caller's outline lives with its font.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_append_path(cr, outline);
    entry.outline = cairo_copy_path(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    entry.advance = advance;
}

cairo_status_t CPdfTextFace::Init(cairo_scaled_font_t* font, cairo_t*,
                                  cairo_font_extents_t* extents)
{
    auto* self = static_cast<CPdfTextFace*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &g_ownerKey));
    if (self == nullptr)
        return CAIRO_STATUS_SUCCESS;
    // A user font draws in an em of size 1, so font units are divided by units per em; FreeType's
    // descender is negative, hence the sign.
    extents->ascent = self->m_ascender / self->m_unitsPerEm;
    extents->descent = -self->m_descender / self->m_unitsPerEm;
    extents->height = extents->ascent + extents->descent;
    extents->max_x_advance = 1;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t CPdfTextFace::Render(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                                    cairo_text_extents_t* extents)
{
    auto* self = static_cast<CPdfTextFace*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &g_ownerKey));
    if (self == nullptr)
        return CAIRO_STATUS_SUCCESS;
    std::lock_guard lock(self->m_mutex);
    const auto found = self->m_glyphs.find(static_cast<unsigned>(glyph));
    // An unknown glyph is drawn empty rather than failing the page.
    if (found == self->m_glyphs.end() || found->second.outline == nullptr)
        return CAIRO_STATUS_SUCCESS;
    const double unit = 1.0 / self->m_unitsPerEm;
    extents->x_advance = found->second.advance * unit;
    // Font units with y up into the em square Cairo draws in, y down.
    cairo_scale(cr, unit, -unit);
    cairo_append_path(cr, found->second.outline);
    cairo_fill(cr);
    return CAIRO_STATUS_SUCCESS;
}
