/*
 * Draws the toolbar's pictures in code, each on a transparent kSize by kSize image through a
 * wxGraphicsContext. The helpers set the context's pen and brush and then draw. Every later shape
 * uses whatever pen and brush were last set, so the order of Fill, Outline and draw calls matters.
 * DrawOn picks the helpers for a Picture, and some pictures layer two helpers, one over the other.
 * DrawDisabled makes the greyed, half-transparent form of a picture.
 */
#include "resources/ToolbarPictures.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstring>
#include <memory>

namespace ToolbarPictures
{
namespace
{
using Gc = wxGraphicsContext;

// wxColour::ChangeLightness on these colours darkens them below 100 and lightens them above 100,
// for shades and borders.
const wxColour kInk(40, 40, 48);
const wxColour kPaper(255, 255, 255);
const wxColour kFolder(236, 184, 64);
const wxColour kBlue(46, 110, 200);
const wxColour kGreen(34, 160, 70);
const wxColour kRed(210, 40, 40);
const wxColour kGrey(150, 150, 160);
const wxColour kCylinder(120, 150, 190);

void Outline(Gc& gc, const wxColour& colour, double width = 1.5)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width)));
}

void Fill(Gc& gc, const wxColour& colour)
{
    gc.SetBrush(wxBrush(colour));
}

// A sheet of paper with a folded corner.
void Sheet(Gc& gc, double x, double y, double w, double h)
{
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(x, y);
    path.AddLineToPoint(x + w - 7, y);
    path.AddLineToPoint(x + w, y + 7);
    path.AddLineToPoint(x + w, y + h);
    path.AddLineToPoint(x, y + h);
    path.CloseSubpath();
    Fill(gc, kPaper);
    Outline(gc, kInk);
    gc.DrawPath(path);
    wxGraphicsPath fold = gc.CreatePath();
    fold.MoveToPoint(x + w - 7, y);
    fold.AddLineToPoint(x + w - 7, y + 7);
    fold.AddLineToPoint(x + w, y + 7);
    gc.StrokePath(fold);
}

// Grey lines `step` apart stand for text. This leaves the grey pen set, so callers restore their
// own outline afterward.
void Lines(Gc& gc, double x, double y, double w, int count, double step = 4)
{
    Outline(gc, kGrey, 1.2);
    for (int i = 0; i < count; ++i)
        gc.StrokeLine(x, y + i * step, x + w, y + i * step);
}

// The back of the folder is drawn darker first. The lighter, slanted front panel is drawn over it,
// so the order decides which part shows on top.
void Folder(Gc& gc)
{
    Fill(gc, kFolder.ChangeLightness(85));
    Outline(gc, kInk);
    gc.DrawRectangle(3, 9, 24, 18);
    wxGraphicsPath tab = gc.CreatePath();
    tab.MoveToPoint(3, 9);
    tab.AddLineToPoint(5, 6);
    tab.AddLineToPoint(12, 6);
    tab.AddLineToPoint(14, 9);
    gc.StrokePath(tab);
    wxGraphicsPath front = gc.CreatePath();
    front.MoveToPoint(3, 27);
    front.AddLineToPoint(8, 14);
    front.AddLineToPoint(30, 14);
    front.AddLineToPoint(27, 27);
    front.CloseSubpath();
    Fill(gc, kFolder);
    gc.DrawPath(front);
}

void FloppyDisk(Gc& gc)
{
    Fill(gc, kBlue);
    Outline(gc, kInk);
    gc.DrawRoundedRectangle(4, 4, 24, 24, 2);
    Fill(gc, kPaper);
    gc.DrawRectangle(9, 4, 14, 9);
    Fill(gc, kGrey.ChangeLightness(130));
    gc.DrawRectangle(8, 18, 16, 10);
    Fill(gc, kInk);
    gc.DrawRectangle(18, 6, 3, 5);
}

void Printer(Gc& gc)
{
    Sheet(gc, 9, 3, 14, 12);
    Fill(gc, kGrey.ChangeLightness(120));
    Outline(gc, kInk);
    gc.DrawRoundedRectangle(3, 13, 26, 11, 2);
    Sheet(gc, 8, 20, 16, 9);
    Fill(gc, kGreen);
    gc.DrawEllipse(24, 16, 3, 3);
}

void Letter(Gc& gc, const wxString& text, const wxColour& colour, double size)
{
    wxFont font(wxFontInfo(size).Bold().Family(wxFONTFAMILY_SWISS));
    gc.SetFont(font, colour);
    double w = 0, h = 0;
    gc.GetTextExtent(text, &w, &h);
    // The text is centred by measuring its extent in the current font.
    gc.DrawText(text, (kSize - w) / 2, (kSize - h) / 2);
}

void Circle(Gc& gc, const wxColour& colour)
{
    Fill(gc, colour);
    Outline(gc, colour.ChangeLightness(70));
    gc.DrawEllipse(3, 3, 26, 26);
}

void Check(Gc& gc)
{
    Circle(gc, kGreen);
    Outline(gc, kPaper, 3.5);
    wxGraphicsPath tick = gc.CreatePath();
    tick.MoveToPoint(9, 16);
    tick.AddLineToPoint(14, 21);
    tick.AddLineToPoint(23, 10);
    gc.StrokePath(tick);
}

void Cross(Gc& gc)
{
    Circle(gc, kRed);
    Outline(gc, kPaper, 3.5);
    gc.StrokeLine(10, 10, 22, 22);
    gc.StrokeLine(22, 10, 10, 22);
}

// The wave zigzags from x 4 to 28, going up 3 where x / 2 is even and down 3 where it is odd, with
// double the height for x 14 and 16. So x = 4 gives y 13, x = 14 gives y 22 and x = 16 gives y 10.
// A black square (stop) or a red dot (start) is then drawn over its lower right.
void Record(Gc& gc, bool stop)
{
    Fill(gc, kPaper);
    Outline(gc, kInk);
    gc.DrawRoundedRectangle(2, 4, 28, 24, 3);
    Outline(gc, kBlue, 1.5);
    wxGraphicsPath wave = gc.CreatePath();
    wave.MoveToPoint(4, 16);
    for (int x = 4; x <= 28; x += 2)
        wave.AddLineToPoint(x, 16 + ((x / 2) % 2 == 0 ? -3 : 3) * (x > 12 && x < 18 ? 2 : 1));
    gc.StrokePath(wave);
    if (stop)
    {
        Fill(gc, kInk);
        Outline(gc, kInk);
        gc.DrawRectangle(19, 17, 10, 10);
    }
    else
    {
        Fill(gc, kRed);
        Outline(gc, kRed.ChangeLightness(70));
        gc.DrawEllipse(18, 16, 12, 12);
    }
}

void Wizard(Gc& gc)
{
    // A target: the calibration ring with its standard.
    Circle(gc, kPaper);
    Outline(gc, kBlue, 2);
    gc.StrokeLine(16, 3, 16, 29);
    gc.StrokeLine(3, 16, 29, 16);
    Fill(gc, kRed);
    Outline(gc, kRed);
    gc.DrawEllipse(12, 12, 8, 8);
}

// Four boxes, each 5.5 units below the last, each followed by one text line. The pen is set back
// to ink after Lines, because Lines leaves it grey. The green tick is drawn last, over the first
// box.
void Form(Gc& gc)
{
    Sheet(gc, 6, 2, 20, 28);
    Outline(gc, kInk, 1);
    for (int row = 0; row < 4; ++row)
    {
        Fill(gc, kPaper);
        gc.DrawRectangle(9, 8 + row * 5.5, 4, 4);
        Lines(gc, 15, 10 + row * 5.5, 8, 1);
        Outline(gc, kInk, 1);
    }
    Outline(gc, kGreen, 2);
    gc.StrokeLine(9, 10, 11, 12);
    gc.StrokeLine(11, 12, 14, 7);
}

// The two ellipses at y 16 and 23 show as ring lines across the body. The lighter top ellipse is
// drawn last so it covers the body's upper edge.
void Database(Gc& gc)
{
    Fill(gc, kBlue.ChangeLightness(130));
    Outline(gc, kInk);
    gc.DrawRectangle(5, 7, 22, 19);
    for (double y : {23.0, 16.0})
        gc.DrawEllipse(5, y, 22, 6);
    Fill(gc, kBlue.ChangeLightness(160));
    gc.DrawEllipse(5, 4, 22, 6);
}

void Magnifier(Gc& gc)
{
    Outline(gc, kInk, 3.5);
    gc.StrokeLine(18, 18, 28, 28);
    Fill(gc, wxColour(210, 230, 250));
    Outline(gc, kInk, 2.5);
    gc.DrawEllipse(3, 3, 18, 18);
}

void DrawOn(Gc& gc, Picture picture)
{
    switch (picture)
    {
    case New:
        Sheet(gc, 7, 2, 19, 28);
        Fill(gc, wxColour(250, 210, 40));
        Outline(gc, kFolder.ChangeLightness(70));
        gc.DrawEllipse(19, 19, 10, 10);
        break;
    case Open:
        Folder(gc);
        break;
    case SaveAs:
        FloppyDisk(gc);
        break;
    case Print:
        Printer(gc);
        break;
    case About:
        Circle(gc, kBlue);
        Letter(gc, "i", kPaper, 15);
        break;
    case ContextHelp:
        Circle(gc, kBlue);
        Letter(gc, "?", kPaper, 15);
        break;
    case StartRecording:
        Record(gc, false);
        break;
    case StopRecording:
        Record(gc, true);
        break;
    case CalibrationWizard:
        Wizard(gc);
        break;
    case Pass:
        Check(gc);
        break;
    case Fail:
        Cross(gc);
        break;
    case InspectionForm:
        Form(gc);
        break;
    // The combined pictures draw the database first and the second symbol over it.
    case OpenFromDatabase:
        Database(gc);
        Folder(gc);
        break;
    case Search:
        Database(gc);
        Magnifier(gc);
        break;
    case Backup:
        Database(gc);
        Fill(gc, kGreen);
        Outline(gc, kGreen.ChangeLightness(60));
        {
            wxGraphicsPath arrow = gc.CreatePath();
            arrow.MoveToPoint(22, 14);
            arrow.AddLineToPoint(30, 22);
            arrow.AddLineToPoint(26, 22);
            arrow.AddLineToPoint(26, 30);
            arrow.AddLineToPoint(18, 30);
            arrow.AddLineToPoint(18, 22);
            arrow.AddLineToPoint(14, 22);
            arrow.CloseSubpath();
            gc.DrawPath(arrow);
        }
        break;
    // Count draws nothing, which leaves the image fully transparent.
    case Count:
        break;
    }
}
} // namespace

wxBitmap Draw(Picture picture)
{
    wxImage image(kSize, kSize);
    image.InitAlpha();
    // All alpha is zeroed, so every pixel the picture does not cover stays transparent. If no
    // context can be made, this blank image is returned.
    std::memset(image.GetAlpha(), 0, kSize * kSize);
    std::unique_ptr<Gc> gc(Gc::Create(image));
    if (gc)
    {
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        DrawOn(*gc, picture);
        gc.reset(); // the image receives the drawing when the context goes
    }
    return wxBitmap(image);
}

wxBitmap DrawDisabled(Picture picture)
{
    return DrawDisabled(Draw(picture));
}

// Converts to greyscale and halves each pixel's alpha, so an opaque 255 becomes 127. The alpha
// loop covers kSize * kSize pixels.
wxBitmap DrawDisabled(const wxBitmap& drawn)
{
    wxImage image = drawn.ConvertToImage();
    image = image.ConvertToGreyscale();
    if (image.HasAlpha())
    {
        unsigned char* alpha = image.GetAlpha();
        for (int i = 0; i < kSize * kSize; ++i)
            alpha[i] = static_cast<unsigned char>(alpha[i] / 2);
    }
    return wxBitmap(image);
}
} // namespace ToolbarPictures
