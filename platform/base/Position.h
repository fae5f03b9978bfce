#pragma once
// The opaque handle the list and map classes hand out for walking their
// elements. It points at a container's own node; null ends a walk.

struct PositionTag;
using POSITION = PositionTag*;

// The position "before the first element" some callers start from.
inline POSITION const BEFORE_START_POSITION = reinterpret_cast<POSITION>(-1);
