#pragma once
// The family's built-in paper names, by which papers a spooler lists for a
// family driver are recognised: label, roll and tape records with a metric
// name, an inch name, a class code and the family's paper id.

#include "base/WinTypes.h"

struct TlPaper;

namespace PaperNameTable
{
// Looks the paper up in the table for the model (label-roll models: labels
// then rolls; tape models: tapes; mobile models: a table of empty names);
// on a match the paper takes the table's id and the name it lacked, and
// the answer is the class code: 0 no match, 1 a roll or tape, 10 a die-cut
// label, 11 to 13 round labels. A model of another kind answers 10.
int Classify(DWORD modelCode, TlPaper& paper);
// The media flags a class code gives a paper from the spooler (the round
// 58 mm label also gets its 232-dot margins).
void ApplyClass(int classCode, TlPaper& paper);
} // namespace PaperNameTable
