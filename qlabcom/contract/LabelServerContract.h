#pragma once
// What the label server and its clients agree on, kept in one place so the
// two sides cannot drift apart: the class a client starts by name, the
// methods of the label document by dispatch id, how the server tells a
// client at start that it has no label printer and that a label refused
// its data, and what a client makes of a label printed through it. Header only: the server
// implements it, the clients (corvane/labels) call it, and neither links the other.

#include <cstdint>

namespace LabelServerContract
{
// The server's class as registered: a client starts it by this ProgID.
constexpr const char* kProgID = "QlabCom.Document";
constexpr const char* kCLSID = "{7979FAA5-3A2A-4E50-A2C9-286C6F34C1D3}";
constexpr const char* kDescription = "QlabCom Document";
// The document's interface name on the bus.
constexpr const char* kInterfaceName = "com.corvane.QlabCom.Document";

// The label document's methods by dispatch id. A method that fails answers
// FALSE, -1 or an empty text as its result; DoPrint, which has none, fails
// the call instead.
enum Method : std::int32_t
{
    idOpen = 1,
    idClose,
    idExport,
    idGetTextCount,
    idGetText,
    idSetText,
    idGetFontInfo,
    idSetFontInfo,
    idGetSheetSize,
    idDoPrint,
    idSave,
    idSetBarcodeData,
    idReplaceImageFile,
    idGetTextIndex,
};

// The label is not printed while it holds data a client gave that it
// cannot hold, such as a serial number its barcode cannot encode: the
// method that was given the data answers FALSE with kBarcodeRefusedReason
// as the reason, and a later DoPrint prints nothing and fails with the code
// kDataRefused, its reason naming what was refused. So a client can tell a
// label that would be incomplete from a printer that failed, and no label
// goes out without its barcode. Data given again that the label takes (or
// another label opened) lifts the refusal.
constexpr const char* kBarcodeRefusedReason = "The barcode refuses the data.";
constexpr std::int32_t kDataRefused = static_cast<std::int32_t>(0x80040210);

// A server started for a client ends with this code when no printer is
// usable, after telling the client so in these words.
constexpr int kExitNoPrinter = 3;
constexpr const char* kNoPrinterReason =
    "No label printer is chosen, or the chosen one is not installed.";

// What became of one label printed through the server.
enum class PrintResult
{
    Printed,
    NoLabelServer,     // not registered, or it cannot start
    NoLabelPrinter,    // the label server found no label printer to use
    TemplateNotOpened, // the label server could not open the template
    NotPrinted,        // a call failed before the label went to print
    Refused,           // the label refused data it must show; nothing was printed
};
} // namespace LabelServerContract
