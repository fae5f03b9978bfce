#pragma once
#include "base/Base.h"
#include "text/Text.h"
