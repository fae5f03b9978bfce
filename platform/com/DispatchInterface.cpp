/*
 * Describes a dispatch interface as D-Bus introspection XML and reads such a description back.
 * Methods and events are kept as DispatchMember entries in two lists. BuildIntrospectionXml turns
 * methods into method elements with in and out args, and events into signal elements; each element
 * is tagged with an annotation carrying its dispatch id. ParseIntrospectionXml lets GLib parse the
 * XML and rebuilds the lists from the annotated members. SignatureOf and TypeOfSignature map value
 * types to D-Bus signatures and back; dates travel as doubles and are told apart only by an extra
 * annotation, which ReadArgs restores.
 */
#include "com/DispatchInterface.h"

#include "base/MarkupEscape.h"

#include <gio/gio.h>

#include <memory>

namespace
{
// Date arguments and results are doubles on the bus; the annotation lets
// a client that reads the description tell them from plain doubles.
constexpr const char* kDateAnnotation = "com.corvane.Automation.Date";

// Names go into the description as attribute values; GLib's parser on
// both ends reads the character references back.
std::string Escape(const CString& text)
{
    return EscapeMarkup(text).ToUtf8();
}

void AppendArgs(std::string& xml, const std::vector<DispatchParam>& params, const char* direction)
{
    for (const DispatchParam& param : params)
    {
        xml += "   <arg name=\"";
        xml += Escape(param.m_strName);
        xml += "\" type=\"";
        xml += CDispatchInterface::SignatureOf(param.m_type);
        xml += "\"";
        // Signal args get no direction attribute; callers pass nullptr for them.
        if (direction != nullptr)
        {
            xml += " direction=\"";
            xml += direction;
            xml += "\"";
        }
        // A date arg carries a nested annotation, so it is closed with </arg> instead of
        // self-closing; e.g. a date parameter When of a method gives <arg name="When" type="d"
        // direction="in"><annotation .../></arg>.
        if (param.m_type == VT_DATE)
        {
            xml += "><annotation name=\"";
            xml += kDateAnnotation;
            xml += "\" value=\"true\"/></arg>\n";
        }
        else
        {
            xml += "/>\n";
        }
    }
}

void AppendDispId(std::string& xml, DISPID id)
{
    xml += "   <annotation name=\"";
    xml += CDispatchInterface::kDispIdAnnotation;
    xml += "\" value=\"";
    // The id is written as decimal text, which ParseIntrospectionXml reads back with atoi.
    xml += std::to_string(id);
    xml += "\"/>\n";
}

const char* FindAnnotation(GDBusAnnotationInfo** annotations, const char* name)
{
    return g_dbus_annotation_info_lookup(annotations, name);
}

std::vector<DispatchParam> ReadArgs(GDBusArgInfo** args)
{
    std::vector<DispatchParam> params;
    // A null array, meaning the member has no args, yields an empty list.
    for (GDBusArgInfo** arg = args; arg != nullptr && *arg != nullptr; ++arg)
    {
        DispatchParam param;
        param.m_strName = CString::FromUtf8((*arg)->name != nullptr ? (*arg)->name : "");
        param.m_type = CDispatchInterface::TypeOfSignature((*arg)->signature);
        // TypeOfSignature gives VT_R8 for "d"; only the annotation turns such an arg back into
        // VT_DATE.
        if (param.m_type == VT_R8 && FindAnnotation((*arg)->annotations, kDateAnnotation))
            param.m_type = VT_DATE;
        params.push_back(param);
    }
    return params;
}

const DispatchMember* FindById(const std::vector<DispatchMember>& members, DISPID id)
{
    // Linear search returning the first match, so with duplicate ids the member added first wins.
    for (const DispatchMember& member : members)
        if (member.m_id == id)
            return &member;
    return nullptr;
}

const DispatchMember* FindByName(const std::vector<DispatchMember>& members, std::string_view name)
{
    for (const DispatchMember& member : members)
        if (member.m_strName.ToUtf8() == name)
            return &member;
    return nullptr;
}
} // namespace

CDispatchInterface::CDispatchInterface(CString interfaceName) : m_strName(std::move(interfaceName))
{
}

CDispatchInterface& CDispatchInterface::AddMethod(DISPID id, const CString& name,
                                                  std::vector<DispatchParam> in,
                                                  std::vector<DispatchParam> out)
{
    // Returns *this so a table can be built as one chain of AddMethod and AddEvent calls.
    m_methods.push_back(DispatchMember{id, name, std::move(in), std::move(out)});
    return *this;
}

CDispatchInterface& CDispatchInterface::AddEvent(DISPID id, const CString& name,
                                                 std::vector<DispatchParam> args)
{
    // An event's arguments live in m_in; m_out stays empty.
    m_events.push_back(DispatchMember{id, name, std::move(args), {}});
    return *this;
}

const DispatchMember* CDispatchInterface::FindMethod(DISPID id) const
{
    return FindById(m_methods, id);
}

const DispatchMember* CDispatchInterface::FindMethod(std::string_view name) const
{
    return FindByName(m_methods, name);
}

const DispatchMember* CDispatchInterface::FindEvent(DISPID id) const
{
    return FindById(m_events, id);
}

const DispatchMember* CDispatchInterface::FindEvent(std::string_view name) const
{
    return FindByName(m_events, name);
}

std::string CDispatchInterface::SignatureOf(VARTYPE type)
{
    // Types outside this table give an empty signature; VT_DATE shares "d" with VT_R8.
    switch (type)
    {
    case VT_UI1:
        return "y";
    case VT_BOOL:
        return "b";
    case VT_I4:
        return "i";
    case VT_R8:
    case VT_DATE:
        return "d";
    case VT_BSTR:
        return "s";
    case VT_ARRAY | VT_I4:
        return "ai";
    case VT_ARRAY | VT_R8:
        return "ad";
    case VT_VARIANT:
        return "v";
    default:
        return std::string();
    }
}

VARTYPE CDispatchInterface::TypeOfSignature(std::string_view signature)
{
    if (signature == "y")
        return VT_UI1;
    if (signature == "b")
        return VT_BOOL;
    if (signature == "i")
        return VT_I4;
    if (signature == "d")
        return VT_R8;
    if (signature == "s")
        return VT_BSTR;
    if (signature == "ai")
        return VT_ARRAY | VT_I4;
    if (signature == "ad")
        return VT_ARRAY | VT_R8;
    if (signature == "v")
        return VT_VARIANT;
    // Any other signature, such as an array of strings or a struct, maps to VT_EMPTY.
    return VT_EMPTY;
}

std::string CDispatchInterface::BuildIntrospectionXml() const
{
    std::string xml = "<node>\n <interface name=\"" + Escape(m_strName) + "\">\n";
    for (const DispatchMember& method : m_methods)
    {
        xml += "  <method name=\"" + Escape(method.m_strName) + "\">\n";
        AppendDispId(xml, method.m_id);
        AppendArgs(xml, method.m_in, "in");
        AppendArgs(xml, method.m_out, "out");
        xml += "  </method>\n";
    }
    for (const DispatchMember& event : m_events)
    {
        xml += "  <signal name=\"" + Escape(event.m_strName) + "\">\n";
        AppendDispId(xml, event.m_id);
        AppendArgs(xml, event.m_in, nullptr);
        xml += "  </signal>\n";
    }
    xml += " </interface>\n</node>\n";
    return xml;
}

bool CDispatchInterface::ParseIntrospectionXml(const std::string& xml, CDispatchInterface& result,
                                               CString& error)
{
    GError* gerror = nullptr;
    // The node is released by g_dbus_node_info_unref on every return path.
    std::unique_ptr<GDBusNodeInfo, decltype(&g_dbus_node_info_unref)> node(
        g_dbus_node_info_new_for_xml(xml.c_str(), &gerror), &g_dbus_node_info_unref);
    if (!node)
    {
        // Uses GLib's message when it set one, otherwise a fixed text.
        error = CString::FromUtf8(gerror != nullptr ? gerror->message : "bad introspection data");
        g_clear_error(&gerror);
        return false;
    }
    for (GDBusInterfaceInfo** iface = node->interfaces; iface != nullptr && *iface != nullptr;
         ++iface)
    {
        CDispatchInterface found(CString::FromUtf8((*iface)->name));
        for (GDBusMethodInfo** method = (*iface)->methods; method != nullptr && *method != nullptr;
             ++method)
        {
            const char* id = FindAnnotation((*method)->annotations, kDispIdAnnotation);
            // Methods without a dispatch-id annotation are not part of the dispatch interface and
            // are skipped.
            if (id == nullptr)
                continue;
            // atoi gives 0 for text that is not a number.
            found.AddMethod(std::atoi(id), CString::FromUtf8((*method)->name),
                            ReadArgs((*method)->in_args), ReadArgs((*method)->out_args));
        }
        for (GDBusSignalInfo** signal = (*iface)->signals; signal != nullptr && *signal != nullptr;
             ++signal)
        {
            const char* id = FindAnnotation((*signal)->annotations, kDispIdAnnotation);
            if (id != nullptr)
                found.AddEvent(std::atoi(id), CString::FromUtf8((*signal)->name),
                               ReadArgs((*signal)->args));
        }
        // The first interface with at least one annotated method is taken; an interface with only
        // events is passed over, and later interfaces are not read. `result` is changed only on
        // success.
        if (!found.m_methods.empty())
        {
            result = std::move(found);
            return true;
        }
    }
    error = "The server describes no dispatch interface.";
    return false;
}
