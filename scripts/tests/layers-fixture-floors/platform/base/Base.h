#pragma once
// Fault: the text library is on a higher floor.
#include "text/Text.h"
