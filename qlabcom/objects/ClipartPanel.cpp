/*
 * Registers the clip-art settings panel for serialization under schema 0.
 */
#include "objects/ClipartPanel.h"

#include "base/Archive.h"

IMPLEMENT_SERIAL(CClipartPanel, CTlPanel, 0)
