#pragma once
// The one-dimensional encoder's entries as the barcode objects call them:
// protocol checks and limits, the data check, and the encoding of a
// parameter block (bcdblock) into a bar pattern and its human-readable text.
// Our own, over libzint and the Code 128 encoder (see LinearSymbol.h for
// the protocols and width codes).

#include <cstdint>

constexpr int kBcdVersion = 230;

int Bcd_GetVersion();
// Nonzero when the protocol can be encoded.
int Bcd_CheckProtocol(int protocol);
// Shortest and longest data in characters; nonzero for a known protocol.
int Bcd_GetProtocolLimit(int protocol, int* minimum, int* maximum);
// Nonzero when the data is valid; `output` (room: data length + 1) gets the
// data as it will be encoded.
int Bcd_CheckData(int protocol, const char* data, char* output, int flag, int doubleByte);
int Bcd_CheckDataLength(int protocol, int length);
int Bcd_GetControlParam();
// Encodes the block (bcdblock layout): the pattern of the first pass, or
// of the second when the protocol word asks for it, the module count and
// the text. Nonzero on success; on failure the pattern is empty.
int Bcd_GetBarcode(uint8_t* block);
