#include "document/testing/DocumentTestSupport.h"

namespace doctest
{
IMPLEMENT_DYNAMIC(FakeInfoPane, CView)
IMPLEMENT_DYNAMIC(FakeCommentPane, CView)
} // namespace doctest
