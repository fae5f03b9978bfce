#pragma once
// What a dispatch interface offers: its methods and events by dispatch id and
// name, each argument with its name and value type, and the D-Bus
// introspection data that describes it to any client. The dispatch id
// travels as an annotation of each method and signal, so a client that
// calls by id (InvokeHelper) learns the names from the server itself.

#include "base/String.h"
#include "com/ComTypes.h"

#include <string>
#include <string_view>
#include <vector>

struct DispatchParam
{
    CString m_strName;
    VARTYPE m_type = VT_EMPTY;
};

struct DispatchMember
{
    DISPID m_id = 0;
    CString m_strName;
    std::vector<DispatchParam> m_in;
    // The results, in order (a method's return value is its one result).
    std::vector<DispatchParam> m_out;
};

class CDispatchInterface
{
public:
    // The annotation that holds a member's dispatch id.
    static constexpr const char* kDispIdAnnotation = "com.corvane.Automation.DispId";
    // Where every automation object lives on its connection.
    static constexpr const char* kObjectPath = "/com/corvane/Automation";

    // `interfaceName`: a D-Bus interface name such as
    // "com.corvane.CorvaneInterface".
    explicit CDispatchInterface(CString interfaceName = CString());

    CDispatchInterface& AddMethod(DISPID id, const CString& name, std::vector<DispatchParam> in,
                                  std::vector<DispatchParam> out = {});
    CDispatchInterface& AddEvent(DISPID id, const CString& name, std::vector<DispatchParam> args);

    const CString& GetName() const { return m_strName; }
    const std::vector<DispatchMember>& GetMethods() const { return m_methods; }
    const std::vector<DispatchMember>& GetEvents() const { return m_events; }
    const DispatchMember* FindMethod(DISPID id) const;
    const DispatchMember* FindMethod(std::string_view name) const;
    const DispatchMember* FindEvent(DISPID id) const;
    const DispatchMember* FindEvent(std::string_view name) const;

    // The D-Bus signature of one value type ("i", "s", "ai", ...); empty for
    // a type the bus cannot carry.
    static std::string SignatureOf(VARTYPE type);
    // The value type of a signature as this layer sends it ("d" is a double:
    // a date is only known as a date from the member's description).
    static VARTYPE TypeOfSignature(std::string_view signature);

    // The introspection XML of the object: this interface with every member,
    // argument names and dispatch ids.
    std::string BuildIntrospectionXml() const;
    // The interface found in introspection XML (the first one whose members
    // carry dispatch ids); false when there is none.
    static bool ParseIntrospectionXml(const std::string& xml, CDispatchInterface& result,
                                      CString& error);

private:
    CString m_strName;
    std::vector<DispatchMember> m_methods;
    std::vector<DispatchMember> m_events;
};
