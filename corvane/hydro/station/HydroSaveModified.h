#pragma once
// What the hydro station asks before it puts another inspection into the
// document (a new cylinder, or one read from the database): the inspection
// open there, perhaps an eddy-current recording the main window has not
// saved, is offered for saving as File > New offers it. The program gives
// its own question, whose Yes saves as Save does; without one the document
// asks. The answer is false for Cancel and for a save that did not happen,
// and the station then leaves the document and its own fields as they were.

#include <functional>

class CCorvaneDoc;

namespace HydroSaveModified
{
// The program's question: true when the station may go on.
using Hook = std::function<bool()>;

// Asks through `hook`, or through the document without one; nothing is
// asked of an inspection that holds no unsaved change.
bool Ask(const Hook& hook, CCorvaneDoc& document);
} // namespace HydroSaveModified
