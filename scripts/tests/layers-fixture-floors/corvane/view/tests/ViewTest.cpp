#include "text/Text.h"
#include "view/View.h"
