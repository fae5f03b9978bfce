/*
 * Registers the crqdfilter element with GStreamer when the plugin loads; PluginInit, named in
 * GST_PLUGIN_DEFINE, only forwards to gst_crqd_filter_register.
 */
#include "crqdfilter/element/GstCrqdFilter.h"

#include <gst/gst.h>

namespace
{
gboolean PluginInit(GstPlugin* plugin)
{
    return gst_crqd_filter_register(plugin);
}
} // namespace

#define PACKAGE "corvane"

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, crqdfilter,
                  "Pit-depth video effects and white balance for Corvane", PluginInit, "4.0.0",
                  "Proprietary", "Corvane", "Corvane")
