#pragma once
#include "x/X.h"
