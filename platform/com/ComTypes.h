#pragma once
// The result codes, dispatch ids and value types of the automation layer,
// with the numbers COM gives them, so a caller's checks read as designed.

#include "base/HResult.h"
#include "base/WinTypes.h"

#include <cstdint>

constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005);
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108);

using DISPID = LONG;
using VARTYPE = USHORT;

constexpr WORD DISPATCH_METHOD = 0x1;

// The value types the program's interfaces pass.
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_DATE = 7;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
// A value that carries its own type (a method that answers a number or a
// text, as the call asks).
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UI1 = 17;
// Combined with an element type: a one-dimensional array of it.
constexpr VARTYPE VT_ARRAY = 0x2000;
