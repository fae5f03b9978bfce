#pragma once
// Loading a stored cylinder's data file into the document for the hydro
// station's own work (a look-up, a jacket's save). The document tells why a
// load failed in boxes of its own; the station tells the failure once, in
// its own words, so the document's boxes are held back here and their
// texts go to standard error.

class CCorvaneDoc;

namespace HydroRecordLoad
{
// Loads the data file of the inspection row `recordID`; false when it could
// not be loaded (the document is then as it was).
bool Open(CCorvaneDoc& document, int recordID);
} // namespace HydroRecordLoad
