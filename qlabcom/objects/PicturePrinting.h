#pragma once
// What the application and its printer allow a picture when it is drawn:
// the application's printer mode (1 leaves pictures unsmoothed and takes no
// outline clipping shapes) and whether the document's printer lets a
// picture be resampled to its own pixels before it is sent.

#include <functional>

namespace pictureprinting
{
// The application's printer mode; 0 until the application sets its own.
int& PrinterMode();
// Asked of the open document's printer; none set: resampling is allowed.
std::function<bool()>& ResamplingPermission();
bool PrinterPermitsResampling();

// Gives the pictures drawn while it lives the permission of the printer a
// job prints on, and the one before back afterwards.
class PrinterPermission
{
public:
    explicit PrinterPermission(bool permits);
    ~PrinterPermission();
    PrinterPermission(const PrinterPermission&) = delete;
    PrinterPermission& operator=(const PrinterPermission&) = delete;

private:
    std::function<bool()> m_previous;
};
} // namespace pictureprinting
