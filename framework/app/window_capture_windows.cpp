#if defined(_WIN32)
// CaptureWindowToPng on Windows: the window draws itself into a DIB section (PrintWindow, which
// Wine implements through WM_PRINTCLIENT), else its screen pixels are copied (BitBlt).
// Thread: UI (the thread that owns the window).
#include <windows.h>

#include <cstring>
#include <vector>

#include "framework/app/window_capture.h"

namespace iplug::igraphics {
namespace {
// PW_CLIENTONLY | PW_RENDERFULLCONTENT; older SDK headers lack the second name.
constexpr UINT PrintClientFullContent = 3;
} // namespace

bool CaptureWindowToPng(void* handle, const std::string& path) {
  HWND window = static_cast<HWND>(handle);
  RECT client{};
  if (!window || path.empty() || !GetClientRect(window, &client))
    return false;
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0)
    return false;
  HDC windowDc = GetDC(window);
  if (!windowDc)
    return false;
  HDC memoryDc = CreateCompatibleDC(windowDc);
  if (!memoryDc) {
    ReleaseDC(window, windowDc);
    return false;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height; // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap)
      DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    return false;
  }
  HGDIOBJ previous = SelectObject(memoryDc, bitmap);
  bool copied = PrintWindow(window, memoryDc, PrintClientFullContent) != 0;
  if (!copied)
    copied = BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != 0;
  GdiFlush();
  SelectObject(memoryDc, previous);
  DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  if (!copied) {
    DeleteObject(bitmap);
    return false;
  }
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> rgba(count * 4);
  std::memcpy(rgba.data(), bits, rgba.size());
  DeleteObject(bitmap);
  BgrxToRgba(rgba.data(), count);
  return WriteRgbaPng(rgba, width, height, path);
}

} // namespace iplug::igraphics
#endif
