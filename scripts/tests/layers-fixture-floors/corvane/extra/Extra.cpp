#include "extra/Extra.h"
