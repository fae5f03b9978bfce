/*
 * Attaches a comment pane to a new document and checks the text in both directions. The document's
 * CRLF comments are shown with LF, and showing them leaves the document unmodified. Typing marks
 * the document modified, and GetDataFromForm brings the text back with CRLF. AppendComment adds a
 * finding to the end of what the pane holds.
 */
#include "program/panes/CommentView.h"
#include "document/testing/DocumentTestSupport.h"
#include "ui/testing/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace
{

TEST(CommentViewTest, CommentsGoBetweenPaneAndDocument)
{
    doctest::DocumentTestEnvironment env;
    CCorvaneDoc document;
    document.OnNewDocument();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Comments");
    auto* pane = new CCommentView(frame, wxID_ANY);
    document.AddView(pane);

    document.m_strComments = "First line\r\nSecond line";
    document.UpdateAllViews(nullptr);
    EXPECT_EQ(pane->GetValue(), "First line\nSecond line");
    EXPECT_FALSE(document.IsModified()) << "showing the document changes nothing";

    // What the inspector types reaches the document when it takes the header.
    pane->AppendText(wxString::FromUTF8("\nTyped by hand: r\xC3\xA9"
                                        "f. 7"));
    EXPECT_TRUE(document.IsModified());
    ASSERT_TRUE(document.GetDataFromForm());
    // The two-byte UTF-8 accented letter typed in the pane comes back as the single byte E9, and
    // the LF line breaks come back as CRLF.
    EXPECT_EQ(document.m_strComments, CString("First line\r\nSecond line\r\nTyped by hand: r\xE9"
                                              "f. 7"));

    // Findings are appended to what the pane holds.
    document.AppendComment("Crack at 90 degrees.\r\n");
    EXPECT_TRUE(pane->GetValue().EndsWith("7Crack at 90 degrees.\n"));

    // The view is removed before the frame goes, so the document keeps no pointer to a destroyed
    // pane; FlushWxEvents lets the deferred Destroy run.
    document.RemoveView(pane);
    frame->Destroy();
    FlushWxEvents();
}

} // namespace
