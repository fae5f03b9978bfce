/*
 * A test automation object whose constructor records each method's name, parameter types and
 * result types, plus one event, in m_interface. GetDispatchInterface hands that description out,
 * and Invoke switches on the DISPID to produce the results. Invoke indexes args without checking
 * their count, so it relies on the arguments already matching the declared parameters. An unknown
 * DISPID returns DISP_E_MEMBERNOTFOUND.
 */
#pragma once
// A small automation object for the tests: arithmetic and echo methods of
// every value type, the two failure codes, and an event fired on request.

#include "com/DispatchObject.h"

class CEchoObject : public CDispatchObject
{
public:
    static constexpr const char* kProgID = "Corvane.ComTest";
    static constexpr const char* kCLSID = "{0B7C55B0-2F2A-4C0E-9C1D-6B1D3E2A7F01}";
    // Method DISPIDs 1 to 8 match the AddMethod calls. idTicked shares the value 1 with idAdd, but
    // it is used only with AddEvent and FireEvent.
    enum : DISPID
    {
        idAdd = 1,
        idEcho = 2,
        idFail = 3,
        idAbort = 4,
        idFire = 5,
        idSamples = 6,
        idNextDay = 7,
        idFlags = 8,
        idTicked = 1, // event
    };

    CEchoObject()
    {
        m_interface.AddMethod(idAdd, "Add", {{"a", VT_I4}, {"b", VT_I4}}, {{"sum", VT_I4}})
            .AddMethod(idEcho, "Echo", {{"text", VT_BSTR}}, {{"echoed", VT_BSTR}})
            .AddMethod(idFail, "Fail", {})
            .AddMethod(idAbort, "Abort", {})
            .AddMethod(idFire, "Fire", {{"value", VT_I4}, {"label", VT_BSTR}})
            .AddMethod(idSamples, "Samples", {{"count", VT_I4}}, {{"samples", VT_ARRAY | VT_I4}})
            .AddMethod(idNextDay, "NextDay", {{"date", VT_DATE}}, {{"next", VT_DATE}})
            .AddMethod(idFlags, "Flags", {{"b", VT_BOOL}, {"y", VT_UI1}},
                       {{"notB", VT_BOOL}, {"yPlusOne", VT_UI1}})
            .AddEvent(idTicked, "Ticked", {{"value", VT_I4}, {"label", VT_BSTR}});
    }

    const CDispatchInterface& GetDispatchInterface() const override { return m_interface; }

    HRESULT Invoke(DISPID id, const std::vector<COleVariant>& args,
                   std::vector<COleVariant>& results) override
    {
        switch (id)
        {
        case idAdd:
            // The sum of the two LONG arguments; for example, Add(2, 3) gives 5.
            results = {COleVariant(args[0].GetLong() + args[1].GetLong())};
            return S_OK;
        case idEcho:
            results = {args[0]};
            return S_OK;
        case idFail:
            return E_FAIL;
        case idAbort:
            return E_ABORT;
        case idFire:
            // Raises Ticked with both arguments unchanged and in order; Fire itself returns no
            // results.
            FireEvent(idTicked, {args[0], args[1]});
            return S_OK;
        case idSamples:
        {
            // A negative count is refused before the cast to size_t, where -1 would become an
            // enormous size.
            if (args[0].GetLong() < 0)
                return E_INVALIDARG;
            std::vector<LONG> samples(static_cast<size_t>(args[0].GetLong()));
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<LONG>(i % 1024);
            results = {COleVariant(std::move(samples))};
            return S_OK;
        }
        case idNextDay:
            // A DATE counts days as a double, so adding 1.0 moves to the next day and keeps the
            // time of day.
            results = {COleVariant::FromDate(args[0].GetDouble() + 1.0)};
            return S_OK;
        case idFlags:
            results = {COleVariant(!args[0].GetBool()),
                       COleVariant::FromByte(static_cast<BYTE>(args[1].GetByte() + 1))};
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // Built before the constructor body runs, so the AddMethod chain fills an interface that
    // already has its name.
    CDispatchInterface m_interface{"com.corvane.ComTest"};
};
