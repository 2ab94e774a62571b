#pragma once
// CaptureWindowToPng: a window's client area, as the X server (or Windows) holds it, written as a
// PNG file.
// Thread: the thread that owns `display` (the UI thread). It reads only the window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if !defined(_WIN32)
typedef struct _XDisplay Display;
#endif

namespace iplug::igraphics {

#if defined(_WIN32)
// The window's client area (PrintWindow with PW_CLIENTONLY | PW_RENDERFULLCONTENT, else BitBlt
// from the window's device context) into a 32-bit top-down DIB section, turned into RGBA with
// alpha 255 and written to `path` (UTF-8) as a PNG. False without a window or a path, for an
// empty client area, when neither copy works, encoding fails or the file cannot be written;
// no device context or bitmap is left behind.
bool CaptureWindowToPng(void* hwnd, const std::string& path);
#else
// Reads the window's client area back from the server (XGetImage), turns it into RGBA with
// alpha 255 and writes it to `path` (UTF-8) as a PNG. False when there is no display, window
// or path, the area is empty or cannot be read (the window not viewable, say), encoding fails
// or the file cannot be written; nothing stays allocated then, and no X error escapes.
bool CaptureWindowToPng(Display* display, unsigned long window, const std::string& path);
#endif

// The RGBA pixels, rows of width * 4 bytes, written to `path` (UTF-8) as a PNG; only a regular
// file (or a new one) is written. False when encoding or writing fails.
bool WriteRgbaPng(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path);

// In place: every 4-byte pixel stored blue, green, red, unused becomes red, green, blue, 255.
void BgrxToRgba(uint8_t* pixels, size_t count);

} // namespace iplug::igraphics
