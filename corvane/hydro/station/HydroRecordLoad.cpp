#include "hydro/station/HydroRecordLoad.h"

#include "base/MessageBox.h"
#include "document/CorvaneDoc.h"

#include <cstdio>

namespace
{
// Puts the handler that held the boxes back whatever happens in between.
class HeldMessages
{
public:
    HeldMessages()
    {
        m_previous = SetMessageBoxHandler(
            [this](const CString& text, const CString& caption, UINT type)
            {
                // Only a plain notice is held; a question still goes to
                // whoever answers it.
                if ((type & MB_TYPEMASK) != MB_OK)
                    return m_previous ? m_previous(text, caption, type)
                                      : DefaultMessageBoxAnswer(type);
                std::fprintf(stderr, "%s\n", text.GetString());
                return IDOK;
            });
    }
    ~HeldMessages() { SetMessageBoxHandler(m_previous); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

private:
    MessageBoxHandler m_previous;
};
} // namespace

bool HydroRecordLoad::Open(CCorvaneDoc& document, int recordID)
{
    HeldMessages held;
    return document.OpenFromDatabaseRecord(recordID) != FALSE;
}
