#include "text/Text.h"
#include "text/testing/TextSamples.h"
