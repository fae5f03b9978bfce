#pragma once
// The "crqdfilter" element: a GstVideoFilter that applies the pit-depth
// filter's effect to each BGR frame in place. Properties: "effect",
// "wb-red", "wb-green", "wb-blue" (the four settings) and "settings" (read
// only: the IIPQDFilterSettings pointer of the element's filter object, valid
// while the caller holds a reference to the element).

#include <gst/video/gstvideofilter.h>

G_BEGIN_DECLS

#define GST_TYPE_CRQD_FILTER (gst_crqd_filter_get_type())
G_DECLARE_FINAL_TYPE(GstCrqdFilter, gst_crqd_filter, GST, CRQD_FILTER, GstVideoFilter)

gboolean gst_crqd_filter_register(GstPlugin* plugin);

G_END_DECLS
