#pragma once
#include "draw/Draw.h"
#include "text/Text.h"
// Fault: the drawing library links the base for itself only.
#include "base/Base.h"
