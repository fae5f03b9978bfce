/*
 * Builds the "Label Printer" dialog from sizers: an explanation, a list of the printer names it
 * was given, and a folder box with a Browse button. When the dialog loads, DoDataExchange selects
 * the starting entry through InitialChoice. When it saves, it takes the selected name and keeps
 * the dialog open if the file printer is chosen with a folder that PrepareFolder cannot make
 * ready. PrepareFolder normalises the path, walks up to the nearest folder that exists, makes the
 * missing ones and proves that writing works with a temporary file. OnBrowse moves the folder
 * between the box and the member through UpdateData on both sides of the folder chooser.
 */
#include "program/LabelPrinterDlg.h"

#include "base/MessageBox.h"
#include "print/FilePrinter.h"
#include "ui/DataExchange.h"
#include "program/panes/FolderDialog.h"
#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
// Outer margin in pixels; the Browse button sits half a margin from the folder box.
constexpr int kMargin = 12;
constexpr int kListHeight = 160;
// Width in pixels at which the explanation wraps, which also sets how wide the dialog fits to.
constexpr int kWrapWidth = 420;
constexpr const char* kExplanation =
    "Calibration and hydro labels print on the label printer chosen here. Without a label "
    "printer, choose \"Save as PDF\": each label is then saved as a PDF file, named after "
    "the label and its serial number, in the folder below.";
} // namespace

// The list box is filled in the order of m_printers, so a selection index can index that vector
// directly.
CLabelPrinterDlg::CLabelPrinterDlg(wxWindow* parent, std::vector<CString> printers)
    : CDialog(parent, "Label Printer"), m_printers(std::move(printers))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, kExplanation);
    text->Wrap(kWrapWidth);
    top->Add(text, 0, wxALL, kMargin);
    // Only the list takes the height the dialog gains (proportion 1 at 226); the rows below keep
    // their own height.
    auto* list = new wxListBox(this, IDC_PRINTERS, wxDefaultPosition, wxSize(-1, kListHeight));
    for (const CString& printer : m_printers)
        list->Append(ToWx(printer));
    top->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, kMargin);
    top->Add(new wxStaticText(this, wxID_ANY, "Folder for PDF files:"), 0, wxLEFT | wxRIGHT | wxTOP,
             kMargin);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(new wxTextCtrl(this, IDC_FOLDER), 1, wxALIGN_CENTER_VERTICAL);
    auto* browse = new wxButton(this, IDC_BROWSE, "&Browse...");
    folderRow->Add(browse, 0, wxLEFT, kMargin / 2);
    top->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
    top->Add(CreateOkCancelRow(kMargin), 0, wxALIGN_RIGHT | wxALL, kMargin);
    SetSizerAndFit(top);
    CentreOnParent();
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

int CLabelPrinterDlg::InitialChoice(const std::vector<CString>& printers, const CString& current)
{
    // The current printer is tried first, then the file printer's name, and an empty name never
    // matches. With printers {"A", file printer}: current "A" gives 0, current "B" gives 1, and
    // with no file printer listed the result is 0; an empty list gives -1.
    for (const CString& wanted : {current, CString(CFilePrinter::kName)})
    {
        const auto found = std::find(printers.begin(), printers.end(), wanted);
        if (!wanted.IsEmpty() && found != printers.end())
            return static_cast<int>(found - printers.begin());
    }
    return printers.empty() ? -1 : 0;
}

void CLabelPrinterDlg::DoDataExchange(CDataExchange* pDX)
{
    auto* list = static_cast<wxListBox*>(FindWindow(IDC_PRINTERS));
    if (!pDX->m_bSaveAndValidate)
    {
        const int choice = InitialChoice(m_printers, m_strPrinter);
        // -1 (an empty list) leaves nothing selected.
        if (choice >= 0)
            list->SetSelection(choice);
    }
    else
    {
        const int choice = list->GetSelection();
        // With no selection, or an index past the vector, m_strPrinter keeps its incoming value,
        // so OK keeps the current printer.
        if (choice != wxNOT_FOUND && choice < static_cast<int>(m_printers.size()))
            m_strPrinter = m_printers[static_cast<size_t>(choice)];
    }
    DDX_Text(pDX, IDC_FOLDER, m_strFolder);
    // The trim also runs after loading: the box shows the text as stored, but the member used from
    // then on is trimmed.
    m_strFolder.Trim();
    CString reason;
    // The folder is checked only for the file printer and only when one is given; an empty folder
    // passes unchecked.
    if (pDX->m_bSaveAndValidate && m_strPrinter == CFilePrinter::kName &&
        !m_strFolder.IsEmpty() && !PrepareFolder(m_strFolder, reason))
    {
        AfxMessageBox("\"Save as PDF\" cannot save labels in the folder " + m_strFolder +
                          ":\n\n" + reason + "\n\nPlease choose another folder.",
                      MB_ICONEXCLAMATION);
        // Fail keeps the dialog open, with focus on the folder box.
        pDX->PrepareEditCtrl(IDC_FOLDER);
        pDX->Fail();
    }
}

bool CLabelPrinterDlg::PrepareFolder(const CString& folder, CString& reason)
{
    namespace fs = std::filesystem;
    // lexically_normal works on the text alone, without the disk: "/data/../labels/" becomes
    // "/labels/".
    const fs::path path = fs::path(folder.ToUtf8()).lexically_normal();
    // A relative path would resolve against the working directory, which the user cannot see from
    // here.
    if (!path.is_absolute())
    {
        reason = "The folder must be given with its whole path, from \"/\" on.";
        return false;
    }
    // The nearest folder on the way that exists already.
    std::error_code ec;
    fs::path existing = path;
    // The error_code overload keeps exists from throwing, and an entry it cannot check counts as
    // missing. For "/srv/labels/new" where only "/srv" exists, the loop goes "/srv/labels" and
    // then stops at "/srv"; it always stops at "/", which has no relative path.
    while (!fs::exists(existing, ec) && existing.has_relative_path())
        existing = existing.parent_path();
    // The nearest existing entry must be a folder, so a plain file on the way ends the check here.
    if (!fs::is_directory(existing, ec))
    {
        reason = CString::FromUtf8(existing.string()) + " is not a folder.";
        return false;
    }
    if (existing != path)
    {
        // When only the root exists, the folder would be made directly under "/", and that is
        // refused.
        if (!existing.has_relative_path())
        {
            reason = "It does not exist, and no folder is made at the top of the file system.";
            return false;
        }
        // create_directories also returns false when it made nothing and had no error, so only a
        // set error code counts as failure.
        if (!fs::create_directories(path, ec) && ec)
        {
            reason = "It cannot be made: " + CString::FromUtf8(ec.message());
            return false;
        }
    }
    // Writing a file is the one test that holds for every user, root
    // included, and for read-only file systems.
    std::string probe = (path / ".corvane-write-test-XXXXXX").string();
    // mkstemp replaces the XXXXXX and creates the file exclusively, so the probe never overwrites
    // an existing file; the template must be writable, which is why a std::string buffer is used.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
    {
        reason = "No file can be written in it: " + CString::FromUtf8(std::strerror(errno));
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

void CLabelPrinterDlg::OnBrowse()
{
    // UpdateData(TRUE) runs the saving side of DoDataExchange, folder check included, so the
    // chooser starts at the folder typed in the box.
    UpdateData(TRUE);
    CString folder = m_strFolder;
    CFolderDialog chooser(&folder, this);
    if (chooser.DoModal() == IDOK)
    {
        m_strFolder = folder;
        // Writing back runs the loading side, which also selects the list's entry again from
        // m_strPrinter.
        UpdateData(FALSE);
    }
}
