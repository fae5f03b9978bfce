/*
 * Reads an integer from the filter's profile section, or returns the default when the build has no
 * profile support.
 */
#include "crqdfilter/FilterProfile.h"

#include "crqdfilter/FilterIds.h"

#if CRQDFILTER_HAVE_PROFILE
#include "registry/Profile.h"
#endif

int GetFilterProfileInt(const char* key, int defaultValue)
{
#if CRQDFILTER_HAVE_PROFILE
    return GetProfileInt(kProfileSection, key, defaultValue);
#else
    return defaultValue;
#endif
}
