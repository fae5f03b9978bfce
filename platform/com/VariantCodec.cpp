/*
 * Converts automation values to and from GLib variants for the bus. ToGVariant and FromGVariant
 * handle one value against a declared VARTYPE, and BuildTuple and ReadTuple apply them across a
 * member's parameter list. A VT_VARIANT value travels boxed with its own type. The error helpers
 * map result codes to D-Bus error names and back; a code without a name of its own travels in the
 * message as hex, optionally followed by a reason.
 */
#include "com/VariantCodec.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace VariantCodec
{

GVariant* ToGVariant(const COleVariant& value, VARTYPE type)
{
    // VT_VARIANT keeps the value's own type: the inner value is built for value.vt and then boxed.
    // A value that is itself VT_VARIANT is refused, so the call cannot recurse without end.
    if (type == VT_VARIANT)
    {
        // The value goes with its own type; an empty one cannot travel.
        GVariant* inner = value.vt == VT_VARIANT ? nullptr : ToGVariant(value, value.vt);
        return inner != nullptr ? g_variant_new_variant(inner) : nullptr;
    }
    // Works on a copy, so the caller's value stays as given. ChangeType refuses a type it cannot
    // reach, such as text to VT_I4 or a number to VT_BSTR, and the call then yields null.
    COleVariant converted = value;
    if (!converted.ChangeType(type))
        return nullptr;
    switch (type)
    {
    case VT_UI1:
        return g_variant_new_byte(converted.GetByte());
    case VT_BOOL:
        return g_variant_new_boolean(converted.GetBool());
    case VT_I4:
        return g_variant_new_int32(converted.GetLong());
    case VT_R8:
    // A date travels as the same double the program holds, so only the declared type tells it
    // apart from VT_R8 on the way back.
    case VT_DATE:
        return g_variant_new_double(converted.GetDouble());
    case VT_BSTR:
    {
        const std::string text = converted.GetString().ToUtf8();
        return g_variant_new_string(text.c_str());
    }
    case VT_ARRAY | VT_I4:
    {
        const auto& values = converted.GetLongs();
        // The element size is passed so GLib can lay out the packed elements; a count of zero
        // gives an empty array.
        return g_variant_new_fixed_array(G_VARIANT_TYPE_INT32, values.data(), values.size(),
                                         sizeof(LONG));
    }
    case VT_ARRAY | VT_R8:
    {
        const auto& values = converted.GetDoubles();
        return g_variant_new_fixed_array(G_VARIANT_TYPE_DOUBLE, values.data(), values.size(),
                                         sizeof(double));
    }
    default:
        return nullptr;
    }
}

bool FromGVariant(GVariant* value, VARTYPE type, COleVariant& result)
{
    // The type check comes before any getter, because GLib getters called on a value of the wrong
    // type are errors. A null value or a type with an empty signature fails here.
    const std::string signature = CDispatchInterface::SignatureOf(type);
    if (value == nullptr || signature.empty() ||
        !g_variant_is_of_type(value, G_VARIANT_TYPE(signature.c_str())))
        return false;
    switch (type)
    {
    case VT_VARIANT:
    {
        // g_variant_get_variant returns a new reference, which is released below whether or not
        // the read succeeds.
        GVariant* inner = g_variant_get_variant(value);
        const VARTYPE innerType =
            CDispatchInterface::TypeOfSignature(g_variant_get_type_string(inner));
        // An inner variant, or a signature read as VT_EMPTY, is refused, so a value boxed twice
        // fails instead of recursing.
        const bool ok = innerType != VT_VARIANT && innerType != VT_EMPTY &&
                        FromGVariant(inner, innerType, result);
        g_variant_unref(inner);
        return ok;
    }
    case VT_UI1:
        result = COleVariant::FromByte(g_variant_get_byte(value));
        return true;
    case VT_BOOL:
        result = COleVariant(g_variant_get_boolean(value) != FALSE);
        return true;
    case VT_I4:
        result = COleVariant(static_cast<LONG>(g_variant_get_int32(value)));
        return true;
    case VT_R8:
        result = COleVariant(g_variant_get_double(value));
        return true;
    case VT_DATE:
        result = COleVariant::FromDate(g_variant_get_double(value));
        return true;
    case VT_BSTR:
        result = COleVariant::FromUtf8(g_variant_get_string(value, nullptr));
        return true;
    case VT_ARRAY | VT_I4:
    {
        gsize count = 0;
        // For an empty array GLib may return null with a count of zero, which still builds an
        // empty vector.
        const auto* items =
            static_cast<const gint32*>(g_variant_get_fixed_array(value, &count, sizeof(gint32)));
        result = COleVariant(std::vector<LONG>(items, items + count));
        return true;
    }
    case VT_ARRAY | VT_R8:
    {
        gsize count = 0;
        const auto* items =
            static_cast<const double*>(g_variant_get_fixed_array(value, &count, sizeof(double)));
        result = COleVariant::FromDoubles(std::vector<double>(items, items + count));
        return true;
    }
    default:
        return false;
    }
}

GVariant* BuildTuple(const std::vector<COleVariant>& values,
                     const std::vector<DispatchParam>& params, HRESULT& failure)
{
    // Counts are checked first: three values for a two-parameter member fail with
    // DISP_E_BADPARAMCOUNT before anything is built.
    if (values.size() != params.size())
    {
        failure = DISP_E_BADPARAMCOUNT;
        return nullptr;
    }
    std::vector<GVariant*> items;
    for (size_t i = 0; i < values.size(); ++i)
    {
        GVariant* item = ToGVariant(values[i], params[i].m_type);
        if (item == nullptr)
        {
            // The children made so far are still floating; sinking and then unreferencing frees
            // each one, since no tuple will take them.
            for (GVariant* made : items)
                g_variant_unref(g_variant_ref_sink(made));
            failure = DISP_E_TYPEMISMATCH;
            return nullptr;
        }
        items.push_back(item);
    }
    // The tuple takes the floating children, so the result is one floating reference for the
    // caller. No values gives the empty tuple.
    return g_variant_new_tuple(items.data(), items.size());
}

bool ReadTuple(GVariant* tuple, const std::vector<DispatchParam>& params,
               std::vector<COleVariant>& values)
{
    // Cleared up front, so on failure values holds only the arguments read before the mismatch.
    values.clear();
    if (tuple == nullptr)
        return params.empty();
    if (!g_variant_is_of_type(tuple, G_VARIANT_TYPE_TUPLE) ||
        g_variant_n_children(tuple) != params.size())
        return false;
    for (size_t i = 0; i < params.size(); ++i)
    {
        GVariant* child = g_variant_get_child_value(tuple, i);
        COleVariant value;
        const bool read = FromGVariant(child, params[i].m_type, value);
        g_variant_unref(child);
        if (!read)
            return false;
        values.push_back(std::move(value));
    }
    return true;
}

const char* ErrorNameOf(HRESULT result)
{
    switch (result)
    {
    case E_FAIL:
        return kErrorFail;
    case E_ABORT:
        return kErrorAbort;
    // Argument problems share one error name, so a server's DISP_E_BADPARAMCOUNT or E_INVALIDARG
    // comes back from ResultOfError as DISP_E_TYPEMISMATCH.
    case E_INVALIDARG:
    case DISP_E_TYPEMISMATCH:
    case DISP_E_BADPARAMCOUNT:
        return kErrorInvalidArgument;
    default:
        return kErrorOther;
    }
}

HRESULT ResultOfError(const char* errorName, const char* message)
{
    if (errorName == nullptr)
        return E_FAIL;
    if (std::strcmp(errorName, kErrorFail) == 0)
        return E_FAIL;
    if (std::strcmp(errorName, kErrorAbort) == 0)
        return E_ABORT;
    if (std::strcmp(errorName, kErrorInvalidArgument) == 0 ||
        std::strcmp(errorName, "org.freedesktop.DBus.Error.InvalidArgs") == 0)
        return DISP_E_TYPEMISMATCH;
    if (std::strcmp(errorName, "org.freedesktop.DBus.Error.UnknownMethod") == 0)
        return DISP_E_MEMBERNOTFOUND;
    // strtoul with base 16 accepts the 0x prefix and stops at the separator: "0x0000002A: disk
    // full" gives 0x2A.
    if (std::strcmp(errorName, kErrorOther) == 0 && message != nullptr)
        return static_cast<HRESULT>(std::strtoul(message, nullptr, 16));
    return E_FAIL;
}

std::string ReasonOfError(const char* message)
{
    if (message == nullptr || std::strncmp(message, "0x", 2) != 0)
        return std::string();
    const char* rest = message + 2;
    // Skips the hex digits. "0x0000002A: disk full" leaves rest at ": disk full" and returns "disk
    // full", while "0x0000002A" alone returns empty.
    while (std::isxdigit(static_cast<unsigned char>(*rest)))
        ++rest;
    const size_t separator = std::strlen(kReasonSeparator);
    if (std::strncmp(rest, kReasonSeparator, separator) != 0)
        return std::string();
    return std::string(rest + separator);
}

} // namespace VariantCodec
