#pragma once
// CaptureWindowToPng: a window's client area, as the X server holds it, written as a PNG file.
// Thread: the thread that owns `display` (the UI thread). It reads only the window.
#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _XDisplay Display;

namespace iplug::igraphics {

// Reads the window's client area back from the server (XGetImage), turns it into RGBA with
// alpha 255 and writes it to `path` (UTF-8) as a PNG. False when there is no display, window
// or path, the area is empty or cannot be read (the window not viewable, say), encoding fails
// or the file cannot be written; nothing stays allocated then, and no X error escapes.
bool CaptureWindowToPng(Display* display, unsigned long window, const std::string& path);

// In place: every 4-byte pixel stored blue, green, red, unused becomes red, green, blue, 255.
void BgrxToRgba(uint8_t* pixels, size_t count);

} // namespace iplug::igraphics
