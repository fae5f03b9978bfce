#pragma once
// Values on the bus: a call's arguments and results as a D-Bus tuple, each
// converted to the type its member declares (strings in UTF-8 on the bus,
// Windows-1252 in the program).

#include "com/DispatchInterface.h"
#include "com/Variant.h"

#include <glib.h>

#include <string>
#include <vector>

namespace VariantCodec
{
// One value as the bus carries `type`; null when it has no form of it.
GVariant* ToGVariant(const COleVariant& value, VARTYPE type);
// A bus value read as `type`; false when it is not of that type.
bool FromGVariant(GVariant* value, VARTYPE type, COleVariant& result);

// The tuple of `values` for `params` (each coerced to its declared type),
// a floating reference; null with DISP_E_BADPARAMCOUNT or
// DISP_E_TYPEMISMATCH in `failure`.
GVariant* BuildTuple(const std::vector<COleVariant>& values,
                     const std::vector<DispatchParam>& params, HRESULT& failure);
// The tuple's values read as `params`; false when they do not match.
bool ReadTuple(GVariant* tuple, const std::vector<DispatchParam>& params,
               std::vector<COleVariant>& values);

// The D-Bus error names of the result codes that travel as errors.
constexpr const char* kErrorFail = "com.corvane.Automation.Error.Fail";
constexpr const char* kErrorAbort = "com.corvane.Automation.Error.Abort";
constexpr const char* kErrorInvalidArgument = "com.corvane.Automation.Error.InvalidArgument";
constexpr const char* kErrorOther = "com.corvane.Automation.Error.Other";
const char* ErrorNameOf(HRESULT result);
// The result code of a D-Bus error name (the message carries other codes
// as "0x%08X").
HRESULT ResultOfError(const char* errorName, const char* message);
// A failed call's message: "0x%08X", followed by this and the server's
// reason when it gave one.
constexpr const char* kReasonSeparator = ": ";
// The server's reason in a failed call's message; empty when it gave none.
std::string ReasonOfError(const char* message);
} // namespace VariantCodec
