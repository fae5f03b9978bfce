// What a symbol answers about itself.
#include "objects/SymbolObj.h"

int CSymbolObj::QueryState(int code, int arg, void* out)
{
    switch (code)
    {
    case 5:
        // A null `out` still answers 1, with nothing written.
        if (out)
            *static_cast<RECT*>(out) = GetNormalRect();
        return 1;
    case 17:
    case 26:
        return 1;
    case 22:
        return 85;
    case 23:
        // Without replaced data, the base object answers code 23.
        return m_bChanged ? 2 : CTlObj::QueryState(code, arg, out);
    case 31:
        return 1025;
    default:
        return CTlObj::QueryState(code, arg, out);
    }
}
